// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <string>

#include "terminal/keys.h"
#include "radio/model.h"
#include "support/editor_driver.h"
#include "document/document.h"

namespace {

// These are the plain key codes. Shift travels separately, as the second argument of key(), which
// is how one case below can send shift_del without Shift.
constexpr uint16_t shift_home = code_of(key::home);
constexpr uint16_t shift_ins = code_of(key::ins);
constexpr uint16_t shift_del = code_of(key::del);

void use(int row, int32_t f)
{
    test::ed().doc.ch_table[row].blank = 0;
    test::ed().doc.ch_table[row].rxfreq = test::ed().doc.ch_table[row].txfreq = f;
}

// Rows 0, 1, 2 at 147, 146 and 145 MHz; row 0 has row 2 as its priority
// channel.
void three_channels()
{
    // The frequencies fall as the rows rise, so a sort has to reverse all three, and both the
    // referring row and its target move.
    use(0, 147000000);
    use(1, 146000000);
    use(2, 145000000);
    test::ed().doc.ch_table[0].prich = 1;
    test::ed().doc.ch_table[0].prich_ch = 2;
}

struct list_key_case {
    const char* name;
    uint16_t code;
    bool shift;
    int row;  // cursor row
    const char* rx_lines[4];  // Rx Freq. cells of lines 7 to 10
    const char* pri_lines[4];
};

TEST(ListKeys, ShiftKeysRearrangeRowsAndReferencesFollow)
{
    // Row 0 starts with a reference to row 2. Deleting row 1 moves the target up to 01; inserting
    // at row 1 pushes it down to 03. The sort puts the referring channel on row 2 and its target
    // on row 0, so "00 " appears on the third line. Deleting row 2 removes the target, and the
    // cell reads off.
    const list_key_case cases[] = {
        {"Shift+Del on row 1", shift_del, true, 1,
         {"147.0000", "145.0000", "---.----", "---.----"}, {"01 ", "off", "---", "---"}},
        {"Shift+Ins on row 1", shift_ins, true, 1,
         {"147.0000", "146.0000", "146.0000", "145.0000"}, {"03 ", "off", "off", "off"}},
        {"Shift+Home sorts", shift_home, true, 1,
         {"145.0000", "146.0000", "147.0000", "---.----"}, {"off", "off", "00 ", "---"}},
        {"Del without Shift does nothing", shift_del, false, 1,
         {"147.0000", "146.0000", "145.0000", "---.----"}, {"02 ", "off", "off", "---"}},
        {"Shift+Del on row 2 drops the reference", shift_del, true, 2,
         {"147.0000", "146.0000", "---.----", "---.----"}, {"off", "off", "---", "---"}},
    };
    for (const list_key_case& c : cases) {
        // Each case needs a fresh table: Shift+Ins leaves row 3 in use, while the sort case after
        // it expects that row to be blank.
        test::headless_screen hs;
        three_channels();
        hs.keys().key(c.code, c.shift);
        main_loop_state s = test::cursor_on(c.row, 4);
        hs.run([&] { test::main_loop(s); });
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(test::text_at(6, 7 + i, 8), c.rx_lines[i]) << c.name << ", line " << 7 + i;
            EXPECT_EQ(test::text_at(47, 7 + i, 3), c.pri_lines[i])
                << c.name << ", line " << 7 + i;
        }
    }
}

TEST(ListKeys, ShiftInsOnCalOrVfoDoesNothing)
{
    for (int row : {cal_row, vfo_row}) {
        test::headless_screen hs;
        three_channels();
        // A copy of the whole table, so a change to any row or compared field is noticed and not
        // just one on the cursor row.
        const auto before = test::ed().doc.ch_table;
        // Both keys go through one run; neither may change the table on these two fixed rows.
        hs.keys().key(shift_ins, true).key(shift_del, true);
        main_loop_state s = test::cursor_on(row, 0);
        hs.run([&] { test::main_loop(s); });
        EXPECT_EQ(test::ed().doc.ch_table, before) << "row " << row;
    }
}

TEST(ListKeys, SortReturnsTheCursorToTheTop)
{
    test::headless_screen hs;
    three_channels();
    hs.keys().key(shift_home, true);
    main_loop_state s = test::cursor_on(30, 5);
    hs.run([&] { test::main_loop(s); });
    EXPECT_EQ(s.cursor_row, 0);
    EXPECT_EQ(s.scroll_top, 0);
    EXPECT_EQ(s.cursor_col, 0);
    // Besides the state, the highlight must have moved: 0x70 on the row number cell of the first
    // list line.
    EXPECT_EQ(test::attr_of(2, 7, 2), 0x70);
}

}  // namespace
