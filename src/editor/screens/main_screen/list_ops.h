// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Rearranging the memory channels; priority references follow the rows.
#pragma once

#include "editor/editor.h"

void tag_rows(editor& ed);
void sort_channels(editor& ed);
int compare_channels(editor& ed, int a, int b);
void insert_channel(editor& ed, int row);
void delete_channel(editor& ed, int row);
void retarget_priority(editor& ed);
bool clamp_channel_freqs(editor& ed);
