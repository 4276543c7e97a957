// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The whole radio as one value: what the codec turns into a memory image
// and back, what a file format reads and writes, and what a front end holds
// (several at once, where it works with several radios).
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "radio/model.h"

// Comment lines a YAML radio had on their own lines before a section or a
// channel row, kept for the next save of that form. A row's comment is
// tied to its row_tag, so that it follows the row as rows move.
struct file_comments {
    std::array<std::vector<std::string>, 5> before_section;  // model, factory, option, channels, dialer
    std::map<uint8_t, std::vector<std::string>> before_row;   // by row_tag

    bool operator==(const file_comments&) const = default;
};

struct radio_data {
    radio_model model = radio_model::rz351;
    std::array<ch_record, channel_rows> channels{};
    std::array<dialer_record, dialer_memories> dialers{};
    factory_record factory{};
    option_record option{};
    file_comments comments;

    bool operator==(const radio_data&) const = default;
};

// Gives each row its row number as its tag, the comments following.
void renumber_row_tags(radio_data& radio);

// The data at start-up for the model: the option and factory data's
// start-up values, channel 00, CAL and VFO in use at the bottom of the
// permitted range, the other channels blank and the dialer memories empty.
// What a channel list lands on when no other radio is given.
radio_data start_up_radio_data(radio_model model);

// A memory row as the start-up leaves it blank, at the bottom of the
// factory's permitted range: what a YAML radio's left-out row and a CSV's
// unlisted row are. It keeps row_tag: the tag is the editor's, never a file's.
ch_record start_up_blank_row(const factory_record& factory, uint8_t row_tag = 0);
