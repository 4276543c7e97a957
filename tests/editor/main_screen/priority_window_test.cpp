// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_screen/priority_choice.h"
#include "radio/model.h"
#include "support/editor_driver.h"
#include "document/document.h"

namespace {

// Sets the receive and transmit frequency alike and clears blank, which makes the row a candidate
// for the window. The frequency is in Hz: 145500000 is listed as 145.5000.
void use(int row, int32_t f)
{
    test::ed().doc.ch_table[row].blank = 0;
    test::ed().doc.ch_table[row].rxfreq = test::ed().doc.ch_table[row].txfreq = f;
}

// Rows 0 to n - 1 in use, row i at 140 + i MHz: with CAL and VFO, n + 2
// candidates.
void use_rows(int n)
{
    for (int i = 0; i < n; ++i) use(i, 140000000 + i * 1000000);
}

// The window's four entry lines, and which one is drawn normal.
struct window_view {
    std::vector<std::string> entries;
    // Stays -1 when no entry line is drawn normal, so a window without a cursor fails every
    // comparison with an expected line.
    int cursor = -1;
};

window_view view(int top_line)
{
    window_view v;
    for (int i = 0; i < 4; ++i) {
        v.entries.push_back(test::text_at(53, top_line + 1 + i, 14));
        if (test::attr_of(53, top_line + 1 + i, 14) == 0x07) v.cursor = i;
    }
    return v;
}

// Builds the text a row should have in the window, from the frequency now in the document, so the
// table must be set up before the call. 145500000 splits into 145 and 500000 / 100 = 5000, giving
// "145.5000". Both the name and the number forms come to 14 characters, the width that view()
// reads.
std::string entry(int row)
{
    char text[32];
    const int32_t f = test::ed().doc.ch_table[row].rxfreq;
    if (row == cal_row)
        std::snprintf(text, sizeof text, "CAL: %03d.%04d ", f / 1000000, f % 1000000 / 100);
    else if (row == vfo_row)
        std::snprintf(text, sizeof text, "VFO: %03d.%04d ", f / 1000000, f % 1000000 / 100);
    else
        std::snprintf(text, sizeof text, " %02d: %03d.%04d ", row, f / 1000000, f % 1000000 / 100);
    return text;
}

// What view() reads from a line with no candidate, when fewer than four exist.
const std::string empty_entry(14, ' ');

TEST(PriorityWindow, ListsOnlyRowsInUse)
{
    test::headless_screen hs;
    use(3, 145500000);
    test::ed().doc.ch_table[cal_row].rxfreq = 146000000;
    test::ed().doc.ch_table[0].prich_ch = 3;
    test::script(hs, "\r");
    main_loop_state s = test::cursor_on(0, prich_col);
    // The script opens the window but has no key that closes it, so run gives false and the window
    // is still on the screen for the checks below. Tests whose keys finish the window expect true
    // instead.
    ASSERT_FALSE(hs.run([&] { test::main_loop(s); }));

    EXPECT_EQ(test::text_at(54, 7, 9), "Select ch");
    EXPECT_EQ(test::text_at(52, 7, 1), "┌");
    EXPECT_EQ(test::text_at(67, 12, 1), "┘");
    const window_view v = view(7);
    // Candidates 00, 03, CAL, VFO: the window backs off to show all four,
    // the cursor staying on the current 03.
    EXPECT_EQ(v.entries, (std::vector<std::string>{" 00: 130.0000 ", " 03: 145.5000 ",
                                                   "CAL: 146.0000 ", "VFO: 130.0000 "}));
    EXPECT_EQ(v.cursor, 1);
    EXPECT_EQ(test::text_at(47, 7, 3), "03 ") << "the cell previews the choice";
    EXPECT_EQ(test::attr_of(47, 7, 3), 0x70);
    EXPECT_EQ(test::text_at(62, 25, 18), "F4/Cancel         ");
}

TEST(PriorityWindow, StartsOnTheCurrentChoiceAndBacksOffNearTheEnd)
{
    struct start_case {
        const char* name;
        int rows_in_use;
        int current;
        std::vector<int> shown;  // rows on the four lines; -1 for none
        int cursor;
    };
    const start_case cases[] = {
        {"VFO with three candidates", 1, vfo_row, {0, cal_row, vfo_row, -1}, 2},
        {"VFO at the end of a long list", 21, vfo_row, {19, 20, cal_row, vfo_row}, 3},
        {"CAL near the end", 21, cal_row, {19, 20, cal_row, vfo_row}, 2},
        {"a channel in the middle", 21, 10, {10, 11, 12, 13}, 0},
        {"a channel two from the end of the channels", 21, 19, {19, 20, cal_row, vfo_row}, 0},
        {"current row not in use: first candidate", 5, 30, {0, 1, 2, 3}, 0},
    };
    for (const start_case& c : cases) {
        test::headless_screen hs;
        use_rows(c.rows_in_use);
        test::ed().doc.ch_table[0].prich_ch = static_cast<uint8_t>(c.current);
        main_loop_state s = test::cursor_on(0, prich_col);
        test::draw_main_screen(s);
        // No keys are scripted, so the window is seen just as it opens.
        ASSERT_FALSE(hs.run([] { select_priority_ch(test::ed(), 0, 0); })) << c.name;
        std::vector<std::string> expected;
        for (int row : c.shown) expected.push_back(row < 0 ? empty_entry : entry(row));
        const window_view v = view(7);
        EXPECT_EQ(v.entries, expected) << c.name;
        EXPECT_EQ(v.cursor, c.cursor) << c.name;
    }
}

TEST(PriorityWindow, ScrollsAndPages)
{
    struct move_case {
        const char* name;
        int current;
        const char* keys;
        int first_shown;  // row on the first line
        int cursor;
    };
    // Rows 0 to 20 in use: candidates 0..20, CAL, VFO (23 of them).
    const move_case cases[] = {
        {"Down moves the cursor", 0, "DD", 0, 2},
        {"Down past the last line scrolls", 0, "DDDD", 1, 3},
        {"Down at the last candidate does nothing", vfo_row, "D", 19, 3},
        {"Up moves the cursor", cal_row, "U", 19, 1},
        {"Up at the top line scrolls back", 10, "U", 9, 0},
        {"Up at the first candidate does nothing", 0, "U", 0, 0},
        {"PgDn pages by four", 0, "N", 4, 0},
        {"PgDn keeps the cursor line", 0, "DN", 4, 1},
        {"PgDn with a full page left pages by four", 15, "N", 19, 0},
        {"PgDn near the end lands on the last candidate", 16, "N", 19, 3},
        {"PgUp pages back by four", 10, "P", 6, 0},
        {"PgUp at the start goes to the first candidate", 2, "DP", 0, 0},
        {"other keys are ignored", 5, "x7 L", 5, 0},
    };
    for (const move_case& c : cases) {
        test::headless_screen hs;
        use_rows(21);
        test::ed().doc.ch_table[0].prich_ch = static_cast<uint8_t>(c.current);
        main_loop_state s = test::cursor_on(0, prich_col);
        test::draw_main_screen(s);
        test::script(hs, c.keys);
        ASSERT_FALSE(hs.run([] { select_priority_ch(test::ed(), 0, 0); })) << c.name;
        const window_view v = view(7);
        // The first line is enough to fix the scroll position, since rows 0 to 20 are all in use
        // and follow one another without gaps.
        EXPECT_EQ(v.entries[0], entry(c.first_shown)) << c.name;
        EXPECT_EQ(v.cursor, c.cursor) << c.name;
    }
}

TEST(PriorityWindow, ResultAndPlacement)
{
    struct result_case {
        const char* name;
        int row;  // the row edited
        const char* keys;
        std::optional<int> expected;  // none: cancelled
    };
    // Each script ends with a key that closes the window; the ! stands for F4. In the VFO case
    // four PgDn bring the top to 4, 8, 12 and 16, and the fifth, with no full page left, lands on
    // the last candidate.
    const result_case cases[] = {
        {"Enter chooses", 0, "D\r", 1},
        {"Esc cancels", 0, "D\x1b", std::nullopt},
        {"F4 cancels", 0, "D!", std::nullopt},
        {"PgDn to the end chooses VFO", 0, "NNNNN\r", vfo_row},
        {"row on window line 16", 16, "D\r", 1},
    };
    for (const result_case& c : cases) {
        test::headless_screen hs;
        use_rows(21);
        test::ed().doc.ch_table[c.row].prich_ch = 0;
        main_loop_state s = test::cursor_on(c.row, prich_col);
        test::draw_main_screen(s);
        test::script(hs, c.keys);
        // Neither a row nor empty, so a result that was never assigned can't pass for a cancel.
        std::optional<int> result = -2;
        ASSERT_TRUE(hs.run([&] { result = select_priority_ch(test::ed(), s.cursor_row, s.scroll_top); }))
            << c.name;
        EXPECT_EQ(result, c.expected) << c.name;
    }
}

TEST(PriorityWindow, LowRowsKeepTheWindowAboveTheKeyBar)
{
    test::headless_screen hs;
    use_rows(21);
    main_loop_state s = test::cursor_on(16, prich_col);
    test::draw_main_screen(s);
    ASSERT_FALSE(hs.run([&] { select_priority_ch(test::ed(), s.cursor_row, s.scroll_top); }));
    EXPECT_EQ(test::text_at(54, 18, 9), "Select ch");
    EXPECT_EQ(test::text_at(52, 23, 1), "└");
    EXPECT_EQ(test::text_at(47, 23, 3), "VFO") << "the row's own cell previews";
}

TEST(PriorityWindow, ChoiceSetsThePriorityAndTheWindowCloses)
{
    test::headless_screen hs;
    use_rows(5);
    test::ed().doc.ch_table[6].prich_ch = 0;  // a blank row: the choice brings it into use
    main_loop_state s = test::cursor_on(6, prich_col);
    test::draw_main_screen(s);
    std::vector<std::string> below;
    for (int y = 14; y <= 18; ++y) below.push_back(test::line(y));
    // The first Enter opens the window on candidate 0, two Downs reach 2, and the second Enter
    // takes it.
    test::script(hs, "\rDD\r");
    hs.run([&] { test::main_loop(s); });
    EXPECT_EQ(test::ed().doc.ch_table[6].prich, 1);
    EXPECT_EQ(test::ed().doc.ch_table[6].prich_ch, 2);
    EXPECT_EQ(test::ed().doc.ch_table[6].blank, 0);
    EXPECT_EQ(test::text_at(47, 13, 3), "02 ");
    EXPECT_EQ(test::text_at(6, 13, 8), "130.0000") << "row redrawn in use";
    for (int y = 14; y <= 18; ++y)
        EXPECT_EQ(test::line(y), below[y - 14]) << "the window's place is put back, line " << y;

    test::headless_screen again;
    use_rows(5);
    test::ed().doc.ch_table[2].prich = 1;
    test::ed().doc.ch_table[2].prich_ch = 4;
    main_loop_state t = test::cursor_on(2, prich_col);
    // The window opens on 4 and Up moves to 3, which the cell previews. Esc must therefore restore
    // both the stored choice and the text of the cell.
    test::script(again, "\rU\x1b");
    again.run([&] { test::main_loop(t); });
    EXPECT_EQ(test::ed().doc.ch_table[2].prich_ch, 4) << "cancel keeps the old choice";
    EXPECT_EQ(test::text_at(47, 9, 3), "04 ");
}

}  // namespace
