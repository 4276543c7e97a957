// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The option data, auto dialer and factory data editors.
#pragma once

#include "editor/editor.h"

#include <array>
#include <optional>

#include "fields/form_engine.h"
#include "terminal/keys.h"

extern const std::array<form_row, option_slots> option_rows;

// The option box, as the editor and the printed option page show it.
constexpr int option_left = option_box_left, option_top = option_box_top, option_right = option_box_right,
              option_bottom = option_box_bottom;

void edit_option(editor& ed);
void draw_option_rows(screen& scr, const document& doc);
// Whether the slot can hold the cursor for the model being edited.
bool option_selectable(const document& doc, int slot);
// The slot an arrow key leads to from slot.
int option_move(const document& doc, int slot, key k);
// Where the cursor starts: the first selectable row of the left column.
int option_start_slot(const document& doc);

void edit_dialer(editor& ed);
// The DTMF character of a key ("0".."9", "A".."D", "*", "#", "-"), if it has one.
std::optional<char> dtmf_key_filter(key k);
void draw_dialer_line(editor& ed, int memory, bool highlighted);
void edit_dialer_entry(editor& ed, int memory, key first_key);

// Factory data: the data pane on the right, the alignment pane on the left.
constexpr int factory_slots = 18;
extern const std::array<form_row, factory_slots> factory_rows;
extern const std::array<form_row, factory_slots> alignment_rows;

void edit_factory(editor& ed);
// Up and Down within a pane, over its empty slots.
int factory_move(const std::array<form_row, factory_slots>& rows, int slot, key k);
// The number typed into an N-digit field, or nothing when it was cancelled,
// left blank or above limit.
std::optional<long> digit_entry(screen& scr, help_library& library, key first_key, int column, int line, int digits, long limit);
// The entry of rated_tx_power ("DDD.D"); stores the value when accepted.
void power_entry(editor& ed, key first_key, int slot);
