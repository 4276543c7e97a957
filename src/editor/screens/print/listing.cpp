// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "print/listing.h"

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "main_screen/channel_table.h"
#include "terminal/console.h"
#include "terminal/cp437.h"
#include "terminal/printer.h"
#include "radio/model.h"
#include "forms/editors.h"
#include "ui/toolkit.h"
#include "document/document.h"

namespace {

constexpr int option_width = option_right - option_left + 1;
constexpr int option_lines = option_bottom - option_top + 1;

constexpr int table_width = con::screen_width;
constexpr int table_copy_lines = 20;

// The three screenfuls of the channel table that together show every row
// once: the headings with rows 0..16, rows 17..33, rows 34..41.
struct table_pass {
    int top;  // ch_table row on the first window line
    int first_line, last_line;  // screen lines copied
};
constexpr std::array<table_pass, 3> table_passes{{{0, 5, 23}, {17, 7, 23}, {25, 16, 23}}};

// A screen copy buffer, or none when the memory cannot be had.
std::unique_ptr<uint8_t[]> copy_buffer(int cells)
{
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[static_cast<size_t>(cells) * 2]);
}

// What a DOS text-mode write sends: every line feed as CR LF.
void put(std::string& job, std::string_view text)
{
    for (const char c : text) {
        if (c == '\n') job += '\r';
        job += c;
    }
}

void put_header(std::string& job, std::string_view file_label)
{
    put(job, "--- " + cp437::from_utf8(title_text) + " " + version_text + " " + std::string(40, '-') +
                 "\n\n");
    put(job, std::string(file_label) + cp437::from_utf8(file_name) + "\n\n\n");
}

bool is_line_drawing(uint8_t c) { return c >= 0xB3 && c <= 0xDA; }

// One copied screen line, characters only.
std::string copied_line(const uint8_t* cells, int width)
{
    std::string line(static_cast<size_t>(width), ' ');
    for (int i = 0; i < width; ++i) line[i] = static_cast<char>(cells[i * 2]);
    return line;
}

}  // namespace

bool printer_ready() { return host::printer_ready(this_session().printer); }

bool print_option_data()
{
    bool delivered = true;
    std::unique_ptr<uint8_t[]> copy = copy_buffer(option_width * option_lines);
    saved_window_handle saved = saved_window_open(option_left, option_top, option_right, option_bottom);
    draw_box(option_left, option_top, option_right, option_bottom, 1, 0);
    con::gotoxy(11, option_top);
    con::cputs(" Option data ");
    draw_option_rows();
    if (copy && con::gettext(option_left, option_top, option_right, option_bottom, copy.get())) {
        std::string job;
        put_header(job, "   File Name: ");
        for (int row = 0; row < option_lines; ++row) {
            std::string line = copied_line(copy.get() + row * option_width * 2, option_width);
            // Frame lines would come out as graphics on the printer: the top
            // border becomes a rule of dashes, the rest of the frame blanks.
            for (char& c : line)
                if (is_line_drawing(static_cast<uint8_t>(c))) c = row == 0 ? '-' : ' ';
            put(job, line + "\n");
            if (row == 0) put(job, "\n");
        }
        put(job, "\n\n");
        if (!model_350()) {
            put(job, "--- Auto dialer ------------\n\n");
            for (int i = 0; i < dialer_memories; ++i) {
                char text[dialer_max_digits + 1];
                dialer_to_text(dialer_memory[i], text);
                put(job, "   M" + std::to_string(i + 1) + ": " + std::string(text, dialer_max_digits) + "\n");
            }
        }
        put(job, "\n\f");
        delivered = host::print_job(job, this_session().printer);
    }
    saved_window_close(saved);
    return delivered;
}

bool print_ch_data()
{
    std::unique_ptr<uint8_t[]> copy = copy_buffer(table_width * table_copy_lines);
    if (!copy) return true;
    std::string job;
    put_header(job, " File Name: ");
    put(job, "--- CH data " + std::string(67, '-') + "\n\n");
    draw_column_heads();
    for (const table_pass& pass : table_passes) {
        draw_list(pass.top);
        if (!con::gettext(1, pass.first_line, table_width, pass.last_line, copy.get())) return true;
        for (int line = 0; line <= pass.last_line - pass.first_line; ++line)
            put(job, copied_line(copy.get() + line * table_width * 2, table_width) + "\n");
    }
    put(job, "\n\f");
    return host::print_job(job, this_session().printer);
}
