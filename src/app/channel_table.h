// The main screen: frame, title, status line, headings and the 17-line
// window onto the 42 rows of ch_table.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/column_editors.h"
#include "ui/toolkit.h"

constexpr int window_lines = 17;
constexpr int first_window_line = 7;  // screen line of window line 0
constexpr int max_scroll_top = 25;  // row 41 on the last line

using cell_renderer = void (*)(int line, int top);

struct column {
    int x;
    int width;
    const char* heading_5;
    const char* heading_6;
    cell_renderer render;
    column_editor edit;
    const char* help_topic;
};

// The columns in screen order: indices into column_table.
constexpr int dspch_col = 0, rxfreq_col = 1, decoder_col = 2, sqltype_col = 3, bclo_col = 4,
              scanskip_col = 5, btsave_col = 6, prich_col = 7, txfreq_col = 8, encoder_col = 9,
              power_col = 10, pttid_col = 11;
constexpr int column_count = 12;
extern const std::array<column, column_count> column_table;

extern const key_bar_labels main_key_bar;

void draw_screen_frame();
void draw_status_line();
void draw_column_heads();
void draw_cell(int col, int line, int top, int highlight);
void draw_row(int line, int top);
void draw_list(int top);

// A priority channel as the PRI Scan cell names it: "CAL", "VFO" or "NN ".
void put_prich_name(int row);

// "%03d.%04d" of a frequency in Hz.
std::string freq_text(int32_t hz);
// The status line's file field: the name whole, or shortened to 31 columns.
std::string status_file_text(const std::string& name);
