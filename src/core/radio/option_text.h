// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The option data as the option editor names and shows it: each setting's
// label and value text, for the editor and for any front end that prints
// or compares option data.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "radio/radio_data.h"

// A value beyond its list shows the list's last text: the "otherwise" of
// the two-text rows, and a safe text for anything out of range.
template <const auto& texts, typename value_type>
std::string pick(value_type value)
{
    constexpr auto count = std::size(texts);
    return texts[std::cmp_greater_equal(value, 0) && std::cmp_less(value, count)
                     ? static_cast<size_t>(value)
                     : count - 1];
}

constexpr std::array<const char*, 2> off_on = {"Off", "On"};

// Option data: 16 lines of two columns, slot 2k on the left of line 8 + k.
constexpr int option_slots = 32;

// The option box on the screen (columns and lines, 1-based), as the option
// editor and the printed option page show it, and its title on the top
// border.
constexpr int option_box_left = 8, option_box_top = 7, option_box_right = 73, option_box_bottom = 21;
constexpr int option_box_width = option_box_right - option_box_left + 1;
constexpr int option_title_x = 11;
constexpr const char* option_box_title = " Option data ";

// Where a slot's row starts on the screen.
constexpr int option_slot_x(int slot) { return slot % 2 ? 42 : 10; }
constexpr int option_slot_line(int slot) { return 8 + slot / 2; }
// A row as the box shows it: a blank, the label in 20 columns, the value in 9.
constexpr int option_label_width = 20, option_value_width = 9;
std::string option_row_text(std::string_view label, std::string_view value);

struct option_field {
    const char* label = nullptr;  // none: the slot is empty
    uint8_t option_record::*field = nullptr;
    std::string (*value)(uint8_t) = nullptr;
    bool rz351_only = false;
};
extern const std::array<option_field, option_slots> option_fields;

// Shown instead of the value of a setting the RZ-350 does not have.
constexpr const char* not_on_this_model = "--------";

bool hidden_on_model(const option_field& field, radio_model model);
// The value text of the slot for the radio; "" for an empty slot.
std::string option_value_text(const radio_data& radio, int slot);
