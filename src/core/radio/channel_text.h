// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The channel table's cell texts as the editor's main screen shows them,
// for any front end that prints the channels.
#pragma once

#include <array>
#include <string>

#include "radio/radio_data.h"

// The columns in screen order.
constexpr int dspch_col = 0, rxfreq_col = 1, decoder_col = 2, sqltype_col = 3, bclo_col = 4,
              scanskip_col = 5, btsave_col = 6, prich_col = 7, txfreq_col = 8, encoder_col = 9,
              power_col = 10, pttid_col = 11;
constexpr int column_count = 12;

// The screen column (1-based) each column starts at, in a line of 80.
constexpr std::array<int, column_count> column_x = {2, 6, 16, 24, 30, 36, 42, 47, 53, 63, 71, 76};
constexpr int channel_line_width = 80;

// The two heading lines of a column (screen lines 5 and 6).
struct column_heading {
    const char* heading_5;
    const char* heading_6;
};
extern const std::array<column_heading, column_count> column_headings;

// The text of row's cell in col (row 0..41 of the radio's channels),
// exactly as wide as the column; "" for a column or row outside the table.
std::string channel_cell_text(const radio_data& radio, int col, int row);

// A priority channel as the PRI Scan cell names it: "CAL", "VFO" or "NN ".
std::string prich_name(int row);
// "00".."39", "CAL", "VFO".
std::string row_name(int row);
