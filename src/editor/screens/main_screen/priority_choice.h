// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The priority channel choice of the PRI Scan column.
#pragma once

#include <optional>

#include "editor/editor.h"

// The row chosen from the rows in use, or none when cancelled; line and top
// place the window beside the row being edited.
std::optional<int> select_priority_ch(editor& ed, int line, int top);
