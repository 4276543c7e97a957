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

// Runs the editor from start-up to exit: run_editor fills the session and document from the
// command line, loads a named file, then hands over to run_main_loop. Each pass of that loop shows
// the cursor, waits for a key and passes it to main_loop_key, which tries undo and redo, then
// key_map, and last the editor of the column under the cursor. The document, session and history
// live in editor, the cursor and scroll position in main_loop_state. Actions draw what they
// changed but leave the cursor cell to the loop, and an action that returns false ends the
// program.
constexpr const char* quit_modified_text =
    "The revised channel data has not been saved yet. Ending the program,OK?";
constexpr const char* quit_text = "Ending the frequency programming. OK?";
constexpr const char* print_ready_text = "Printing the channel data. Printer ready?";
constexpr const char* printer_not_ready_text = "Printer not ready!! Please try again.";

// After a load or a read: the model is another one, with a history of its own.
void start_afresh(editor& ed, main_loop_state& s)
{
    // Dropped so that no undo can lead back to the radio data that was just replaced.
    ed.history.clear();
    // The cursor and scroll position go back to zero, which is why the list below is drawn from
    // row 0.
    s = main_loop_state{};
    draw_status_line(ed);
    draw_list(ed.scr, ed.doc, 0);
}

// What a key of the main loop does; returns whether the loop goes on.
struct key_action {
    key k;
    // Set for keys whose menus or screens put up a key bar of their own; main_loop_key then
    // restores the main one.
    bool redraw_key_bar;
    bool (*act)(editor& ed, main_loop_state&);
};

bool do_help(editor& ed, main_loop_state& s)
{
    help(ed.scr, ed.help, column_table[s.cursor_col].help_topic);
    return true;
}

bool do_file_menu(editor& ed, main_loop_state& s)
{
    switch (file_quit_menu(ed.scr)) {
    case file_quit_choice::load:
        // Only a replaced radio resets the cursor and the history; after any other result both
        // stay as they were.
        if (load_ch_data(ed.scr, ed.help, ed.doc, load_from::menu) == radio_change::replaced) start_afresh(ed, s);
        return true;
    case file_quit_choice::save:
        save_ch_data(ed.scr, ed.help, ed.doc);
        draw_status_line(ed);
        return true;
    case file_quit_choice::print:
        // The question comes before the printer check, so declining it never touches the printer.
        if (message_box(ed.scr, print_ready_text, box_kind::yes_no) != box_answer::yes) return true;
        if (const host::print_result ready = printer_ready(ed.ses); !ready) {
            cause_box(ed.scr, printer_not_ready_text, ready.place, ready.reason);
            return true;
        }
        // A printer that stops taking the job is one that is not ready.
        if (const host::print_result printed = print_listing(ed.scr, ed.doc, ed.ses); !printed)
            cause_box(ed.scr, printer_not_ready_text, printed.place, printed.reason);
        // Drawn again whether or not the job succeeded; the two early returns above come before
        // print_listing and need no redraw.
        draw_list(ed.scr, ed.doc, s.scroll_top);
        return true;
    case file_quit_choice::quit:
        // A confirmed Quit gives false, which ends the loop; unsaved data only changes the wording
        // of the question.
        return message_box(ed.scr, data_modified(ed.doc) ? quit_modified_text : quit_text, box_kind::yes_no) != box_answer::yes;
    case file_quit_choice::cancelled:
        return true;
    }
    return true;
}

bool do_option(editor& ed, main_loop_state&)
{
    // The RZ-350 skips the menu and goes straight to the option editor, so Auto Dialer is not
    // offered for it.
    if (model_350(ed.doc)) {
        edit_option(ed);
        draw_status_line(ed);
        return true;
    }
    switch (option_menu(ed.scr)) {
    case option_choice::radio_option:
        edit_option(ed);
        // The status line shows the tuning step, which belongs to the options just edited.
        draw_status_line(ed);
        break;
    case option_choice::auto_dialer:
        edit_dialer(ed);
        break;
    case option_choice::cancelled:
        break;
    }
    return true;
}

bool do_transfer(editor& ed, main_loop_state& s)
{
    // The menu may already have changed the speed and port in the session by the time it returns,
    // whatever the choice.
    switch (transfer_menu(ed.scr, ed.ses)) {
    case transfer_choice::write:
        write_ch_data(ed, write_part::user);
        break;
    case transfer_choice::read:
        if (read_ch_data(ed) == radio_change::replaced) start_afresh(ed, s);
        break;
    case transfer_choice::cancelled:
        break;
    }
    return true;
}

bool do_factory(editor& ed, main_loop_state& s)
{
    // Outside factory mode F8 is accepted but does nothing.
    if (!ed.ses.factory_mode) return true;
    edit_factory(ed);
    {
        // The clamp is a step of its own, after the editor's.
        const history_step step(ed.history);
        // The permitted range comes from the factory data, so an edit there can leave channels
        // outside it. The list is drawn again only when the clamp reports a change.
        if (clamp_channel_freqs(ed.doc)) draw_list(ed.scr, ed.doc, s.scroll_top);
    }
    draw_status_line(ed);
    return true;
}

bool do_hex_dump(editor& ed, main_loop_state&)
{
    if (ed.ses.factory_mode) hex_dump(ed.scr, ed.doc);
    return true;
}

bool do_up(editor& ed, main_loop_state& s)
{
    if (--s.cursor_row >= 0) return true;
    s.cursor_row = 0;
    if (s.scroll_top > 0) {
        --s.scroll_top;
        ed.scr.movetext(1, first_window_line, con::screen_width, first_window_line + window_lines - 2,
                      1, first_window_line + 1);
        draw_row(ed.scr, ed.doc, 0, s.scroll_top);
    }
    return true;
}

bool do_down(editor& ed, main_loop_state& s)
{
    if (++s.cursor_row < window_lines) return true;
    s.cursor_row = window_lines - 1;
    if (s.scroll_top < max_scroll_top) {
        ++s.scroll_top;
        ed.scr.movetext(1, first_window_line + 1, con::screen_width,
                      first_window_line + window_lines - 1, 1, first_window_line);
        draw_row(ed.scr, ed.doc, window_lines - 1, s.scroll_top);
    }
    return true;
}

bool do_pgup(editor& ed, main_loop_state& s)
{
    // The list moves ten rows, less than the window's 17, and the cursor keeps its window line.
    // From scroll_top 4 the result is 0, not -6.
    s.scroll_top = std::max(s.scroll_top - 10, 0);
    draw_list(ed.scr, ed.doc, s.scroll_top);
    return true;
}

bool do_pgdn(editor& ed, main_loop_state& s)
{
    s.scroll_top = std::min(s.scroll_top + 10, max_scroll_top);
    draw_list(ed.scr, ed.doc, s.scroll_top);
    return true;
}

// The RZ-350 has no SQL Type and no ANI.
bool column_visited(editor& ed, int col) { return !model_350(ed.doc) || (col != sqltype_col && col != pttid_col); }

bool do_right(editor& ed, main_loop_state& s)
{
    // Wraps from the last column to the first. On the RZ-350, going right from power_col passes
    // over pttid_col and lands on column 0.
    do s.cursor_col = (s.cursor_col + 1) % column_count;
    while (!column_visited(ed, s.cursor_col));
    return true;
}

bool do_left(editor& ed, main_loop_state& s)
{
    // Adding column_count - 1 steps back without a negative remainder: from column 0, (0 + 11) %
    // 12 is 11.
    do s.cursor_col = (s.cursor_col + column_count - 1) % column_count;
    while (!column_visited(ed, s.cursor_col));
    return true;
}

int current_row(const main_loop_state& s) { return s.scroll_top + s.cursor_row; }

bool do_home(editor& ed, main_loop_state& s)
{
    // Home without Shift is swallowed here, so it neither sorts nor reaches a column editor.
    if (!shift_held(ed.scr)) return true;
    {
        const history_step step(ed.history);
        sort_channels(ed.doc);
    }
    s = main_loop_state{};
    draw_list(ed.scr, ed.doc, 0);
    return true;
}

// Shared by Ins and Del, which differ only in the operation. Both need Shift, and rows from
// memory_channels on are left alone.
template <void (*operation)(document&, int)>
bool move_rows(editor& ed, main_loop_state& s)
{
    if (!shift_held(ed.scr) || current_row(s) >= memory_channels) return true;
    const history_step step(ed.history);
    // The order matters: a priority channel is stored as a row number, so the rows are tagged
    // before they move and the numbers retargeted afterwards.
    tag_rows(ed.doc);
    operation(ed.doc, current_row(s));
    retarget_priority(ed.doc);
    draw_list(ed.scr, ed.doc, s.scroll_top);
    return true;
}

// Searched from the top by main_loop_key. A key that is not listed goes to the current column's
// editor.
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
void move_main_history(editor& ed, main_loop_state& s, history_move move)
{
    // The move hands back the data it replaced, which is compared with the current data to find
    // what changed; an empty result means there was no step to take.
    const std::optional<radio_data> replaced = ed.history.move(move);
    if (!replaced) return;
    const model_difference d = first_difference(*replaced, ed.doc.radio);
    // The index is read only for a change in the channels; for other parts the cursor stays where
    // it is.
    if (d.part == model_part::channels) show_row(s, *d.index);
    draw_status_line(ed);
    draw_list(ed.scr, ed.doc, s.scroll_top);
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

bool main_loop_key(editor& ed, main_loop_state& s, key k)
{
    // Checked first, so that neither a shortcut nor a column editor can take an undo or redo key.
    if (const std::optional<history_move> move = history_key(ed.scr, k)) {
        move_main_history(ed, s, *move);
        return true;
    }
    k = letter_shortcut(k);
    for (const key_action& a : key_map) {
        if (a.k != k) continue;
        const bool go_on = a.act(ed, s);
        // After a confirmed Quit the key bar is not put back, as the screen is about to be
        // cleared.
        if (go_on && a.redraw_key_bar) key_bar(ed.scr, main_key_bar);
        return go_on;
    }
    {
        // The braces end the step right after the edit, so everything one key changes in the row
        // is undone together.
        const history_step step(ed.history);
        column_table[s.cursor_col].edit(ed, k, s.cursor_row, s.scroll_top);
    }
    // A column editor may have shown its own key bar, as the squelch code entry does.
    key_bar(ed.scr, main_key_bar);
    return true;
}

void draw_main_screen(editor& ed, const main_loop_state& s)
{
    key_bar(ed.scr, main_key_bar);
    draw_status_line(ed);
    draw_column_heads(ed.scr);
    draw_list(ed.scr, ed.doc, s.scroll_top);
}

void run_main_loop(editor& ed, main_loop_state& s)
{
    draw_main_screen(ed, s);
    for (;;) {
        draw_cell(ed.scr, ed.doc, s.cursor_col, s.cursor_row, s.scroll_top, cell_highlight::cursor);
        const key k = wait_key(ed.scr);
        // The highlight goes before the key acts: scrolling copies screen lines as they stand and
        // would carry a reversed cell along.
        draw_cell(ed.scr, ed.doc, s.cursor_col, s.cursor_row, s.scroll_top, cell_highlight::none);
        if (!main_loop_key(ed, s, k)) return;
    }
}

namespace {

// A stop's way out saves this editor's unsaved data while it runs, and
// nothing of it once it has gone, however run_editor is left.
class hangup_save_of {
public:
    explicit hangup_save_of(editor& ed)
    {
        // The handler holds a reference to the editor, so the editor must outlive this object.
        host::on_hangup([&ed] {
            save_on_hangup(ed.doc);
            // As a normal quit does: no port stays locked or in the line settings.
            if (ed.ses.port) ed.ses.port->close();
        });
    }
    ~hangup_save_of() { host::on_hangup(nullptr); }
    // A copy's destructor would remove the handler while the first object still relied on it.
    hangup_save_of(const hangup_save_of&) = delete;
    hangup_save_of& operator=(const hangup_save_of&) = delete;
};

}  // namespace

int run_editor(editor& ed, const command_line& cl)
{
    const radio_model model = cl.model;
    ed.ses.factory_mode = cl.factory_mode;
    ed.ses.com_port = cl.com_port;
    ed.ses.com_speed = cl.com_speed;
    ed.ses.title_text = std::string(model_name(model)) + " CH Data Editor";
    ed.doc.file_name = cl.file_named ? cl.file_name : default_file_name(model);

    // Kept so that the working directory can be put back on exit, whatever happens to it in
    // between.
    const std::string saved_dir = host::current_dir();
    // Must be set before start_screen, whose callback loads the help index from this directory.
    ed.ses.program_dir = host::executable_dir();
    reset_radio(ed.doc, model);
    ed.doc.radio_image.fill(0);
    ed.doc.saved_image.fill(0);

    start_screen(ed.scr, ed.ses.title_text, [&ed] { load_help_index(ed.help, ed.ses.program_dir); });
    draw_screen_frame(ed.scr, ed.ses);
    // The start-up data counts as saved. A whole radio loaded next takes its
    // own snapshot; a CSV's channels stay unsaved, as from the menu.
    snapshot_image(ed.doc);
    // In force before the file is loaded and until run_editor returns, the screen clean-up
    // included.
    const hangup_save_of saving(ed);
    // A named file that did not replace the radio does not lend its name to the document, which
    // goes back to the model's default.
    if (cl.file_named && load_ch_data(ed.scr, ed.help, ed.doc, load_from::command_line) != radio_change::replaced)
        ed.doc.file_name = default_file_name(model);

    main_loop_state s;
    run_main_loop(ed, s);

    if (!saved_dir.empty()) host::change_dir(saved_dir);
    ed.scr.window(1, 1, con::screen_width, con::screen_height);
    ed.scr.textattr(attr_normal);
    ed.scr.clrscr();
    set_cursor_type(ed.scr, con::cursor_shape::underline);
    // Keys typed ahead are dropped rather than left for whatever runs next.
    discard_keys(ed.scr);
    return 0;
}
