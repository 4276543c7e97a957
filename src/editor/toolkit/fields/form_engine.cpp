// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "fields/form_engine.h"

#include <string>

#include "help/help_viewer.h"
#include "terminal/console.h"

void print_form_row(const form_row& row, std::string_view label, std::string_view value,
                    int label_width)
{
    const std::string l(label), v(value);
    con::gotoxy(row.column, row.line);
    con::cprintf(" %-*.*s%-9.9s", label_width, label_width, l.c_str(), v.c_str());
}

uint8_t stepped_value(uint8_t value, const step_rule& rule, bool backward)
{
    const int delta = backward ? -1 : 1;
    switch (rule.kind) {
    case step_rule::toggle:
        // Two values: Shift makes no difference.
        return static_cast<uint8_t>((value + 1) & 1);
    case step_rule::mod_16:
        return static_cast<uint8_t>((value + delta) & 0x0F);
    case step_rule::mod_4:
        return static_cast<uint8_t>((value + delta) & 0x03);
    case step_rule::zero_to_n:
        if (!backward) return value >= rule.n ? 0 : static_cast<uint8_t>(value + 1);
        {
            const auto down = static_cast<uint8_t>(value - 1);
            return down > rule.n ? rule.n : down;
        }
    case step_rule::special:
        return rule.next ? rule.next(value, backward) : value;
    }
    return value;
}

bool step_choice(key k, uint8_t& value, const step_rule& rule)
{
    if (!is_space_key(k) && k != key::enter) return false;
    value = stepped_value(value, rule, shift_held());
    return true;
}

std::optional<radio_data> move_history_in(undo_history& history, model_part part, key k)
{
    const std::optional<history_move> move = history_key(k);
    if (!move || part == model_part::none || history.next_step_part(*move) != part) return std::nullopt;
    return history.move(*move);
}

namespace {

void draw_current(const document& doc, const form_cursor& cursor, uint8_t attribute)
{
    const form_row& row = cursor.rows[cursor.slot];
    if (slot_empty(row)) return;
    con::textattr(attribute);
    row.render(doc, cursor.slot);
}

}  // namespace

void run_form(document& doc, undo_history& history, const form_editor& editor, form_cursor& cursor)
{
    auto window = saved_window_open(editor.left, editor.top, editor.right, editor.bottom);
    draw_box(editor.left, editor.top, editor.right, editor.bottom, 1, 0);
    con::gotoxy(11, editor.top);
    con::cputs(editor.title);
    con::textattr(form_normal);
    editor.draw();
    key_bar(*editor.bar);
    for (;;) {
        draw_current(doc, cursor, form_highlight);
        const key k = wait_key();
        draw_current(doc, cursor, form_normal);
        if (k == key::esc || k == key::f4) break;
        if (is_arrow_key(k)) {
            editor.move(cursor, k);
            continue;
        }
        if (history_key(k)) {
            if (const std::optional<radio_data> replaced = move_history_in(history, editor.part, k)) {
                if (editor.follow) editor.follow(cursor, *replaced);
                con::textattr(form_normal);
                editor.draw();
            }
            continue;
        }
        if (k == key::f1) {
            help(editor.help_topic);
        } else if (!(editor.function_key && editor.function_key(k))) {
            const form_row& row = cursor.rows[cursor.slot];
            const history_step step(history);
            if (!slot_empty(row) && row.handle) row.handle(doc, k, cursor.slot);
        }
        key_bar(*editor.bar);
    }
    saved_window_close(window);
}

void entry_open()
{
    key_bar(cancel_key_bar);
    con::textattr(form_highlight);
}

void entry_draw(int column, int line, std::string_view text, int cursor_offset, int cursor_type)
{
    show_entry_text(column, line, text, cursor_offset, form_highlight, cursor_type);
}

void entry_close() { set_cursor_type(0); }
