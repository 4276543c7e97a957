// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The auto dialer editor: nine DTMF memories of up to 16 characters.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "fields/text_field.h"
#include "help/help_viewer.h"
#include "terminal/console.h"
#include "radio/model.h"
#include "forms/editors.h"
#include "document/document.h"

namespace {

// Edits the dialer memories in a window over the form, one line each. edit_dialer moves the
// highlight and handles history keys; other keys go to edit_dialer_entry, which works on a text
// copy and writes it to the document through store_dialer only after Enter. Each entry runs inside
// a history_step.
constexpr const char* edit_dialer_topic = "edit_dialer";
constexpr const char* edit_dialer_title = " Edit auto dialer ";
constexpr int first_line = 11;
// Must agree with draw_dialer_line: it starts in column 43, and " M1: " takes five columns.
constexpr int text_column = 48;  // the memory's first character

uint8_t digit_code_of(char c)
{
    return dialer_digit_code(c).value_or(0);  // a "?" shown for an unknown code becomes "0" when stored again
}

// All digit places are written and those past the text set to 0, so nothing of a longer old number
// stays behind. dialer_fits keeps the text to 16 characters. An empty text clears the memory.
void store_dialer(editor& ed, int memory, const std::string& text)
{
    dialer_record& m = ed.doc.dialer_memory[memory];
    m.dialer_length = static_cast<uint8_t>(text.size());
    for (int p = 0; p < dialer_max_digits; ++p)
        m.dialer_digits[p] = p < static_cast<int>(text.size()) ? digit_code_of(text[p]) : 0;
}

// A full text takes nothing more.
bool dialer_fits(const text_field& f, const std::string&) { return f.chars.size() < dialer_max_digits; }

}  // namespace

// Letters are folded to upper case before the check, so "a" is accepted as "A". A key without a
// character, or with one the dialer has no code for, gives nothing.
std::optional<char> dtmf_key_filter(key k)
{
    const uint8_t c = char_of(k);
    const char upper = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (c == 0 || !dialer_digit_code(upper)) return std::nullopt;
    return upper;
}

void draw_dialer_line(editor& ed, int memory, bool highlighted)
{
    char text[dialer_max_digits + 1];
    dialer_to_text(ed.doc.dialer_memory[memory], text);
    ed.scr.textattr(highlighted ? form_highlight : form_normal);
    ed.scr.gotoxy(43, first_line + memory);
    ed.scr.cprintf(" M%d: %s ", memory + 1, text);
}

void edit_dialer_entry(editor& ed, int memory, key first_key)
{
    text_field field;
    // Enter opens the stored text for editing. A dialer character starts a new text with itself,
    // and any other key returns before the entry is opened.
    if (first_key == key::enter) {
        char current[dialer_max_digits + 1];
        dialer_to_text(ed.doc.dialer_memory[memory], current);
        // The length can only exceed 16 in a corrupt model; never read past the text.
        const int length = std::min<int>(ed.doc.dialer_memory[memory].dialer_length, dialer_max_digits);
        field = text_field_of(std::string_view(current, length));
    } else {
        const std::optional<char> c = dtmf_key_filter(first_key);
        if (!c) return;
        field = text_field_of(std::string(1, *c));
    }
    paste_scope pasting(ed.scr);
    entry_open(ed.scr);
    bool accepted = false;
    const int line = first_line + memory;
    for (;;) {
        // Padded to 16 columns so that deleted characters vanish. The blank in front is why
        // drawing starts one column before the text and the cursor is moved on by one.
        const std::string shown = con::format_text(" %-16.16s ", field.text().c_str());
        entry_draw(ed.scr, text_column - 1, line, shown, static_cast<int>(field.cursor) + 1,
                   field.insert ? con::cursor_shape::underline : con::cursor_shape::block);
        const key k = wait_key(ed.scr);
        if (k == key::esc || k == key::f4) break;
        if (k == key::enter) {
            accepted = true;
            break;
        }
        if (k == key::f1) {
            help(ed.scr, ed.help, edit_dialer_topic);
            key_bar(ed.scr, cancel_key_bar);
        } else if (!field.edit(k)) {
            if (const std::optional<char> c = dtmf_key_filter(k)) field.type(std::string(1, *c), dialer_fits);
        }
    }
    entry_close(ed.scr);
    // Esc and F4 arrive here with accepted still false, and the memory keeps its old content.
    if (accepted) store_dialer(ed, memory, field.text());
}

void edit_dialer(editor& ed)
{
    auto window = saved_window_open(ed.scr, 41, 10, 66, 20);
    draw_box(ed.scr, 41, 10, 66, 20, box_style::single_reverse, box_divider::none);
    ed.scr.gotoxy(44, 10);
    ed.scr.cputs(edit_dialer_title);
    key_bar(ed.scr, editor_key_bar);
    for (int m = 0; m < dialer_memories; ++m) draw_dialer_line(ed, m, false);
    int current = 0;
    for (;;) {
        draw_dialer_line(ed, current, true);
        const key k = wait_key(ed.scr);
        draw_dialer_line(ed, current, false);
        if (k == key::esc || k == key::f4) break;
        if (k == key::up || k == key::down) {
            // Adding 8 instead of subtracting 1 keeps the remainder from going negative: up from 0
            // gives 8 % 9 = 8, and down from 8 gives 9 % 9 = 0.
            current = (current + (k == key::up ? dialer_memories - 1 : 1)) % dialer_memories;
            continue;
        }
        // Tested before the entry, so that a history key is never taken as input for a memory.
        if (history_key(ed.scr, k)) {
            if (const std::optional<radio_data> replaced = move_history_in(ed.scr, ed.history, model_part::dialers, k)) {
                // Comparing the data before and after the move finds the memory it changed, and
                // the highlight goes there; without an index it goes to the first.
                current = first_difference(*replaced, ed.doc.radio).index.value_or(0);
                for (int m = 0; m < dialer_memories; ++m) draw_dialer_line(ed, m, false);
            }
            continue;
        }
        if (k == key::f1) {
            help(ed.scr, ed.help, edit_dialer_topic);
        } else {
            // Declared before the edit and destroyed after it, so the store falls within its
            // lifetime.
            const history_step step(ed.history);
            edit_dialer_entry(ed, current, k);
        }
        key_bar(ed.scr, editor_key_bar);
    }
    saved_window_close(ed.scr, window);
}
