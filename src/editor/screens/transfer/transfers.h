// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Writing to and reading from the radio over the serial line.
#pragma once

#include "editor/editor.h"
#include "link/engine.h"

void write_ch_data(editor& ed, write_part part);
// replaced when the model now holds the radio's data.
radio_change read_ch_data(editor& ed);
