// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Rearranging the memory channels; priority references follow the rows.
#pragma once

#include "document/document.h"

void tag_rows(document& doc);
void sort_channels(document& doc);
int compare_channels(document& doc, int a, int b);
void insert_channel(document& doc, int row);
void delete_channel(document& doc, int row);
void retarget_priority(document& doc);
bool clamp_channel_freqs(document& doc);
