// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The settings form engine: tables of label-and-value rows at fixed places,
// the key loop shared by the option and factory editors, the stepping of
// choice values and the discipline of the entry fields.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "document/document.h"
#include "document/history.h"
#include "editor/editor.h"
#include "radio/option_text.h"
#include "terminal/keys.h"
#include "ui/toolkit.h"

// Inside a form the box is the normal look and the current row stands out.
constexpr uint8_t form_normal = 0x70;
constexpr uint8_t form_highlight = 0x07;

struct form_row {
    uint8_t column;  // screen column of the row's first cell
    uint8_t line;
    void (*render)(screen& scr, const document& doc, int slot);  // absent: the slot is empty
    void (*handle)(editor& ed, key k, int slot);
    bool rz351_only;
};

constexpr bool slot_empty(const form_row& row) { return row.render == nullptr; }

// Prints a row in one run: " %-20.20s" (19 in the alignment pane) and a
// value of exactly 9 characters, in the current attribute.
void print_form_row(screen& scr, const form_row& row, std::string_view label, std::string_view value,
                    int label_width = 20);

// How a choice row steps its value.
struct step_rule {
    enum kind_t : uint8_t { toggle, mod_16, mod_4, zero_to_n, special } kind;
    uint8_t n = 0;                                           // zero_to_n
    uint8_t (*next)(uint8_t value, bool backward) = nullptr;  // special
};

// The value after one step, forward or backward.
uint8_t stepped_value(uint8_t value, const step_rule& rule, bool backward);

// The handler of a choice row: Space or Enter steps the value (backward while
// Shift is held); every other key is ignored. True when the value was stepped.
bool step_choice(const screen& scr, key k, uint8_t& value, const step_rule& rule);

// The current row of a form: the table of the current pane and its slot.
struct form_cursor {
    const form_row* rows = nullptr;
    int slot = 0;
};

// What a form editor gives the loop.
struct form_editor {
    int left, top, right, bottom;
    std::string_view title;  // begins and ends with a blank; put at column 11
    const key_bar_labels* bar;
    std::string_view help_topic;
    std::function<void()> draw;                        // every row, normal attribute
    std::function<void(form_cursor&, key)> move;       // the four arrow keys
    std::function<bool(key)> function_key;             // true when the key was taken
    // Undo and redo inside the form take only the steps of its own part of
    // the model; follow puts the cursor on the row a step changed.
    model_part part = model_part::none;
    std::function<void(form_cursor&, const radio_data& replaced)> follow;
};

// Undo or redo of the key, when it is one and the step lies in part: the
// state it replaced. Nothing otherwise, the model untouched.
std::optional<radio_data> move_history_in(const screen& scr, undo_history& history, model_part part, key k);

// Runs the form until Esc or F4; every change made stays.
void run_form(editor& ed, const form_editor& form, form_cursor& cursor);

constexpr bool is_arrow_key(key k)
{
    return k == key::up || k == key::down || k == key::left || k == key::right;
}

// Entry fields: cancel_key_bar while open, text in the highlighted look,
// cursor hidden while drawing and shown at the edit position.
void entry_open(screen& scr);
void entry_draw(screen& scr, int column, int line, std::string_view text, int cursor_offset,
                con::cursor_shape shape = con::cursor_shape::underline);
void entry_close(screen& scr);
