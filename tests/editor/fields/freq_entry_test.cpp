// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <string>

#include "fields/freq_entry.h"
#include "terminal/keycodes.h"
#include "radio/model.h"
#include "support/headless.h"
#include "support/key_codes.h"
#include "ui/toolkit.h"
#include "document/document.h"

namespace {

using namespace test::key_codes;

// One entry from the opening key to the end. In the rows that are not accepted, expected equals
// start, because a cancelled entry must leave the caller's value alone.
struct entry_case {
    const char* name;
    int32_t start;         // the value the field opens with
    char first;            // the key that opened it ('\r' for Enter)
    std::string typed;     // further keys: characters, '\b' Backspace, '\r' Enter
    bool accepted;
    int32_t expected;      // value afterwards
};

// Left and F4 have no character of their own, so '<' and '!' stand for them in the tables and
// cannot be used there as typed characters.
uint16_t code_for(char c)
{
    switch (c) {
    case '<': return left;
    case '!': return f4;
    default: return host::bios_code_for_char(static_cast<uint8_t>(c));
    }
}

TEST(FreqEntry, KeySequencesGiveValues)
{
    // Digits fill the field from the left and missing ones count as zero: "1" gives 100 MHz,
    // "1465250" gives 146.5250 MHz. A point after one or two digits makes them the end of the old
    // megahertz, so "47." over 145 gives 147. Past seven digits the oldest ones fall out:
    // "14501250" becomes 450.1250, and "145012501" becomes 501.2501. A point after more than three
    // digits keeps the last three, so "146.52." becomes 652.
    const entry_case cases[] = {
        {"three digits then Enter", 145000000, '1', "46\r", true, 146000000},
        {"one digit then Enter", 145000000, '1', "\r", true, 100000000},
        {"full entry", 145000000, '1', "46.52\r", true, 146520000},
        {"seven digits no point", 145000000, '1', "465250\r", true, 146525000},
        {"point keeps old leading MHz digits", 145000000, '6', ".\r", true, 146000000},
        {"point first keeps MHz, decimals typed", 145000000, '.', "5\r", true, 145500000},
        {"point first then Enter keeps MHz", 145012500, '.', "\r", true, 145000000},
        {"eighth digit scrolls across the point", 0, '1', "4501250\r", true, 450125000},
        {"ninth digit scrolls again", 0, '1', "45012501\r", true, 501250100},
        {"two digits then point take the units end", 145000000, '4', "7.1\r", true, 147100000},
        {"four digits then point: last three", 145000000, '1', "234.\r", true, 234000000},
        {"second point takes the last digits typed", 145000000, '1', "46.52.7\r", true,
         652700000},
        {"backspace blanks the first digit, second cancels", 145000000, '1', "\b\b", false,
         145000000},
        {"backspace then retype", 145000000, '1', "\b2\r", true, 200000000},
        {"backspace over the point", 145000000, '1', "46.5\b\b7.\r", true, 147000000},
        {"Enter first then Enter cancels", 145000000, '\r', "\r", false, 145000000},
        {"Enter first then digits", 145000000, '\r', "1\r", true, 100000000},
        {"Esc cancels", 145000000, '1', "46\x1b", false, 145000000},
        {"F4 cancels", 145000000, '1', "46!", false, 145000000},
        {"other keys are ignored", 145000000, '1', "<a4-6\r", true, 146000000},
        {"largest value", 0, '9', "9999999\r", true, 999999900},
    };
    for (const entry_case& c : cases) {
        test::headless_screen hs;
        for (char k : c.typed) hs.keys().key(code_for(k));
        int32_t value = c.start;
        bool result = false;
        const key first = static_cast<key>(code_for(c.first));
        const bool returned =
            hs.run([&] { result = freq_entry(test::scr(), test::ed().help, "edit_rxfreq", value, 6, 7, first); });
        // False would mean that the field had used up its keys without closing, and the value
        // would say nothing about the entry.
        ASSERT_TRUE(returned) << c.name << ": still waiting for a key";
        EXPECT_EQ(result, c.accepted) << c.name;
        EXPECT_EQ(value, c.expected) << c.name;
    }
}

TEST(FreqEntry, FieldShowsTypedDigitsAndCancelKeyBar)
{
    struct show_case {
        const char* name;
        int32_t start;
        char first;
        std::string typed;
        const char* field;
        int cursor_x;
    };
    // The field starts in column 6: megahertz in 6 to 8, the point in 9, decimals in 10 to 13.
    // After "146" the cursor therefore stands in 10, and a full field keeps it in 13.
    const show_case cases[] = {
        {"first digit", 145000000, '1', "", "1  .    ", 7},
        {"point first", 145000000, '.', "", "145.    ", 10},
        {"three digits step over the point", 145000000, '1', "46", "146.    ", 10},
        {"full field keeps cursor on the last place", 0, '1', "4501250", "450.1250", 13},
        {"point rebuilds the megahertz", 145000000, '7', ".", "147.    ", 10},
        {"Enter opens empty", 145000000, '\r', "", "   .    ", 6},
    };
    for (const show_case& c : cases) {
        test::headless_screen hs;
        for (char k : c.typed) hs.keys().key(code_for(k));
        int32_t value = c.start;
        const key first = static_cast<key>(code_for(c.first));
        const bool returned = hs.run([&] { freq_entry(test::scr(), test::ed().help, "edit_rxfreq", value, 6, 9, first); });
        // No row ends the entry, so the run has to stop with the field still open; that is what
        // leaves it on the screen for the checks below.
        ASSERT_FALSE(returned) << c.name;
        EXPECT_EQ(test::text_at(6, 9, 8), c.field) << c.name;
        EXPECT_EQ(test::attr_of(6, 9, 8), 0x07) << c.name;
        EXPECT_EQ(test::scr().cursor_column(), c.cursor_x) << c.name;
        EXPECT_EQ(test::scr().cursor_line(), 9) << c.name;
        EXPECT_EQ(cursor_type(test::scr()), con::cursor_shape::underline) << c.name;
        EXPECT_EQ(test::text_at(2, 25, 18), "F1/Help Info      ") << c.name;
        EXPECT_EQ(test::text_at(62, 25, 18), "F4/Cancel         ") << c.name;
    }
}

TEST(FreqEntry, PastedDigitsArrive)
{
    test::headless_screen hs;
    // The opening "1" is handed over as the first key and the paste supplies the rest, which
    // together make 146.52.
    hs.keys().paste("46.52").key(enter);
    int32_t value = 130000000;
    bool result = false;
    const key first = static_cast<key>(code_for('1'));
    ASSERT_TRUE(hs.run([&] { result = freq_entry(test::scr(), test::ed().help, "edit_rxfreq", value, 6, 7, first); }));
    EXPECT_TRUE(result);
    EXPECT_EQ(value, 146520000);
}

TEST(SnapToRaster, PutsFrequenciesOnTheStepRaster)
{
    struct snap_case {
        const char* name;
        int step;  // index into the tuning step table
        int32_t in;
        int32_t out;
    };
    // Steps 5, 10 and 30 kHz round to multiples of 5 kHz, steps 12.5 and 25 kHz to multiples of
    // 12.5 kHz. A frequency already on either raster stays, whatever the step. Otherwise the
    // nearest multiple wins and an exact half goes up: 145.00625 lies midway between 145.0000 and
    // 145.0125 and becomes 145.0125, while 145.0062 becomes 145.0000.
    const snap_case cases[] = {
        {"5 kHz step rounds down to 5 kHz", 0, 145012000, 145010000},
        {"12.5 kHz step rounds to 12.5 kHz", 2, 145012000, 145012500},
        {"25 kHz step uses 12.5 kHz", 5, 145012000, 145012500},
        {"on 12.5 kHz raster unchanged at 5 kHz step", 0, 145012500, 145012500},
        {"on 5 kHz raster unchanged at 12.5 kHz step", 2, 145015000, 145015000},
        {"exact half goes up at 10 kHz step", 1, 145002500, 145005000},
        {"just below half goes down", 1, 145002400, 145000000},
        {"12.5 kHz exact half goes up", 2, 145006250, 145012500},
        {"12.5 kHz below half goes down", 2, 145006200, 145000000},
        {"174.0025 at 5 kHz goes to 174.0050", 0, 174002500, 174005000},
        {"174.0025 at 12.5 kHz goes to 174.0000", 2, 174002500, 174000000},
        {"30 kHz step uses 5 kHz", 6, 145001000, 145000000},
        {"zero", 0, 0, 0},
    };
    for (const snap_case& c : cases) {
        EXPECT_EQ(snap_to_raster(c.in, static_cast<uint8_t>(c.step)), c.out) << c.name;
    }
}

}  // namespace
