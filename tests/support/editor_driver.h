// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Drives the main loop the way run_editor does, over a drawn frame, with
// keys written as a short string.
#pragma once

#include <algorithm>
#include <string_view>

#include "terminal/keys.h"
#include "main_screen/channel_table.h"
#include "main_loop/main_loop.h"
#include "terminal/keycodes.h"
#include "support/headless.h"

namespace test {

// Keys by character; a few stand-ins for keys that type nothing:
// '\r' Enter, '\b' Backspace, '\x1b' Esc, '!' F4, '?' F1, 'U' Up, 'D' Down,
// 'L' Left, 'R' Right, 'N' PgDn, 'P' PgUp.
inline uint16_t key_code(char c)
{
    switch (c) {
    case '!': return code_of(key::f4);
    case '?': return code_of(key::f1);
    case 'U': return code_of(key::up);
    case 'D': return code_of(key::down);
    case 'L': return code_of(key::left);
    case 'R': return code_of(key::right);
    case 'N': return code_of(key::pgdn);
    case 'P': return code_of(key::pgup);
    default: return host::bios_code_for_char(static_cast<uint8_t>(c));
    }
}

inline void script(headless_screen& hs, std::string_view keys)
{
    for (char c : keys) hs.keys().key(key_code(c));
}

// The cursor on row, column col, the list scrolled as the main loop would
// have it after moving there.
inline main_loop_state cursor_on(int row, int col)
{
    main_loop_state s;
    s.scroll_top = row < window_lines ? 0 : std::min(row - (window_lines - 1), max_scroll_top);
    s.cursor_row = row - s.scroll_top;
    s.cursor_col = col;
    return s;
}

inline void draw_main_screen(const main_loop_state& s)
{
    draw_screen_frame(test::scr(), test::ed().ses);
    ::draw_main_screen(ed(), s);
}

// One pass of the main loop per key until the script runs out.
inline void main_loop(main_loop_state& s)
{
    draw_screen_frame(test::scr(), test::ed().ses);
    ::run_main_loop(ed(), s);
}

// Screen line of a row shown with the state's scroll.
inline int line_of(const main_loop_state& s, int row) { return 7 + row - s.scroll_top; }

}  // namespace test
