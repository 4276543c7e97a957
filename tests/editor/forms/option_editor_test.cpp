// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The option data editor on the headless screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "radio/model.h"
#include "forms/editors.h"
#include "support/headless.h"
#include "support/key_codes.h"
#include "document/document.h"

namespace {

using namespace test::key_codes;

// A row is one blank, a label padded to 20 characters and a value padded to 9, so the value begins
// 21 columns after the row does. A row at column 10 has its value at column 31.
int value_column(int slot) { return option_rows[slot].column + 21; }
int line_of(int slot) { return option_rows[slot].line; }

// Down presses from the starting row to slot.
void go_to(test::headless_screen& hs, int slot)
{
    // Asks option_move for the path instead of counting lines, so the number of Down keys fits the
    // model now set in the document. Set the model first. The slot must be one that Down can
    // reach, because the loop ends only there; the starting slot itself queues no key.
    for (int s = option_start_slot(test::ed().doc); s != slot; s = option_move(test::ed().doc, s, key::down)) hs.keys().key(down);
}

TEST(OptionEditor, WindowLayoutRz351)
{
    test::headless_screen hs;
    // No key that leaves the editor is queued, so run is expected to give false and the form is
    // still on the screen for the checks below. The test for Esc and F4 expects true instead.
    EXPECT_FALSE(hs.run([] { edit_option(test::ed()); }));
    EXPECT_EQ(test::text_at(8, 7, 3), "┌──");
    // The arguments are column, line and length. The corner and two dashes fill columns 8 to 10,
    // the 18 characters of the title fill 11 to 28, and the border goes on at 29.
    EXPECT_EQ(test::text_at(11, 7, 18), " Edit option data ");
    EXPECT_EQ(test::text_at(29, 7, 3), "───");
    EXPECT_EQ(test::text_at(73, 7, 1), "┐");
    EXPECT_EQ(test::text_at(8, 21, 1), "└");
    EXPECT_EQ(test::text_at(73, 21, 1), "┘");
    // Columns 8 to 73 make 66 cells, so this covers the whole top border, title included.
    EXPECT_EQ(test::attr_of(8, 7, 66), 0x70);
    // Every row is " %-20.20s%-9.9s" at column 10 or 42.
    EXPECT_EQ(test::text_at(10, 8, 30), " Lower PTT key:      Low PTT  ");
    EXPECT_EQ(test::text_at(42, 8, 30), " Scanning operation: Enable   ");
    EXPECT_EQ(test::text_at(10, 9, 30), " Tone burst:         Enable   ");
    // Slot 3 has no row, so the place beside "Tone burst:" must stay blank.
    EXPECT_EQ(test::text_at(42, 9, 30), std::string(30, ' '));
    EXPECT_EQ(test::text_at(42, 11, 30), " Batt low indicator: On       ");
    EXPECT_EQ(test::text_at(42, 12, 30), " KL/FL:              Normal   ");
    EXPECT_EQ(test::text_at(10, 15, 30), " Time out timer:     Off      ");
    EXPECT_EQ(test::text_at(42, 15, 30), " Tuning step:        5KHz     ");
    EXPECT_EQ(test::text_at(10, 16, 30), " TOT Penalty:        5sec     ");
    EXPECT_EQ(test::text_at(10, 18, 30), " DTMF 1st digit:     60ms     ");
    EXPECT_EQ(test::text_at(42, 19, 30), " TX RX Freq. range:  Expanded ");
    EXPECT_EQ(test::text_at(10, 20, 30), " DTMF burst delay:   0.4s     ");
    EXPECT_EQ(test::text_at(42, 20, 30), " Forced Conv.mode:   Normal   ");
    // The starting row stands out; the rest is in the box's colour.
    EXPECT_EQ(test::attr_of(10, 8, 30), 0x07);
    EXPECT_EQ(test::attr_of(42, 8, 30), 0x70);
    EXPECT_EQ(test::text_at(1, 25, 80),
              " F1/Help Info        F2/                 F3/                 F4/Return Editor   ");
}

TEST(OptionEditor, Rz350HidesItsFiveRows)
{
    test::headless_screen hs;
    // The model has to be set before the editor runs, since it decides both the starting row and
    // which values are shown as dashes.
    test::ed().doc.radio.model = radio_model::rz350;
    // A stored value other than zero shows that the dashes come from the model and not from an
    // empty field.
    test::ed().doc.option_data.dtmf_1st_digit = 2;
    EXPECT_FALSE(hs.run([] { edit_option(test::ed()); }));
    EXPECT_EQ(test::text_at(10, 8, 30), " Lower PTT key:      -------- ");
    EXPECT_EQ(test::text_at(10, 18, 30), " DTMF 1st digit:     -------- ");
    EXPECT_EQ(test::text_at(10, 19, 30), " DTMF TX interval:   -------- ");
    EXPECT_EQ(test::text_at(10, 20, 30), " DTMF burst delay:   -------- ");
    EXPECT_EQ(test::text_at(42, 20, 30), " Forced Conv.mode:   -------- ");
    EXPECT_EQ(test::attr_of(10, 9, 30), 0x07);  // "Tone burst:" is the first row
    EXPECT_EQ(test::attr_of(10, 8, 30), 0x70);
}

// One pass of the table test: setup prepares the record, keys are pressed on the row of slot, then
// field reads back the stored number and shown gives the text expected on screen, without its
// padding.
struct step_case {
    const char* name;
    int slot;
    std::function<void()> setup;
    std::vector<std::pair<uint16_t, bool>> keys;  // code, shift
    std::function<int()> field;
    int expected;
    const char* shown;
};

TEST(OptionEditor, SpaceAndShiftSpaceStepValues)
{
    // The lambdas below keep this reference while a new headless_screen is made for each row, so
    // the document must remain the same object throughout.
    auto& o = test::ed().doc.option_data;
    // The timer counts in units of 30 seconds, with 0 as Off. A stored 20 is first cut to its low
    // four bits, 20 & 15 = 4, so forward gives 5 (2m30sec) and backward gives 3 (1m30sec). Forced
    // Conv.mode goes 0, 2, 3, 1 when stepped forward three times; 0 and 1 step alike, and stepping
    // does not lead back to 0.
    const std::vector<step_case> rows = {
        {"timer 15 forward is Off", 14, [&] { o.time_out_timer = 15; }, {{space, false}},
         [&] { return o.time_out_timer; }, 0, "Off"},
        {"timer 0 backward is 15", 14, [] {}, {{space, true}}, [&] { return o.time_out_timer; }, 15,
         "7m30sec"},
        {"timer 20 forward masks to 5", 14, [&] { o.time_out_timer = 20; }, {{space, false}},
         [&] { return o.time_out_timer; }, 5, "2m30sec"},
        {"timer 20 backward masks to 3", 14, [&] { o.time_out_timer = 20; }, {{space, true}},
         [&] { return o.time_out_timer; }, 3, "1m30sec"},
        {"timer 1 by Enter is 1m00sec", 14, [&] { o.time_out_timer = 1; }, {{enter, false}},
         [&] { return o.time_out_timer; }, 2, "1m00sec"},
        {"penalty 0 backward", 16, [&] { o.tot_penalty = 0; }, {{space, true}},
         [&] { return o.tot_penalty; }, 15, "15sec"},
        {"kl_fl Error forward", 9, [&] { o.kl_fl = 3; }, {{space, false}}, [&] { return o.kl_fl; }, 0,
         "Normal"},
        {"kl_fl Error backward", 9, [&] { o.kl_fl = 3; }, {{space, true}}, [&] { return o.kl_fl; }, 2,
         "FL"},
        {"conv 0 forward", 25, [] {}, {{space, false}}, [&] { return o.forced_conv_mode; }, 2, "Trunk"},
        {"conv 1 forward", 25, [&] { o.forced_conv_mode = 1; }, {{space, false}},
         [&] { return o.forced_conv_mode; }, 2, "Trunk"},
        {"conv 0 backward", 25, [] {}, {{space, true}}, [&] { return o.forced_conv_mode; }, 3, "Conv."},
        {"conv 1 backward", 25, [&] { o.forced_conv_mode = 1; }, {{space, true}},
         [&] { return o.forced_conv_mode; }, 3, "Conv."},
        {"conv cycle", 25, [] {}, {{space, false}, {space, false}, {space, false}},
         [&] { return o.forced_conv_mode; }, 1, "Normal"},
        {"tuning 6 forward", 15, [&] { o.tuning_step = 6; }, {{space, false}},
         [&] { return o.tuning_step; }, 0, "5KHz"},
        {"tuning 0 backward", 15, [] {}, {{space, true}}, [&] { return o.tuning_step; }, 6, "30KHz"},
        {"tuning Enter", 15, [&] { o.tuning_step = 1; }, {{enter, false}},
         [&] { return o.tuning_step; }, 2, "12.5KHz"},
        {"dtmf 3 forward", 20, [&] { o.dtmf_1st_digit = 3; }, {{space, false}},
         [&] { return o.dtmf_1st_digit; }, 0, "60ms"},
        {"burst delay back from 0", 24, [&] { o.dtmf_burst_delay = 0; }, {{space, true}},
         [&] { return o.dtmf_burst_delay; }, 3, "1.0s"},
        {"shift+space toggles", 1, [] {}, {{space, true}}, [&] { return o.scanning_operation; }, 1,
         "Disable"},
        {"shift+enter toggles", 7, [] {}, {{enter, true}}, [&] { return o.batt_low_indicator; }, 0,
         "Off"},
        {"letter changes nothing", 14, [] {}, {{0x1E61, false}}, [&] { return o.time_out_timer; }, 0,
         "Off"},
        {"digit changes nothing", 15, [] {}, {{0x0B30, false}}, [&] { return o.tuning_step; }, 0,
         "5KHz"},
        {"tab changes nothing", 4, [] {}, {{code_of(key::tab), false}}, [&] { return o.auto_power_off; }, 0, "Off"},
        {"F2 changes nothing", 4, [] {}, {{code_of(key::f2), false}}, [&] { return o.auto_power_off; }, 0, "Off"},
    };
    for (const auto& r : rows) {
        // Each row needs default values again: "letter changes nothing" expects a timer of 0
        // without any setup, although an earlier row left it at 2. That is why the screen is made
        // inside the loop and setup comes after it.
        test::headless_screen hs;
        r.setup();
        // The whole key sequence is queued before run starts, first the way to the row and then
        // the keys under test.
        go_to(hs, r.slot);
        for (const auto& [code, shift] : r.keys) hs.keys().key(code, shift);
        EXPECT_FALSE(hs.run([] { edit_option(test::ed()); })) << r.name;
        EXPECT_EQ(r.field(), r.expected) << r.name;
        // The expected text is padded with blanks and cut to 9 characters, so "Off" is compared as
        // "Off" plus six blanks. Remains of a longer earlier value, such as "7m30sec", would make
        // this fail.
        EXPECT_EQ(test::text_at(value_column(r.slot), line_of(r.slot), 9),
                  (std::string(r.shown) + std::string(9, ' ')).substr(0, 9))
            << r.name;
        // Stepping a value must not move the cursor, so the row is still highlighted in its full
        // width.
        EXPECT_EQ(test::attr_of(option_rows[r.slot].column, line_of(r.slot), 30), 0x07) << r.name;
    }
}

TEST(OptionEditor, EscAndF4LeaveKeepingChangesAndRestoreTheBox)
{
    for (uint16_t leave : {esc, f4}) {
        test::headless_screen hs;
        // Space turns Lower PTT key from 0 to 1, Down goes to Tone burst, and Space does the same
        // there. Two changed rows show that leaving keeps more than the last edit.
        hs.keys().key(space).key(down).key(space).key(leave);
        EXPECT_TRUE(hs.run([] { edit_option(test::ed()); }));
        EXPECT_EQ(test::ed().doc.option_data.lower_ptt_key, 1);
        EXPECT_EQ(test::ed().doc.option_data.tone_burst, 1);
        EXPECT_EQ(test::line(8), std::string(80, ' '));
    }
}

TEST(OptionEditor, KeysTypedAheadAreKeptInOrder)
{
    test::headless_screen hs;
    // The order shows in the result: if Down were taken last, both spaces would toggle Lower PTT
    // key back to 0 and Tone burst would stay 0. Losing the keys typed ahead would also leave Tone
    // burst at 0.
    hs.keys().key(space).typeahead(down).typeahead(space);
    EXPECT_FALSE(hs.run([] { edit_option(test::ed()); }));
    EXPECT_EQ(test::ed().doc.option_data.lower_ptt_key, 1);
    EXPECT_EQ(test::ed().doc.option_data.tone_burst, 1);
}

TEST(OptionEditor, Rz350NeverChangesItsHiddenRows)
{
    test::headless_screen hs;
    test::ed().doc.radio.model = radio_model::rz350;
    // This must be a copy; a reference would change along with the document and the comparisons
    // would prove nothing.
    const option_record before = test::ed().doc.option_data;
    // Every key of every kind on every reachable row, twice round the form.
    for (int i = 0; i < 40; ++i) hs.keys().key(down).key(enter).key(space, true);
    // This model has 16 selectable rows, so 40 Down presses go round the form more than twice. On
    // each stop Enter steps forward and Shift+Space steps back.
    EXPECT_FALSE(hs.run([] { edit_option(test::ed()); }));
    // Only the five hidden fields are compared, because the visible rows may be edited.
    EXPECT_EQ(test::ed().doc.option_data.lower_ptt_key, before.lower_ptt_key);
    EXPECT_EQ(test::ed().doc.option_data.dtmf_1st_digit, before.dtmf_1st_digit);
    EXPECT_EQ(test::ed().doc.option_data.dtmf_tx_interval, before.dtmf_tx_interval);
    EXPECT_EQ(test::ed().doc.option_data.dtmf_burst_delay, before.dtmf_burst_delay);
    EXPECT_EQ(test::ed().doc.option_data.forced_conv_mode, before.forced_conv_mode);
}

TEST(OptionEditor, DrawOptionRowsAloneShowsTheRows)
{
    test::headless_screen hs;
    test::ed().doc.option_data.time_out_timer = 20;
    draw_option_rows(test::scr(), test::ed().doc);
    // Drawing does not cut the value to four bits as stepping does: 20 units of 30 seconds are
    // shown as 10m00sec.
    EXPECT_EQ(test::text_at(10, 15, 30), " Time out timer:     10m00sec ");
    // Without the editor there is no current row, so even this one has the plain colour.
    EXPECT_EQ(test::attr_of(10, 15, 30), 0x70);
    EXPECT_EQ(test::text_at(42, 9, 30), std::string(30, ' '));  // the empty slot is never drawn
    // A drawn row of blanks would have the same text, so the attribute is what tells that nothing
    // was written here.
    EXPECT_EQ(test::attr_of(42, 9, 30), 0x07);
}

}  // namespace
