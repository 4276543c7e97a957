// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "fields/form_engine.h"

#include <string>

#include "help/help_viewer.h"
#include "terminal/console.h"

// Draws table-driven forms and runs their key loop over a saved window. Each pass highlights the
// current row, waits for a key, puts the row back to normal and hands the key on: leaving, arrows,
// undo and redo, help, the form's function keys, and last the row's own handler. The cursor names
// the row, and the document holds the values that the rows draw and change.
void print_form_row(screen& scr, const form_row& row, std::string_view label, std::string_view value,
                    int label_width)
{
    const std::string l(label), v(value);
    scr.gotoxy(row.column, row.line);
    // Width and precision together pad short texts and cut long ones, so a row covers the same
    // cells each time and leaves nothing of an older value behind.
    scr.cprintf(" %-*.*s%-9.9s", label_width, label_width, l.c_str(), v.c_str());
}

uint8_t stepped_value(uint8_t value, const step_rule& rule, bool backward)
{
    const int delta = backward ? -1 : 1;
    switch (rule.kind) {
    case step_rule::toggle:
        // Two values: Shift makes no difference.
        return static_cast<uint8_t>((value + 1) & 1);
    case step_rule::mod_16:
        // The mask wraps both ways: 15 + 1 gives 0, and 0 - 1 gives 15.
        return static_cast<uint8_t>((value + delta) & 0x0F);
    case step_rule::mod_4:
        return static_cast<uint8_t>((value + delta) & 0x03);
    case step_rule::zero_to_n:
        if (!backward) return value >= rule.n ? 0 : static_cast<uint8_t>(value + 1);
        {
            // Stepping down from 0 wraps to 255, which the next line brings to n; a value that was
            // out of range also ends at n.
            const auto down = static_cast<uint8_t>(value - 1);
            return down > rule.n ? rule.n : down;
        }
    case step_rule::special:
        return rule.next ? rule.next(value, backward) : value;
    }
    return value;
}

bool step_choice(const screen& scr, key k, uint8_t& value, const step_rule& rule)
{
    if (!is_space_key(k) && k != key::enter) return false;
    value = stepped_value(value, rule, shift_held(scr));
    return true;
}

std::optional<radio_data> move_history_in(const screen& scr, undo_history& history, model_part part, key k)
{
    const std::optional<history_move> move = history_key(scr, k);
    // The part is checked before the move, so a step belonging elsewhere stays in the history
    // unspent.
    if (!move || part == model_part::none || history.next_step_part(*move) != part) return std::nullopt;
    return history.move(*move);
}

namespace {

void draw_current(screen& scr, const document& doc, const form_cursor& cursor, uint8_t attribute)
{
    const form_row& row = cursor.rows[cursor.slot];
    if (slot_empty(row)) return;
    scr.textattr(attribute);
    row.render(scr, doc, cursor.slot);
}

}  // namespace

void run_form(editor& ed, const form_editor& form, form_cursor& cursor)
{
    auto window = saved_window_open(ed.scr, form.left, form.top, form.right, form.bottom);
    draw_box(ed.scr, form.left, form.top, form.right, form.bottom, box_style::single_reverse, box_divider::none);
    ed.scr.gotoxy(11, form.top);
    ed.scr.cputs(form.title);
    ed.scr.textattr(form_normal);
    form.draw();
    key_bar(ed.scr, *form.bar);
    for (;;) {
        draw_current(ed.scr, ed.doc, cursor, form_highlight);
        const key k = wait_key(ed.scr);
        // Back to normal before the key is acted on, since the key may move the cursor and this
        // row would stay highlighted.
        draw_current(ed.scr, ed.doc, cursor, form_normal);
        if (k == key::esc || k == key::f4) break;
        if (is_arrow_key(k)) {
            form.move(cursor, k);
            continue;
        }
        if (history_key(ed.scr, k)) {
            if (const std::optional<radio_data> replaced = move_history_in(ed.scr, ed.history, form.part, k)) {
                // The cursor is moved first; the redraw then shows every row as normal, and the
                // next pass highlights the new one.
                if (form.follow) form.follow(cursor, *replaced);
                ed.scr.textattr(form_normal);
                form.draw();
            }
            // An undo or redo key ends here even when no step was taken, so no row handler sees
            // it.
            continue;
        }
        if (k == key::f1) {
            help(ed.scr, ed.help, form.help_topic);
        } else if (!(form.function_key && form.function_key(k))) {
            const form_row& row = cursor.rows[cursor.slot];
            // Lives until the handler has returned, so everything one key changes happens within
            // its scope.
            const history_step step(ed.history);
            if (!slot_empty(row) && row.handle) row.handle(ed, k, cursor.slot);
        }
        // A handler that opened an entry field has left the cancel bar on screen.
        key_bar(ed.scr, *form.bar);
    }
    saved_window_close(ed.scr, window);
}

void entry_open(screen& scr)
{
    key_bar(scr, cancel_key_bar);
    scr.textattr(form_highlight);
}

void entry_draw(screen& scr, int column, int line, std::string_view text, int cursor_offset, con::cursor_shape shape)
{
    show_entry_text(scr, column, line, text, cursor_offset, form_highlight, shape);
}

void entry_close(screen& scr) { set_cursor_type(scr, con::cursor_shape::hidden); }
