// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The option data editor: 21 settings in two columns, stepped with Space.
#include <array>
#include <string>

#include "terminal/console.h"
#include "radio/model.h"
#include "radio/option_text.h"
#include "forms/editors.h"
#include "document/document.h"

namespace {

// Shows and steps the radio's option settings in a two-column form. Slots run in reading order,
// even ones on the left and odd ones on the right, and one slot number indexes option_fields,
// option_steps and option_rows alike, so the three must stay in step. build_option_rows makes the
// rows; edit_option gives run_form the drawing, cursor movement and undo-following callbacks, and
// handle_option changes the stored value. Rows marked rz351_only are passed over by the cursor
// when model_350 holds.
constexpr const char* edit_option_topic = "edit_option";
constexpr const char* edit_option_title = " Edit option data ";

// Normal (1), Trunk (2), Conv. (3); a stored 0 is Normal too and joins the
// cycle from either side.
uint8_t step_conv_mode(uint8_t value, bool backward)
{
    // Backward, 0 and 1 both go to 3, then 3 to 2 and 2 to 1.
    if (backward) return value < 2 ? 3 : static_cast<uint8_t>(value - 1);
    // Forward, 0 and 1 both go to 2, then 2 to 3 and 3 to 1; a stored value above 3 also goes to
    // 1. Neither direction leads back to 0.
    if (value < 2) return 2;
    return value >= 3 ? 1 : static_cast<uint8_t>(value + 1);
}

constexpr step_rule toggle{step_rule::toggle};
constexpr step_rule mod_16{step_rule::mod_16};
constexpr step_rule mod_4{step_rule::mod_4};

// How each slot's value steps; the labels and texts are option_fields'.
constexpr std::array<step_rule, option_slots> option_steps = {{
    toggle,
    toggle,
    toggle,
    {},
    toggle,
    toggle,
    toggle,
    toggle,
    toggle,
    {step_rule::zero_to_n, 2},
    toggle,
    toggle,
    {},
    {},
    mod_16,
    {step_rule::zero_to_n, 6},
    mod_16,
    toggle,
    {},
    {},
    mod_4,
    toggle,
    mod_4,
    toggle,
    mod_4,
    {step_rule::special, 0, step_conv_mode},
    {},
    {},
    {},
    {},
    {},
    {},
}};

void render_option(screen& scr, const document& doc, int slot)
{
    print_form_row(scr, option_rows[slot], option_fields[slot].label, option_value_text(doc.radio, slot));
}

void handle_option(editor& ed, key k, int slot)
{
    document& doc = ed.doc;
    const option_field& item = option_fields[slot];
    // A setting that the model hides is never stepped, even if a key reaches its row.
    if (hidden_on_model(item, doc.radio.model)) return;
    step_choice(ed.scr, k, doc.option_data.*item.field, option_steps[slot]);
}

constexpr std::array<form_row, option_slots> build_option_rows()
{
    std::array<form_row, option_slots> rows{};
    for (int slot = 0; slot < option_slots; ++slot) {
        const option_field& item = option_fields[slot];
        // Slots without a label get null callbacks, which the drawing loop and option_selectable
        // test for through slot_empty.
        rows[slot] = {static_cast<uint8_t>(option_slot_x(slot)), static_cast<uint8_t>(option_slot_line(slot)),
                      item.label ? render_option : nullptr, item.label ? handle_option : nullptr,
                      item.rz351_only};
    }
    return rows;
}

}  // namespace

constexpr std::array<form_row, option_slots> option_rows = build_option_rows();

bool option_selectable(const document& doc, int slot)
{
    const form_row& row = option_rows[slot];
    return !slot_empty(row) && !(row.rz351_only && model_350(doc));
}

int option_move(const document& doc, int slot, key k)
{
    // Down runs the left column, then the right one, then the left again;
    // Up is its exact reverse. Left and Right go in reading order.
    for (int tries = 0; tries < option_slots * 2; ++tries) {
        switch (k) {
        case key::down:
            // Two slots on is the next row of the same column. Past the end, an even slot has
            // finished the left column and goes on at 1, the top of the right one; an odd slot
            // goes back to 0.
            slot += 2;
            if (slot >= option_slots) slot = slot % 2 == 0 ? 1 : 0;
            break;
        case key::up:
            slot -= 2;
            // -2 can only come from slot 0, which leads to the foot of the right column; -1 comes
            // from slot 1 and leads to the foot of the left.
            if (slot < 0) slot = slot == -2 ? option_slots - 1 : option_slots - 2;
            break;
        case key::right:
            slot = (slot + 1) % option_slots;
            break;
        case key::left:
            // Adding option_slots - 1 steps back by one without a negative remainder.
            slot = (slot + option_slots - 1) % option_slots;
            break;
        default:
            return slot;
        }
        if (option_selectable(doc, slot)) return slot;
    }
    // Reached only when no slot is selectable; the rounds made by then end on the starting slot.
    return slot;
}

int option_start_slot(const document& doc)
{
    // Steps by two to stay on the even slots, which are the left column.
    for (int slot = 0; slot < option_slots; slot += 2)
        if (option_selectable(doc, slot)) return slot;
    return 0;
}

void draw_option_rows(screen& scr, const document& doc)
{
    scr.textattr(form_normal);
    for (int slot = 0; slot < option_slots; ++slot)
        if (!slot_empty(option_rows[slot])) option_rows[slot].render(scr, doc, slot);
}

void edit_option(editor& ed)
{
    // The cursor goes to the first row whose value an undo or redo changed.
    auto follow = [&ed](form_cursor& c, const radio_data& replaced) {
        for (int slot = 0; slot < option_slots; ++slot) {
            const option_field& item = option_fields[slot];
            // Slots without a field are skipped before the member pointer is used. The lowest
            // differing slot wins, so the left column comes before the right on the same line.
            if (item.field && replaced.option.*item.field != ed.doc.option_data.*item.field) {
                c.slot = slot;
                return;
            }
        }
    };
    const form_editor form{
        option_left, option_top, option_right, option_bottom,
        edit_option_title,
        &editor_key_bar,
        edit_option_topic,
        [&ed] { draw_option_rows(ed.scr, ed.doc); },
        [&ed](form_cursor& c, key k) { c.slot = option_move(ed.doc, c.slot, k); },
        nullptr,
        model_part::options,
        follow,
    };
    form_cursor cursor{option_rows.data(), option_start_slot(ed.doc)};
    run_form(ed, form, cursor);
}
