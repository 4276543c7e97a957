// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Keys typed ahead: kept and handled in order on the screens that edit and
// move, discarded by questions, the space-bar waits and after long work.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_loop/command_line.h"
#include "main_loop/main_loop.h"
#include "support/headless.h"
#include "support/key_codes.h"
#include "ui/toolkit.h"

namespace {

using namespace test::key_codes;

constexpr uint16_t ctrl_z = code_of(key::ctrl_z);
constexpr uint16_t letter_q = 0x1071, letter_y = 0x1579, letter_w = 0x1177;

command_line no_arguments()
{
    return parse_command_line({}, {[](const char*) { return std::optional<std::string>(); },
                                   [](const std::string&) { return false; }});
}

// The editor from its start screen (ended by a key of its own), then the
// burst: the first key and the rest already waiting with it.
void run_with_burst(test::headless_screen& hs, const std::vector<uint16_t>& burst)
{
    hs.keys().key(space);
    hs.keys().key(burst.front());
    for (size_t i = 1; i < burst.size(); ++i) hs.keys().typeahead(burst[i]);
    EXPECT_FALSE(hs.run([] { run_editor(test::ed(), no_arguments()); }));
}

std::vector<std::string> table_lines()
{
    std::vector<std::string> lines;
    for (int y = 7; y <= 23; ++y) lines.push_back(test::line(y));
    return lines;
}

TEST(Typeahead, MainScreenMovesEveryStepOfABurst)
{
    test::headless_screen hs;
    run_with_burst(hs, {right, right, right, right, space, down, down, down});
    EXPECT_EQ(test::text_at(30, 7, 3), "on ") << "row 00's BCLO switched on";
    EXPECT_EQ(test::attr_of(30, 10, 3), 0x70) << "the cursor on row 03's BCLO";
    EXPECT_EQ(test::attr_of(2, 7, 2), 0x07);
}

TEST(Typeahead, BurstOfUndoUndoesEveryStep)
{
    std::vector<std::string> start;
    {
        test::headless_screen hs;
        hs.keys().key(space);
        EXPECT_FALSE(hs.run([] { run_editor(test::ed(), no_arguments()); }));
        start = table_lines();
    }
    test::headless_screen hs;
    // Three edits one at a time: row 00 blanked, rows 01 and 02 taken into use.
    hs.keys().key(space).key(space).key(down).key(space).key(down).key(space);
    hs.keys().key(ctrl_z).typeahead(ctrl_z).typeahead(ctrl_z).typeahead(up).typeahead(up);
    EXPECT_FALSE(hs.run([] { run_editor(test::ed(), no_arguments()); }));
    EXPECT_EQ(table_lines(), start);
}

TEST(Typeahead, MenusTakeABurstAndQuestionsDiscardIt)
{
    // F2 q y at once: the menu takes the q, the question drops the y.
    test::headless_screen hs;
    run_with_burst(hs, {f2, letter_q, letter_y});
    EXPECT_TRUE(test::screen_contains("Ending the frequency programming. OK?"));
}

TEST(Typeahead, SpaceTypedAheadNeverStartsATransfer)
{
    test::headless_screen hs;
    run_with_burst(hs, {f4, letter_w, space, space});
    EXPECT_TRUE(test::screen_contains("Then press the space bar on PC."));
    EXPECT_FALSE(test::screen_contains("Press the space bar again."));
}

TEST(Typeahead, StartScreenDropsWhatWasTypedAtIt)
{
    test::headless_screen hs;
    hs.keys().key(space).typeahead(right).typeahead(down);
    EXPECT_FALSE(hs.run([] { run_editor(test::ed(), no_arguments()); }));
    EXPECT_EQ(test::attr_of(2, 7, 2), 0x70) << "the cursor stays on row 00, column 0";
}

TEST(Typeahead, KeysWaitingAfterLongWorkAreDiscarded)
{
    struct row {
        int work_ms;
        bool kept;
    };
    for (const row r : {row{0, true}, row{long_operation_ms - 1, true}, row{long_operation_ms, false},
                        row{5000, false}}) {
        test::headless_screen hs;
        hs.keys().key(up).typeahead(down).key(left);
        key second = key::none;
        EXPECT_TRUE(hs.run([&] {
            EXPECT_EQ(wait_key(test::scr()), key::up);
            hs.keys().advance(r.work_ms);
            second = wait_key(test::scr());
        }));
        EXPECT_EQ(second, r.kept ? key::down : key::left) << r.work_ms << " ms of work";
    }
}

}  // namespace
