// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "main_screen/channel_table.h"

#include "terminal/cp437.h"
#include "radio/model.h"
#include "document/document.h"

// Draws the main screen from the document without changing it: frame, status line, headings and
// the window onto the channel rows. A redraw runs from draw_list through draw_row and draw_cell to
// the renderer in column_table, which writes the text of table row top + line. The same table
// gives the main loop each column's editor and help topic.
const key_bar_labels main_key_bar = {
    "F1/Help Info(H)   ", "F2/File & Quit(F) ", "F3/Option(O)      ", "F4/Transfer(T)    "};

namespace {

constexpr uint8_t double_rule = 0xCD;
constexpr uint8_t single_rule = 0xC4;

// Indexed by tuning_step. Each label is padded to seven characters, so a short one fully covers a
// longer one drawn before it.
const std::array<const char*, tuning_step_count> step_labels = {
    "5KHz   ", "10KHz  ", "12.5KHz", "15KHz  ", "20KHz  ", "25KHz  ", "30KHz  "};

// Writes in the current colours; draw_cell sets them beforehand.
void put_cell(screen& scr, int col, int line, const std::string& text)
{
    scr.gotoxy(column_table[col].x, first_window_line + line);
    scr.cputs(text);
}

// The column is a template argument so that each instance fits the plain function pointer in
// column_table.
template <int col>
void render(screen& scr, const document& doc, int line, int top)
{
    put_cell(scr, col, line, channel_cell_text(doc.radio, col, top + line));
}

void rule(screen& scr, int y, uint8_t c)
{
    scr.gotoxy(1, y);
    for (int x = 1; x <= con::screen_width; ++x) scr.putch(c);
}

}  // namespace

// The order must follow the column indices: the cursor column, put_cell and the column editors all
// index this table directly.
const std::array<column, column_count> column_table = {{
    {column_x[dspch_col], 2, render<dspch_col>, edit_dspch, "edit_dspch"},
    {column_x[rxfreq_col], 8, render<rxfreq_col>, edit_rxfreq, "edit_rxfreq"},
    {column_x[decoder_col], 5, render<decoder_col>, edit_decoder, "edit_decoder"},
    {column_x[sqltype_col], 4, render<sqltype_col>, edit_sqltype, "edit_sqltype"},
    {column_x[bclo_col], 3, render<bclo_col>, edit_bclo, "edit_bclo"},
    {column_x[scanskip_col], 3, render<scanskip_col>, edit_scanskip, "edit_scanskip"},
    {column_x[btsave_col], 3, render<btsave_col>, edit_btsave, "edit_btsave"},
    {column_x[prich_col], 3, render<prich_col>, edit_prich, "edit_prich"},
    {column_x[txfreq_col], 8, render<txfreq_col>, edit_txfreq, "edit_txfreq"},
    {column_x[encoder_col], 5, render<encoder_col>, edit_encoder, "edit_encoder"},
    {column_x[power_col], 3, render<power_col>, edit_power, "edit_power"},
    {column_x[pttid_col], 3, render<pttid_col>, edit_pttid, "edit_pttid"},
}};

void put_prich_name(screen& scr, int row) { scr.cputs(prich_name(row)); }

std::string status_file_text(const std::string& name)
{
    // Converted first, so that the size counts screen columns rather than UTF-8 bytes. A short
    // name is padded to 31 to wipe out a longer one.
    const std::string shown = cp437::from_utf8(name);
    if (shown.size() <= 31) return con::format_text("%-*.*s", 31, 31, shown.c_str());
    // No drive letters on this host: the drive part is two blanks.
    size_t tail = 0;
    // Drops leading directories until 25 characters or fewer remain.
    // "/home/user/radio/channels/list350.dat" has 37, so it is cut at four slashes down to
    // "channels/list350.dat", which has 20.
    while (shown.size() - tail > 25) {
        const size_t slash = shown.find('/', tail);
        // A last part longer than 25 characters has no slash left to cut at; the format below then
        // keeps its first 25.
        if (slash == std::string::npos) break;
        tail = slash + 1;
    }
    // Six characters of prefix and 25 of name fill the same 31 columns as a whole name.
    return con::format_text("  /...%-*.*s", 25, 25, shown.c_str() + tail);
}

void draw_screen_frame(screen& scr, const session& ses)
{
    scr.window(1, 1, con::screen_width, con::screen_height);
    scr.textattr(attr_normal);
    scr.clrscr();
    rule(scr, 1, double_rule);
    rule(scr, 4, single_rule);
    rule(scr, 24, double_rule);
    scr.gotoxy(2, 2);
    scr.cputs(ses.title_text);
    scr.cputs(" ");
    scr.cputs(version_text);
    scr.gotoxy(44, 2);
    scr.cputs(copyright_text);
}

void draw_status_line(editor& ed)
{
    ed.scr.textattr(attr_normal);
    ed.scr.gotoxy(2, 3);
    ed.scr.cputs("Range:");
    // The range in force, which is not always the factory part's.
    const frequency_range range = permitted_range(ed.doc.factory_data);
    ed.scr.cputs(freq_text(range.min));
    ed.scr.cputs("-");
    ed.scr.cputs(freq_text(range.max));
    ed.scr.cputs("  ");
    const uint8_t step = ed.doc.option_data.tuning_step;
    // The step comes from the radio data and may lie outside the table, in which case question
    // marks are shown instead of reading past its end.
    ed.scr.cprintf("Step:%s     ", step < tuning_step_count ? step_labels[step] : "???????");
    ed.scr.cputs("File:");
    ed.scr.cputs(status_file_text(ed.doc.file_name));
    if (ed.ses.factory_mode) {
        ed.scr.gotoxy(61, 4);
        ed.scr.cputs("[Factory Mode]");
    }
}

void draw_column_heads(screen& scr)
{
    scr.textattr(attr_heading);
    for (int col = 0; col < column_count; ++col) {
        scr.gotoxy(column_table[col].x, 5);
        scr.cputs(column_headings[col].heading_5);
        scr.gotoxy(column_table[col].x, 6);
        scr.cputs(column_headings[col].heading_6);
    }
}

void draw_cell(screen& scr, const document& doc, int col, int line, int top, cell_highlight highlight)
{
    // Arguments out of range draw nothing. Within these limits top + line is at most 25 + 16 = 41,
    // the last row of the table.
    if (col < 0 || col >= column_count || line < 0 || line >= window_lines || top < 0 ||
        top > max_scroll_top)
        return;
    scr.textattr(highlight == cell_highlight::cursor ? attr_reverse : attr_normal);
    column_table[col].render(scr, doc, line, top);
}

void draw_row(screen& scr, const document& doc, int line, int top)
{
    if (line < 0 || line >= window_lines) return;
    scr.textattr(attr_normal);
    // The line is cleared in normal colours before the cells are drawn, so nothing of the former
    // row stays between them.
    scr.gotoxy(1, first_window_line + line);
    scr.clreol();
    for (int col = 0; col < column_count; ++col) draw_cell(scr, doc, col, line, top, cell_highlight::none);
}

void draw_list(screen& scr, const document& doc, int top)
{
    // No cell is highlighted here; the main loop draws the cursor again before it waits for a key.
    for (int line = 0; line < window_lines; ++line) draw_row(scr, doc, line, top);
}
