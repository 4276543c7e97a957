// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "main_loop/main_loop.h"

#include <algorithm>
#include <array>
#include <optional>

#include "main_screen/channel_table.h"
#include "main_screen/list_ops.h"
#include "main_loop/menus.h"
#include "file_dialogs/ch_data_file.h"
#include "file_dialogs/hangup_save.h"
#include "help/help_viewer.h"
#include "terminal/backend.h"
#include "host/process.h"
#include "transfer/com_ports.h"
#include "transfer/transfers.h"
#include "print/listing.h"
#include "radio/codec.h"
#include "hex_dump/hex_dump.h"
#include "document/history.h"
#include "forms/editors.h"
#include "ui/toolkit.h"
#include "document/document.h"

namespace {

constexpr const char* quit_modified_text =
    "The revised channel data has not been saved yet. Ending the program,OK?";
constexpr const char* quit_text = "Ending the frequency programming. OK?";
constexpr const char* print_ready_text = "Printing the channel data. Printer ready?";
constexpr const char* printer_not_ready_text = "Printer not ready!! Please try again.";

// After a load or a read: the model is another one, with a history of its own.
void start_afresh(main_loop_state& s)
{
    clear_history();
    s = main_loop_state{};
    draw_status_line();
    draw_list(0);
}

// What a key of the main loop does; returns whether the loop goes on.
struct key_action {
    key k;
    bool redraw_key_bar;
    bool (*act)(main_loop_state&);
};

bool do_help(main_loop_state& s)
{
    help(column_table[s.cursor_col].help_topic);
    return true;
}

bool do_file_menu(main_loop_state& s)
{
    switch (file_quit_menu()) {
    case menu_load:
        if (load_ch_data(0) == 0) start_afresh(s);
        return true;
    case menu_save:
        save_ch_data();
        draw_status_line();
        return true;
    case menu_print:
        if (message_box(print_ready_text, box_kind::yes_no) != box_answer::yes) return true;
        if (!printer_ready()) {
            message_box(printer_not_ready_text, box_kind::ok);
            return true;
        }
        // A printer that stops taking the job is one that is not ready.
        if (!print_option_data() || !print_ch_data()) message_box(printer_not_ready_text, box_kind::ok);
        draw_list(s.scroll_top);
        return true;
    case menu_quit:
        return message_box(data_modified() ? quit_modified_text : quit_text, box_kind::yes_no) != box_answer::yes;
    default:
        return true;
    }
}

bool do_option(main_loop_state&)
{
    if (model_350()) {
        edit_option();
        draw_status_line();
        return true;
    }
    switch (option_menu()) {
    case menu_radio_option:
        edit_option();
        draw_status_line();
        break;
    case menu_auto_dialer:
        edit_dialer();
        break;
    default:
        break;
    }
    return true;
}

bool do_transfer(main_loop_state& s)
{
    switch (transfer_menu()) {
    case menu_write:
        write_ch_data(0);
        break;
    case menu_read:
        if (read_ch_data() == 0) start_afresh(s);
        break;
    default:
        break;
    }
    return true;
}

bool do_factory(main_loop_state& s)
{
    if (factory_mode != 1) return true;
    edit_factory();
    {
        // The clamp is a step of its own, after the editor's.
        const history_step step;
        if (clamp_channel_freqs()) draw_list(s.scroll_top);
    }
    draw_status_line();
    return true;
}

bool do_hex_dump(main_loop_state&)
{
    if (factory_mode == 1) hex_dump();
    return true;
}

bool do_up(main_loop_state& s)
{
    if (--s.cursor_row >= 0) return true;
    s.cursor_row = 0;
    if (s.scroll_top > 0) {
        --s.scroll_top;
        con::movetext(1, first_window_line, con::screen_width, first_window_line + window_lines - 2,
                      1, first_window_line + 1);
        draw_row(0, s.scroll_top);
    }
    return true;
}

bool do_down(main_loop_state& s)
{
    if (++s.cursor_row < window_lines) return true;
    s.cursor_row = window_lines - 1;
    if (s.scroll_top < max_scroll_top) {
        ++s.scroll_top;
        con::movetext(1, first_window_line + 1, con::screen_width,
                      first_window_line + window_lines - 1, 1, first_window_line);
        draw_row(window_lines - 1, s.scroll_top);
    }
    return true;
}

bool do_pgup(main_loop_state& s)
{
    s.scroll_top = std::max(s.scroll_top - 10, 0);
    draw_list(s.scroll_top);
    return true;
}

bool do_pgdn(main_loop_state& s)
{
    s.scroll_top = std::min(s.scroll_top + 10, max_scroll_top);
    draw_list(s.scroll_top);
    return true;
}

// The RZ-350 has no SQL Type and no ANI.
bool column_visited(int col) { return !model_350() || (col != sqltype_col && col != pttid_col); }

bool do_right(main_loop_state& s)
{
    do s.cursor_col = (s.cursor_col + 1) % column_count;
    while (!column_visited(s.cursor_col));
    return true;
}

bool do_left(main_loop_state& s)
{
    do s.cursor_col = (s.cursor_col + column_count - 1) % column_count;
    while (!column_visited(s.cursor_col));
    return true;
}

int current_row(const main_loop_state& s) { return s.scroll_top + s.cursor_row; }

bool do_home(main_loop_state& s)
{
    if (!shift_held()) return true;
    {
        const history_step step;
        sort_channels();
    }
    s = main_loop_state{};
    draw_list(0);
    return true;
}

template <void (*operation)(int)>
bool move_rows(main_loop_state& s)
{
    if (!shift_held() || current_row(s) >= memory_channels) return true;
    const history_step step;
    tag_rows();
    operation(current_row(s));
    retarget_priority();
    draw_list(s.scroll_top);
    return true;
}

const std::array<key_action, 15> key_map = {{
    {key::f1, true, do_help},
    {key::f2, true, do_file_menu},
    {key::f3, true, do_option},
    {key::f4, true, do_transfer},
    {key::f8, true, do_factory},
    {key::f9, true, do_hex_dump},
    {key::up, false, do_up},
    {key::down, false, do_down},
    {key::pgup, false, do_pgup},
    {key::pgdn, false, do_pgdn},
    {key::left, false, do_left},
    {key::right, false, do_right},
    {key::home, false, do_home},
    {key::ins, false, move_rows<insert_channel>},
    {key::del, false, move_rows<delete_channel>},
}};

// The window scrolled as little as it takes to show row, the cursor on it.
void show_row(main_loop_state& s, int row)
{
    if (row < s.scroll_top)
        s.scroll_top = row;
    else if (row >= s.scroll_top + window_lines)
        s.scroll_top = std::min(row - (window_lines - 1), max_scroll_top);
    s.cursor_row = row - s.scroll_top;
}

// Undo or redo of any step, whichever screen made it; the main screen shows
// the result, with the cursor on the row that changed.
void move_main_history(main_loop_state& s, history_move move)
{
    const std::optional<radio_data> replaced = move_history(move);
    if (!replaced) return;
    const model_difference d = first_difference(*replaced, current_model());
    if (d.part == model_part::channels) show_row(s, d.index);
    draw_status_line();
    draw_list(s.scroll_top);
}

// "H", "F", "O" and "T" act as F1 to F4 and never reach a column editor.
key letter_shortcut(key k)
{
    switch (upper_char_of(k)) {
    case 'H': return key::f1;
    case 'F': return key::f2;
    case 'O': return key::f3;
    case 'T': return key::f4;
    default: return k;
    }
}

}  // namespace

bool main_loop_key(main_loop_state& s, key k)
{
    if (const std::optional<history_move> move = history_key(k)) {
        move_main_history(s, *move);
        return true;
    }
    k = letter_shortcut(k);
    for (const key_action& a : key_map) {
        if (a.k != k) continue;
        const bool go_on = a.act(s);
        if (go_on && a.redraw_key_bar) key_bar(main_key_bar);
        return go_on;
    }
    {
        const history_step step;
        column_table[s.cursor_col].edit(k, s.cursor_row, s.scroll_top);
    }
    key_bar(main_key_bar);
    return true;
}

void draw_main_screen(const main_loop_state& s)
{
    key_bar(main_key_bar);
    draw_status_line();
    draw_column_heads();
    draw_list(s.scroll_top);
}

void run_main_loop(main_loop_state& s)
{
    draw_main_screen(s);
    for (;;) {
        draw_cell(s.cursor_col, s.cursor_row, s.scroll_top, 1);
        const key k = wait_key();
        draw_cell(s.cursor_col, s.cursor_row, s.scroll_top, 0);
        if (!main_loop_key(s, k)) return;
    }
}

int run_editor(const command_line& cl)
{
    const radio_model model = cl.model;
    factory_mode = cl.factory_mode ? 1 : 0;
    com_port = cl.com_port;
    com_speed = cl.com_speed;
    title_text = std::string(model_name(model)) + " CH Data Editor";
    file_name = cl.file_named ? cl.file_name : default_file_name(model);

    const std::string saved_dir = host::current_dir();
    program_dir = host::executable_dir();
    reset_radio(model);
    radio_image.fill(0);
    saved_image.fill(0);

    start_screen(title_text, load_help_index);
    draw_screen_frame();
    // The start-up data counts as saved. A whole radio loaded next takes its
    // own snapshot; a CSV's channels stay unsaved, as from the menu.
    snapshot_image();
    host::on_hangup([] {
        save_on_hangup();
        // As a normal quit does: no port stays locked or in the line settings.
        if (this_session().port) this_session().port->close();
    });
    if (cl.file_named && load_ch_data(1) != 0) file_name = default_file_name(model);

    main_loop_state s;
    run_main_loop(s);

    if (!saved_dir.empty()) host::change_dir(saved_dir);
    con::window(1, 1, con::screen_width, con::screen_height);
    con::textattr(attr_normal);
    con::clrscr();
    set_cursor_type(1);
    discard_keys();
    return 0;
}
