// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "radio/option_text.h"

#include <cstdio>

namespace {

// Turns option bytes into the text of the editor's rows. option_value_text finds the slot's entry
// in option_fields and passes the byte its member pointer names to that entry's value function;
// option_row_text then lays label and value out in fixed columns.
std::string format_number(const char* format, int a, int b = 0)
{
    char text[32];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace

namespace option_texts {

std::string timer_text(uint8_t value)
{
    if (value == 0) return "Off";
    // Counts half minutes: 5 gives 5 / 2 = 2 and 1 * 30, so "2m30sec".
    return format_number("%dm%02dsec", value / 2, (value % 2) * 30);
}

std::string penalty_text(uint8_t value)
{
    if (value == 0) return "Off";
    return format_number("%dsec", value);
}

}  // namespace option_texts

bool hidden_on_model(const option_field& field, radio_model model)
{
    return field.rz351_only && model == radio_model::rz350;
}

std::string option_value_text(const radio_data& radio, int slot)
{
    if (slot < 0 || slot >= option_slots) return "";
    const option_field& f = option_fields[slot];
    // An empty slot has null field and value pointers too, so it must leave before they are used
    // below.
    if (!f.label) return "";
    return hidden_on_model(f, radio.model) ? not_on_this_model : f.value(radio.option.*f.field);
}

std::string option_row_text(std::string_view label, std::string_view value)
{
    auto fitted = [](std::string_view text, int width) {
        // substr cuts a long text and resize pads a short one.
        std::string out(text.substr(0, static_cast<size_t>(width)));
        out.resize(static_cast<size_t>(width), ' ');
        return out;
    };
    return " " + fitted(label, option_label_width) + fitted(value, option_value_width);
}
