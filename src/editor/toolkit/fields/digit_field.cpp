// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "fields/digit_field.h"

#include <algorithm>

#include "help/help_viewer.h"
#include "ui/toolkit.h"

namespace {

// Runs a fixed-width field in which digits are typed from the left around an optional point. The
// key loop draws, waits for a key, then changes text and pos together. Outside the moment of a
// step, pos lies on a typeable place or at the text's end, never on the point.
int width_of(const digit_field& f) { return static_cast<int>(f.text.size()); }

int step_on(const digit_field& f, int pos) { return pos + 1 == f.point ? pos + 2 : pos + 1; }

// A full field keeps the last digits typed: the others move left across the point.
void type_place(digit_field& f, char c)
{
    if (f.pos == width_of(f)) {
        // With "123.4567" full, typing 8 shifts to "234.5677" and leaves pos at 7, so the 8 lands
        // on the last place: "234.5678".
        int to = 0;
        for (int from = step_on(f, 0); from < width_of(f); from = step_on(f, from)) {
            f.text[to] = f.text[from];
            to = from;
        }
        f.pos = to;
    }
    f.text[f.pos] = c;
    f.pos = step_on(f, f.pos);
}

// Every place from one on but the point.
void fill_places(digit_field& f, int from, char c)
{
    for (int i = from; i < width_of(f); ++i)
        if (i != f.point) f.text[i] = c;
}

}  // namespace

int digit_field_back(const digit_field& f, int pos)
{
    // With the point at 3, going back from 4 gives 2. Callers make sure pos is above 0.
    return pos - 1 == f.point ? pos - 2 : pos - 1;
}

void show_digit_field(screen& scr, const digit_field& f, int x, int y, uint8_t attr)
{
    // A full field has pos one past its end, so the cursor is held on the last place.
    show_entry_text(scr, x, y, f.text, std::min(f.pos, width_of(f) - 1), attr);
}

bool run_digit_field(screen& scr, help_library& library, digit_field& f, const digit_field_rules& rules)
{
    paste_scope paste(scr);
    for (;;) {
        rules.draw(f);
        const key k = wait_key(scr);
        if (is_digit_key(k) || (rules.blanks && is_space_key(k))) {
            type_place(f, static_cast<char>(char_of(k)));
        } else if (k == key::backspace) {
            if (f.pos == 0) return false;
            f.pos = digit_field_back(f, f.pos);
            f.text[f.pos] = ' ';
        } else if (k == key::ctrl_u) {
            fill_places(f, 0, ' ');
            f.pos = 0;
        } else if (k == key::esc || k == key::f4) {
            return false;
        } else if (k == key::f1) {
            help(scr, library, rules.help_topic);
        } else if (k == key::enter) {
            if (rules.empty_cancels && f.pos == 0) return false;
            // "145" typed into a DDD.DDDD field has pos at 4 and comes out as "145.0000" with the
            // fill '0'.
            fill_places(f, f.pos, rules.fill);
            return true;
        } else if (rules.other_key) {
            rules.other_key(f, k);
        }
    }
}
