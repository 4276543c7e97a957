// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Writing to and reading from the radio over the serial line.
#pragma once

#include "editor/editor.h"

// write_all 1 also sends the factory data.
void write_ch_data(editor& ed, int write_all);
// 0 when the model now holds the radio's data, 1 otherwise.
int read_ch_data(editor& ed);
