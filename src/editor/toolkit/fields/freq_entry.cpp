// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "fields/freq_entry.h"

#include <algorithm>
#include <array>
#include <string>

#include "terminal/console.h"
#include "radio/model.h"
#include "fields/digit_field.h"
#include "ui/toolkit.h"

namespace {

// DDD.DDDD: places 0-2 megahertz, 3 the point, 4-7 down to 100 Hz.
constexpr const char* blank_field = "   .    ";
constexpr int point_pos = 3;

int32_t field_value(const std::string& text)
{
    int32_t units = 0;  // 100 Hz
    for (int i = 0; i < static_cast<int>(text.size()); ++i)
        if (i != point_pos) units = units * 10 + (text[i] - '0');
    return units * 100;
}

}  // namespace

bool freq_entry(screen& scr, help_library& library, std::string_view help_topic, int32_t& value, int x, int y, key first_key)
{
    key_bar(scr, cancel_key_bar);
    // Only the first three digits (the megahertz) are ever used; a value
    // beyond nine digits would put the wrong ones there.
    const std::string start =
        con::format_text("%09ld", static_cast<long>(std::clamp<int32_t>(value, 0, 999999999)));

    digit_field f{blank_field, point_pos, 0};
    if (char_of(first_key) == '.') {
        f.text.replace(0, 3, start, 0, 3);
        f.pos = 4;
    } else if (is_digit_key(first_key)) {
        f.text[0] = static_cast<char>(char_of(first_key));
        f.pos = 1;
    }
    // Enter (and any key that is no digit) opens the field empty, so that
    // the places before pos hold only digits.

    const digit_field_rules rules{
        .help_topic = help_topic,
        .draw = [&scr, x, y](const digit_field& shown) { show_digit_field(scr, shown, x, y, attr_normal); },
        .other_key = [&start](digit_field& typed, key k) {
            if (char_of(k) != '.') return;
            // The last digits typed become the units end of the megahertz;
            // the missing leading ones come from the value opened with.
            std::array<char, 3> mhz;
            for (int i = 2; i >= 0; --i) {
                if (typed.pos > 0) {
                    typed.pos = digit_field_back(typed, typed.pos);
                    mhz[i] = typed.text[typed.pos];
                } else {
                    mhz[i] = start[i];
                }
            }
            typed.text = blank_field;
            typed.text.replace(0, 3, mhz.data(), 3);
            typed.pos = 4;
        },
    };
    const bool accepted = run_digit_field(scr, library, f, rules);
    set_cursor_type(scr, con::cursor_shape::hidden);
    if (!accepted) return false;
    value = field_value(f.text);
    return true;
}
