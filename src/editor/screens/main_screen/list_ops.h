// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Rearranging the memory channels; priority references follow the rows.
#pragma once

void tag_rows();
void sort_channels();
int compare_channels(int a, int b);
void insert_channel(int row);
void delete_channel(int row);
void retarget_priority();
bool clamp_channel_freqs();
