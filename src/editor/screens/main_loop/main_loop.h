// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Start-up, the main key loop and the exit clean-up of the editor.
#pragma once

#include "editor/editor.h"

#include "main_loop/command_line.h"
#include "terminal/keys.h"

struct main_loop_state {
    int cursor_row = 0;  // 0..16, line within the channel window
    int scroll_top = 0;  // 0..25, row shown on window line 0
    int cursor_col = 0;  // 0..11
};


// The key bar, status line, column heads and list, over a drawn frame.
void draw_main_screen(editor& ed, const main_loop_state& s);

// Draws the main screen, then one pass per key until Quit is confirmed.
void run_main_loop(editor& ed, main_loop_state& s);

// Runs the editor for a parsed command line; the exit status.
int run_editor(editor& ed, const command_line& cl);

// One key of the main loop; false once Quit has been confirmed.
bool main_loop_key(editor& ed, main_loop_state& s, key k);
