// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "main_screen/tone_choice.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "help/help_viewer.h"
#include "terminal/console.h"
#include "radio/model.h"
#include "fields/digit_field.h"
#include "ui/toolkit.h"

namespace {

// "ddd.d": tone texts and the typed field share the layout.
constexpr int tone_width = 5;
constexpr int point_pos = 3;

// The list: five columns of ten tones in a box over the middle of the table.
constexpr int list_left = 24;
constexpr int list_top = 7;
constexpr int list_right = 60;
constexpr int list_bottom = 18;
constexpr int list_columns = 5;
constexpr const char* list_title = " Select CTCSS Tone ";

// Beyond this distance (tenths of a hertz) a typed tone matches nothing.
constexpr int max_match_distance = 200;
constexpr int no_distance = 32000;

char at(std::string_view text, int i) { return i < static_cast<int>(text.size()) ? text[i] : ' '; }

// Tenths of a hertz, a blank counting as 0.
int tone_value(std::string_view text)
{
    int v = 0;
    for (int i : {0, 1, 2, 4}) {
        const char c = at(text, i);
        v = v * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
    }
    return v;
}

// Leading places that agree; a tone's blank agrees with a typed blank or 0.
int match_length(std::string_view tone, std::string_view text)
{
    int m = 0;
    for (; m < tone_width; ++m) {
        const char t = at(tone, m);
        const char c = at(text, m);
        const bool agrees = t == ' ' ? (c == ' ' || c == '0') : t == c;
        if (!agrees) break;
    }
    return m;
}

enum class typed_result { chosen, open_list, cancelled };

// The typed tone; index is the exact tone, or where the list opens.
typed_result type_tone(screen& scr, help_library& library, std::string_view help_topic, int x, int y, key first_key, int& index)
{
    digit_field f{"   . ", point_pos, 1};
    f.text[0] = static_cast<char>(char_of(first_key));
    const digit_field_rules rules{
        .help_topic = help_topic,
        .draw = [&scr, x, y](const digit_field& shown) { show_digit_field(scr, shown, x, y, attr_normal); },
        .blanks = true,
        .empty_cancels = false,
    };
    if (!run_digit_field(scr, library, f, rules)) return typed_result::cancelled;
    // Tones below 100 Hz are typed with a leading 0.
    if (f.text[0] == '0') f.text[0] = ' ';
    for (int i = 0; i < ctcss_tone_count; ++i) {
        if (f.text == ctcss_tone_texts[i]) {
            index = i;
            return typed_result::chosen;
        }
    }
    index = match_tone(f.text, index);
    return typed_result::open_list;
}

void list_entry(screen& scr, int i, uint8_t attr)
{
    scr.textattr(attr);
    scr.gotoxy(list_left + 2 + (i % list_columns) * 7, list_top + 1 + i / list_columns);
    scr.cputs(ctcss_tone_texts[i]);
}

// Up and Down keep the list column and wrap between its top and bottom.
int moved(int index, key k)
{
    switch (k) {
    case key::up:
        index -= list_columns;
        return index < 0 ? index + ctcss_tone_count : index;
    case key::down:
        index += list_columns;
        return index >= ctcss_tone_count ? index % list_columns : index;
    case key::right: return index == ctcss_tone_count - 1 ? 0 : index + 1;
    case key::left: return index == 0 ? ctcss_tone_count - 1 : index - 1;
    default: return index;
    }
}

std::optional<int> choose_from_list(screen& scr, help_library& library, std::string_view help_topic, int x, int y, int index)
{
    saved_window_handle saved = saved_window_open(scr, list_left, list_top, list_right, list_bottom);
    draw_box(scr, list_left, list_top, list_right, list_bottom, box_style::single_reverse, box_divider::none);
    for (int i = 0; i < ctcss_tone_count; ++i) list_entry(scr, i, attr_reverse);
    scr.gotoxy(list_left + 3, list_top);
    scr.cputs(list_title);

    std::optional<int> result;
    for (;;) {
        // The table cell previews the tone under the cursor.
        scr.textattr(attr_reverse);
        scr.gotoxy(x, y);
        scr.cputs(ctcss_tone_texts[index]);
        list_entry(scr, index, attr_normal);
        const key k = wait_key(scr);
        list_entry(scr, index, attr_reverse);
        if (k == key::esc || k == key::f4) break;
        if (k == key::enter) {
            result = index;
            break;
        }
        if (k == key::f1) {
            help(scr, library, help_topic);
            continue;
        }
        index = moved(index, k);
    }
    saved_window_close(scr, saved);
    return result;
}

}  // namespace

int match_tone(std::string_view text, int fallback)
{
    const int v = tone_value(text);
    std::optional<int> best;
    int best_length = 1;  // a tone must agree at least in its first place
    int best_distance = no_distance;
    for (int i = 0; i < ctcss_tone_count; ++i) {
        const std::string_view tone = ctcss_tone_texts[i];
        const int m = match_length(tone, text);
        if (m < best_length) continue;
        if (m > best_length) {
            best_length = m;
            best_distance = no_distance;
        }
        const int d = std::abs(v - tone_value(tone));
        if (d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return best && best_distance < max_match_distance ? *best : fallback;
}

std::optional<int> select_ctcss_tone(screen& scr, help_library& library, std::string_view help_topic, int x, int y,
                                     key first_key, int current)
{
    key_bar(scr, cancel_key_bar);
    int index = current >= 0 && current < ctcss_tone_count ? current : 0;
    if (first_key != key::enter) {
        switch (type_tone(scr, library, help_topic, x, y, first_key, index)) {
        case typed_result::cancelled:
            set_cursor_type(scr, con::cursor_shape::hidden);
            return std::nullopt;
        case typed_result::chosen:
            set_cursor_type(scr, con::cursor_shape::hidden);
            return index;
        case typed_result::open_list: break;
        }
    }
    return choose_from_list(scr, library, help_topic, x, y, index);
}
