// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "radio/model.h"
#include "support/editor_driver.h"
#include "document/document.h"

namespace {

// Where tone i stands in the list.
int list_x(int i) { return 26 + (i % 5) * 7; }
int list_y(int i) { return 8 + i / 5; }

// The tone the list's cursor is on: the only entry drawn normal.
int list_cursor()
{
    // The failure results are all negative, so none can equal an expected tone: -1 for no cursor,
    // -2 for two, -3 for an entry drawn in neither of the two attributes.
    int found = -1;
    for (int i = 0; i < ctcss_tone_count; ++i) {
        const int a = test::attr_of(list_x(i), list_y(i), 5);
        if (a == 0x07) {
            if (found >= 0) return -2;  // two cursors
            found = i;
        } else if (a != 0x70) {
            return -3;
        }
    }
    return found;
}

TEST(ToneList, OpensWithEveryToneAndPreviewsTheCursor)
{
    test::headless_screen hs;
    test::ed().doc.ch_table[0].decoder_tone = 3;
    test::script(hs, "\r");
    main_loop_state s = test::cursor_on(0, decoder_col);
    ASSERT_FALSE(hs.run([&] { test::main_loop(s); }));

    EXPECT_EQ(test::text_at(27, 7, 19), " Select CTCSS Tone ");
    EXPECT_EQ(test::text_at(24, 7, 1), "┌");
    EXPECT_EQ(test::text_at(60, 18, 1), "┘");
    // The 50 standard CTCSS tones, five to a line.
    const char* const lines[] = {
        " 67.0   69.3   71.9   74.4   77.0",
        " 79.7   82.5   85.4   88.5   91.5",
        " 94.8   97.4  100.0  103.5  107.2",
        "110.9  114.8  118.8  123.0  127.3",
        "131.8  136.5  141.3  146.2  151.4",
        "156.7  159.8  162.2  165.5  167.9",
        "171.3  173.8  177.3  179.9  183.5",
        "186.2  189.9  192.8  196.6  199.5",
        "203.5  206.5  210.7  218.1  225.7",
        "229.1  233.6  241.8  250.3  254.1",
    };
    // Five entries of 5 columns with 2 between them make 5 * 5 + 4 * 2 = 33 columns.
    for (int y = 0; y < 10; ++y) EXPECT_EQ(test::text_at(26, 8 + y, 33), lines[y]) << "line " << 8 + y;
    EXPECT_EQ(list_cursor(), 3);
    EXPECT_EQ(test::text_at(16, 7, 5), " 74.4") << "the cell previews the tone";
    EXPECT_EQ(test::attr_of(16, 7, 5), 0x70);
    EXPECT_EQ(test::text_at(62, 25, 18), "F4/Cancel         ");
}

TEST(ToneList, CursorMovesAndWraps)
{
    // The list wraps as one run of 50 tones, not within a line or column of the window. Down adds
    // 5 and Right adds 1, modulo 50: from 49, Down gives 54 - 50 = 4 and Right gives 0. Up from 0
    // gives 50 - 5 = 45.
    struct move_case {
        const char* name;
        int start;
        const char* keys;
        int expected;
        const char* preview;
    };
    const move_case cases[] = {
        {"Down from 254.1 to 77.0", 49, "D", 4, " 77.0"},
        {"Up from 67.0 to 229.1", 0, "U", 45, "229.1"},
        {"Down within a list column", 2, "D", 7, " 85.4"},
        {"Up within a list column", 12, "U", 7, " 85.4"},
        {"Down from the bottom of the first column", 45, "D", 0, " 67.0"},
        {"Right from the last tone to the first", 49, "R", 0, " 67.0"},
        {"Left from the first tone to the last", 0, "L", 49, "254.1"},
        {"Right moves along the line and on to the next", 4, "R", 5, " 79.7"},
        {"other keys are ignored", 10, "x5 ", 10, " 94.8"},
    };
    for (const move_case& c : cases) {
        test::headless_screen hs;
        test::ed().doc.ch_table[0].decoder_tone = static_cast<uint8_t>(c.start);
        test::script(hs, "\r");
        // Added behind the Enter that opens the list, so these keys go to the list and not to the
        // table.
        test::script(hs, c.keys);
        main_loop_state s = test::cursor_on(0, decoder_col);
        ASSERT_FALSE(hs.run([&] { test::main_loop(s); })) << c.name;
        EXPECT_EQ(list_cursor(), c.expected) << c.name;
        EXPECT_EQ(test::text_at(16, 7, 5), c.preview) << c.name << ": preview";
    }
}

TEST(ToneList, TypedToneOpensTheListWhereItMatches)
{
    // The digits fill the field from the left with one place after the point, and Enter opens the
    // list on the nearest tone: 101.0 is 1.0 from 100.0 but 2.5 from 103.5. With 12345 the first
    // digit drops out, leaving 234.5, which is nearest to 233.6, tone 46. A lone 9 leaves the
    // cursor on the current tone.
    struct typed_case {
        const char* name;
        const char* keys;
        int current;
        int expected;
    };
    const typed_case cases[] = {
        {"1010 opens on 100.0", "1010\r", 30, 12},
        {"9 opens on the current tone", "9\r", 30, 30},
        {"shortened entry: 15 gives 150.0, near 151.4", "15\r", 0, 24},
        {"a fifth digit shifts across the point: 234.5", "12345\r", 0, 46},
    };
    for (const typed_case& c : cases) {
        test::headless_screen hs;
        test::ed().doc.ch_table[0].decoder_tone = static_cast<uint8_t>(c.current);
        test::script(hs, c.keys);
        main_loop_state s = test::cursor_on(0, decoder_col);
        ASSERT_FALSE(hs.run([&] { test::main_loop(s); })) << c.name;
        EXPECT_EQ(test::text_at(27, 7, 19), " Select CTCSS Tone ") << c.name;
        EXPECT_EQ(list_cursor(), c.expected) << c.name;
    }
}

TEST(ToneList, TypedFieldShowsAtTheCell)
{
    test::headless_screen hs;
    // Without an Enter the field stays open, so its text and cursor can be checked before a list
    // appears.
    test::script(hs, "11");
    main_loop_state s = test::cursor_on(0, encoder_col);
    ASSERT_FALSE(hs.run([&] { test::main_loop(s); }));
    EXPECT_EQ(test::text_at(63, 7, 5), "11 . ");
    EXPECT_EQ(test::attr_of(63, 7, 5), 0x07);
    // The third column of the field that starts at 63, where the next digit goes.
    EXPECT_EQ(test::scr().cursor_column(), 65);
}

TEST(ToneList, ClosingPutsTheTableBack)
{
    // The three ways out of the list: Esc, F4 (written as !) and Enter, which chooses.
    for (const char* keys : {"\rDD\x1b", "\rDD!", "\rD\r"}) {
        test::headless_screen hs;
        // Fills all 17 table lines, 7 to 23, so that whatever the list covers has text to be put
        // back.
        for (int r = 0; r < 17; ++r) test::ed().doc.ch_table[r].blank = 0;
        main_loop_state s = test::cursor_on(0, encoder_col);
        test::draw_main_screen(s);
        std::vector<std::string> before;
        for (int y = 7; y <= 23; ++y) before.push_back(test::line(y));

        test::script(hs, keys);
        hs.run([&] { test::main_loop(s); });
        for (int y = 8; y <= 23; ++y)
            EXPECT_EQ(test::line(y), before[y - 7]) << keys << ": line " << y;
        // The key bar must be the table's again, not the list's with F4/Cancel.
        EXPECT_EQ(test::text_at(2, 25, 18), "F1/Help Info(H)   ") << keys;
    }
}

}  // namespace
