// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The channel data file: "KT407", the 1688-byte image and a checksum.
#pragma once

#include "editor/editor.h"

// 0 when a file was loaded into the model, 1 otherwise.
int load_ch_data(editor& ed, int from_command_line);
void save_ch_data(editor& ed);
