// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The main screen: frame, title, status line, headings and the 17-line
// window onto the 42 rows of ch_table.
#pragma once

#include "editor/editor.h"

#include <array>
#include <cstdint>
#include <string>

#include "main_screen/column_editors.h"
#include "radio/channel_text.h"
#include "radio/frequency.h"
#include "ui/toolkit.h"

constexpr int window_lines = 17;
constexpr int first_window_line = 7;  // screen line of window line 0
constexpr int max_scroll_top = 25;  // row 41 on the last line

using cell_renderer = void (*)(screen& scr, const document& doc, int line, int top);

struct column {
    int x;
    int width;
    cell_renderer render;
    column_editor edit;
    const char* help_topic;
};

// In screen order: the indices of radio/channel_text.h.
extern const std::array<column, column_count> column_table;

extern const key_bar_labels main_key_bar;

void draw_screen_frame(screen& scr, const session& ses);
void draw_status_line(editor& ed);
void draw_column_heads(screen& scr);
// cursor: the cell under the cursor, in reverse video.
enum class cell_highlight : uint8_t { none, cursor };
void draw_cell(screen& scr, const document& doc, int col, int line, int top, cell_highlight highlight);
void draw_row(screen& scr, const document& doc, int line, int top);
void draw_list(screen& scr, const document& doc, int top);

// A priority channel as the PRI Scan cell names it: "CAL", "VFO" or "NN ".
void put_prich_name(screen& scr, int row);

// The status line's file field: the name whole, or shortened to 31 columns.
std::string status_file_text(const std::string& name);
