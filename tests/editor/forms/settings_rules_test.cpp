// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The rules behind the settings forms: how choice values step and how the
// cursor moves over the option and factory tables.
#include <gtest/gtest.h>

#include <vector>

#include "radio/model.h"
#include "forms/editors.h"
#include "fields/form_engine.h"
#include "support/headless.h"
#include "document/document.h"

namespace {

// Forward goes 0 or 1 to 2, 2 to 3, and 3 to 1; backward goes 0 or 1 to 3, 3 to 2, and 2 to 1. A
// stored 0 thus steps as 1 does, and neither direction gives 0 as a result.
uint8_t conv_mode_rule(uint8_t value, bool backward)
{
    // The rule of "Forced Conv.mode:", restated here so that the engine's
    // special hook is tested apart from the editor.
    if (backward) return value < 2 ? 3 : value - 1;
    // Only 2 reaches the last branch, as smaller values and those from 3 up are taken before it.
    return value < 2 ? 2 : (value >= 3 ? 1 : value + 1);
}

struct step_case {
    const char* name;
    step_rule rule;
    uint8_t value;
    bool backward;
    uint8_t expected;
};

TEST(StepChoice, WrapRules)
{
    // The number after zero_to_n is the highest value allowed, itself included: upto2 has the
    // three values 0, 1 and 2. The special rule takes its steps from the function passed as its
    // third member.
    const step_rule toggle{step_rule::toggle}, mod16{step_rule::mod_16}, mod4{step_rule::mod_4};
    const step_rule upto2{step_rule::zero_to_n, 2}, upto6{step_rule::zero_to_n, 6};
    const step_rule special{step_rule::special, 0, conv_mode_rule};
    // Values outside the range are treated differently by each rule. mod_16 masks first, so 20
    // counts as 4 and gives 5 or 3, while zero_to_n sends 3 in a range of 0 to 2 straight to an
    // end: 0 forward, 2 backward.
    const std::vector<step_case> rows = {
        {"toggle 0 forward", toggle, 0, false, 1},
        {"toggle 1 forward", toggle, 1, false, 0},
        {"toggle ignores shift", toggle, 0, true, 1},
        {"toggle 1 backward", toggle, 1, true, 0},
        {"mod 16 top wraps to 0", mod16, 15, false, 0},
        {"mod 16 back from 0 to 15", mod16, 0, true, 15},
        {"mod 16 masks 20 forward", mod16, 20, false, 5},
        {"mod 16 masks 20 backward", mod16, 20, true, 3},
        {"mod 16 middle", mod16, 7, false, 8},
        {"mod 4 top wraps", mod4, 3, false, 0},
        {"mod 4 back from 0", mod4, 0, true, 3},
        {"0..2 forward from 3 gives 0", upto2, 3, false, 0},
        {"0..2 backward from 3 gives 2", upto2, 3, true, 2},
        {"0..2 forward past 2", upto2, 2, false, 0},
        {"0..2 back from 0 gives 2", upto2, 0, true, 2},
        {"0..2 back from 2", upto2, 2, true, 1},
        {"0..6 forward past 6", upto6, 6, false, 0},
        {"0..6 back from 0", upto6, 0, true, 6},
        {"special 0 forward", special, 0, false, 2},
        {"special 1 forward", special, 1, false, 2},
        {"special 3 forward wraps to 1", special, 3, false, 1},
        {"special 0 backward", special, 0, true, 3},
        {"special 2 backward", special, 2, true, 1},
    };
    for (const auto& r : rows)
        EXPECT_EQ(stepped_value(r.value, r.rule, r.backward), r.expected) << r.name;
}

TEST(StepChoice, ActsOnSpaceAndEnterOnly)
{
    const step_rule mod16{step_rule::mod_16};
    // The two casts stand for a letter and a digit key, which have no name in the key enum used
    // here.
    const std::vector<std::pair<key, bool>> rows = {
        {key::space, true}, {key::enter, true}, {static_cast<key>(0x1E61), false},
        {key::tab, false},  {key::f2, false},   {static_cast<key>(0x0B30), false},
    };
    for (const auto& [k, steps] : rows) {
        uint8_t value = 4;
        // The return value says whether the key was used for a step, and the value itself is
        // changed through the reference. Both are checked, so a key that is refused must also
        // leave the 4 alone.
        EXPECT_EQ(step_choice(test::scr(), k, value, mod16), steps) << std::hex << code_of(k);
        EXPECT_EQ(value, steps ? 5 : 4) << std::hex << code_of(k);
    }
}

struct move_case {
    const char* name;
    // Any value but 0 selects the rz350.
    int model;  // model_350
    int from;
    key k;
    int to;
};

TEST(OptionMovement, BothModels)
{
    // Left and Right go through the slots by number, while Up and Down follow one screen column
    // and then pass to the other: Down from 24 gives 1, and from 25 gives 0. Slots that are empty
    // or hidden on the model are passed over, so on the rz350 Left from 1 skips 0, 25 and 24 and
    // stops at 23.
    const std::vector<move_case> rows = {
        {"351 up from Lower PTT key to Forced Conv.mode", 0, 0, key::up, 25},
        {"351 left from Lower PTT key to Forced Conv.mode", 0, 0, key::left, 25},
        {"351 down from Forced Conv.mode to Lower PTT key", 0, 25, key::down, 0},
        {"351 down from DTMF burst delay to Scanning operation", 0, 24, key::down, 1},
        {"351 up from Scanning operation to DTMF burst delay", 0, 1, key::up, 24},
        {"351 right from Lower PTT key", 0, 0, key::right, 1},
        {"351 right from Tone burst skips empty slot 3", 0, 2, key::right, 4},
        {"351 right from Forced Conv.mode wraps to 0", 0, 25, key::right, 0},
        {"351 down over the empty line 14", 0, 10, key::down, 14},
        {"351 down from Ch Data Overwrite", 0, 17, key::down, 21},
        {"351 down from TOT Penalty to DTMF 1st digit", 0, 16, key::down, 20},
        {"350 up from Tone burst to TX RX Freq. range", 1, 2, key::up, 23},
        {"350 down from TOT Penalty to Scanning operation", 1, 16, key::down, 1},
        {"350 right from Ch Data Overwrite to RX Freq. range", 1, 17, key::right, 21},
        {"350 down from Ch Data Overwrite", 1, 17, key::down, 21},
        {"350 down from TX RX Freq. range to Tone burst", 1, 23, key::down, 2},
        {"350 left from Tone burst to Scanning operation", 1, 2, key::left, 1},
        {"350 left from Scanning operation to TX RX Freq. range", 1, 1, key::left, 23},
        {"350 left from RX Freq. range skips DTMF 1st digit", 1, 21, key::left, 17},
    };
    for (const auto& r : rows) {
        // The new editor has to come before the model is set, or the setting would be lost with
        // the old state.
        test::fresh_editor();
        test::ed().doc.radio.model = r.model ? radio_model::rz350 : radio_model::rz351;
        EXPECT_EQ(option_move(test::ed().doc, r.from, r.k), r.to) << r.name;
    }
    // The last row leaves the shared editor set to rz350; this keeps that from reaching later
    // tests.
    test::fresh_editor();
}

TEST(OptionMovement, DownVisitsEverySelectableRowOnce)
{
    for (int model : {0, 1}) {
        test::fresh_editor();
        test::ed().doc.radio.model = model ? radio_model::rz350 : radio_model::rz351;
        const int start = option_start_slot(test::ed().doc);
        // Slot 0 is hidden on the rz350, so the form starts at slot 2 there.
        EXPECT_EQ(start, model ? 2 : 0);
        std::vector<int> seen;
        int slot = start;
        // The slot equals start at first, so the end condition can only be tested after a move.
        // The limit of 40 stops the loop if the path never returns to its start.
        do {
            seen.push_back(slot);
            const int next = option_move(test::ed().doc, slot, key::down);
            EXPECT_EQ(option_move(test::ed().doc, next, key::up), slot) << "up reverses down at " << next;
            slot = next;
        } while (slot != start && seen.size() < 40);
        // The rz351 has 21 selectable rows; the rz350 hides five of them, which leaves 16.
        EXPECT_EQ(seen.size(), model ? 16u : 21u) << "model_350 " << model;
    }
    test::fresh_editor();
}

TEST(FactoryMovement, UpAndDownWrapOverEmptySlots)
{
    struct row {
        const char* name;
        // Pointing at the table lets one list of cases cover both the factory and the alignment
        // rows.
        const std::array<form_row, factory_slots>* rows;
        int from;
        key k;
        int to;
    };
    // Slot 17 is the last, so Up from 0 and Down from 17 wrap. The factory table has gaps, so Down
    // from 4 gives 6, but the same key in the alignment table gives 5.
    const std::vector<row> rows = {
        {"up from Model No. to Heterodyne", &factory_rows, 0, key::up, 17},
        {"down from Heterodyne to Model No.", &factory_rows, 17, key::down, 0},
        {"down from Rated TX power passes slot 5", &factory_rows, 4, key::down, 6},
        {"up from range1 mine passes slot 5", &factory_rows, 6, key::up, 4},
        {"down from range3 max passes slot 14", &factory_rows, 13, key::down, 15},
        {"alignment up from Ref Freq to VCO shift", &alignment_rows, 0, key::up, 17},
        {"alignment down from VCO shift", &alignment_rows, 17, key::down, 0},
        {"alignment down", &alignment_rows, 4, key::down, 5},
    };
    for (const auto& r : rows) EXPECT_EQ(factory_move(*r.rows, r.from, r.k), r.to) << r.name;
}

TEST(FactoryRows, EmptySlotsAndPlaces)
{
    for (int slot = 0; slot < factory_slots; ++slot) {
        // The empty factory slots stand three apart, and the alignment table has none.
        const bool empty = slot == 5 || slot == 8 || slot == 11 || slot == 14;
        EXPECT_EQ(slot_empty(factory_rows[slot]), empty) << slot;
        EXPECT_FALSE(slot_empty(alignment_rows[slot])) << slot;
        EXPECT_EQ(factory_rows[slot].line, 5 + slot);
        EXPECT_EQ(factory_rows[slot].column, 42);
        EXPECT_EQ(alignment_rows[slot].column, 10);
        // No factory row depends on the model, which fits factory_move taking a table and no
        // document.
        EXPECT_EQ(factory_rows[slot].rz351_only, 0);
    }
}

}  // namespace
