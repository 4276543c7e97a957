// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Turns frames of the console into the escape sequences that bring a
// terminal from the last frame sent to the new one. Pure: the terminal
// itself is never touched here, so every byte can be checked in a test.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "terminal/console.h"

namespace host {

struct term_size {
    int columns = 0;
    int lines = 0;
    bool operator==(const term_size&) const = default;
};

struct term_frame {
    con::screen_cells cells{};
    int cursor_x = 1;  // screen coordinates, from 1
    int cursor_y = 1;
    con::cursor_shape shape = con::cursor_shape::underline;
};

// The console as it stands.
term_frame current_frame(const con::console& shown);

// What the writer knows the terminal shows; a fresh one means "nothing
// known", and the next frame is a full repaint.
struct term_state {
    bool painted = false;
    con::screen_cells cells{};
    std::optional<uint8_t> pen;              // attribute whose colours were sent last, if known
    std::optional<con::cursor_shape> shape;  // cursor shape last set, if known
    bool cursor_shown = true; // as far as we know
    int pos_x = 0;            // where the terminal's cursor is; 0 unknown
    int pos_y = 0;
    int notice_columns = 0;   // the enlarge-me notice is showing at this size
    int notice_lines = 0;
    int top = 1;              // the screen line on the terminal's first line
};

// The bytes that turn the terminal from state into next (empty when nothing
// changed); state then describes next. The terminal shows the screen from
// first_line down (2 on a terminal one line short: line 1 holds only the
// frame's rule); another first line than before repaints.
std::string frame_update(term_state& state, const term_frame& next, int first_line = 1);

// The request to enlarge a terminal of this size, broken between words
// into lines that fit it; "80 x 24?" alone where it does not fit.
std::vector<std::string> enlarge_request(int columns, int lines);

// Replaces the screen with the request, centred (empty when it already
// shows for this size). The next frame repaints.
std::string small_terminal_notice(term_state& state, int columns, int lines);


// The fewest lines that show the screen: all but its first.
constexpr int least_lines = con::screen_height - 1;

// Smaller than 80 x 24: the request to enlarge it shows instead of the screen.
bool too_small(term_size size);
// The screen line a terminal large enough shows on its first line.
int first_shown_line(term_size size);

// The size a terminal too small is asked to grow to: at least 80 x 25,
// never narrower or shorter than it is. Nothing when it is large enough.
std::optional<term_size> grow_target(term_size now);

// The window-manipulation request for a size in characters (CSI 8;l;c t).
std::string resize_request(term_size size);

// At the end: the size found at the start asked back, but only while the
// terminal still has the size it was asked to take (the user may have set
// another since); otherwise nothing.
std::string size_back_request(term_size start, std::optional<term_size> asked, term_size now);

// The SGR sequence for a BIOS attribute, colours explicit.
std::string colours_of(uint8_t attr);

}  // namespace host
