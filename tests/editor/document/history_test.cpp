// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The undo history over the model, without screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "document/history.h"
#include "support/headless.h"
#include "document/document.h"

namespace {

// One key's worth of change: channel 00 on a frequency of its own.
void step_to(int32_t hz)
{
    // The step must exist before the change and live past it: whatever differs between its
    // construction and its destruction becomes one undo step when the function returns.
    const history_step step(test::ed().history);
    test::ed().doc.ch_table[0].rxfreq = hz;
}

TEST(History, KeepsTheLatestThousandSteps)
{
    test::headless_screen hs;
    // Five more than the history can hold, so steps 1 to 5 have to drop off. With a depth of 1000
    // the loop makes 1005 steps.
    const int steps = static_cast<int>(history_depth) + 5;
    for (int i = 1; i <= steps; ++i) step_to(130000000 + i * 5000);
    EXPECT_EQ(test::ed().history.undo_steps(), history_depth);
    for (size_t i = 0; i < history_depth; ++i) ASSERT_TRUE(test::ed().history.move(history_move::undo)) << i;
    EXPECT_FALSE(test::ed().history.move(history_move::undo)) << "the oldest steps have dropped off";
    // Undoing history_depth steps from step history_depth + 5 ends on what step 5 left, 130025000
    // Hz. The frequency from before step 1 can no longer be reached.
    EXPECT_EQ(test::ed().doc.ch_table[0].rxfreq, 130000000 + 5 * 5000);
    EXPECT_EQ(test::ed().history.redo_steps(), history_depth);
    for (size_t i = 0; i < history_depth; ++i) ASSERT_TRUE(test::ed().history.move(history_move::redo)) << i;
    EXPECT_EQ(test::ed().doc.ch_table[0].rxfreq, 130000000 + steps * 5000);
    EXPECT_FALSE(test::ed().history.move(history_move::redo));
}

TEST(History, UndoRedoAndANewStepAfterUndo)
{
    test::headless_screen hs;
    step_to(145000000);
    step_to(146000000);
    // A move returns the whole model it replaced, or an empty optional when there is no step, so
    // one value serves as success flag and as data.
    const std::optional<radio_data> replaced = test::ed().history.move(history_move::undo);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->channels[0].rxfreq, 146000000) << "the state the undo replaced";
    EXPECT_EQ(test::ed().doc.ch_table[0].rxfreq, 145000000);
    // Asking for the part must not carry out the redo. If it did, the next step would start from
    // 146 MHz and the last undo below would not give 145 MHz.
    EXPECT_EQ(test::ed().history.next_step_part(history_move::redo), model_part::channels);
    step_to(147000000);
    EXPECT_EQ(test::ed().history.redo_steps(), 0u) << "a new step drops what was undone";
    EXPECT_EQ(test::ed().history.next_step_part(history_move::redo), model_part::none);
    ASSERT_TRUE(test::ed().history.move(history_move::undo));
    EXPECT_EQ(test::ed().doc.ch_table[0].rxfreq, 145000000);
}

TEST(History, OnlyRealChangesAreSteps)
{
    test::headless_screen hs;
    {
        // Each block plays one key. Whether it was a step is settled at the closing brace by
        // comparing the end with the start, not by counting writes.
        const history_step step(test::ed().history);  // a key that changed nothing, an entry cancelled
    }
    {
        const history_step step(test::ed().history);
        test::ed().doc.ch_table[4].row_tag = 255;  // scratch of the list operations, no data
    }
    {
        const history_step step(test::ed().history);
        test::ed().doc.option_data.tuning_step = 3;
        test::ed().doc.option_data.tuning_step = 0;  // changed and changed back within one key
    }
    EXPECT_EQ(test::ed().history.undo_steps(), 0u);
    EXPECT_FALSE(test::ed().history.move(history_move::undo));
}

TEST(History, AClearStartsANewHistory)
{
    test::headless_screen hs;
    step_to(145000000);
    step_to(146000000);
    // Leaves one step to undo and one to redo, so that the clear has something to drop on both
    // sides.
    ASSERT_TRUE(test::ed().history.move(history_move::undo));
    {
        const history_step step(test::ed().history);  // open across the load
        // The open step began before the clear. It must not record the difference on closing, or
        // an undo would bring back the frequency from before the load.
        test::ed().history.clear();
        test::ed().doc.ch_table[0].rxfreq = 150000000;
    }
    EXPECT_EQ(test::ed().history.undo_steps(), 0u);
    EXPECT_EQ(test::ed().history.redo_steps(), 0u);
    EXPECT_FALSE(test::ed().history.move(history_move::undo));
    EXPECT_FALSE(test::ed().history.move(history_move::redo));
    EXPECT_EQ(test::ed().doc.ch_table[0].rxfreq, 150000000);
}

TEST(History, FirstDifferenceNamesThePartAndRow)
{
    test::headless_screen hs;
    // A copy serves as the common base, and the editor's own model is not touched by the cases.
    const radio_data start = test::ed().doc.radio;
    struct difference_case {
        const char* name;
        void (*change)(radio_data&);
        model_part part;
        std::optional<int> index;
    };
    // An index is expected just for parts that are tables; options and factory data are single
    // records and give none. The rotate changes rows 0 and 39, and the lower one is the answer.
    const difference_case cases[] = {
        {"nothing", [](radio_data&) {}, model_part::none, std::nullopt},
        {"a channel row", [](radio_data& m) { m.channels[17].bclo = 1; }, model_part::channels, 17},
        {"rows moved: the first",  // channel 00, the only one in use, goes to row 39
         [](radio_data& m) { std::rotate(m.channels.begin(), m.channels.begin() + 1, m.channels.begin() + 40); },
         model_part::channels, 0},
        {"row_tag alone", [](radio_data& m) { m.channels[3].row_tag = 255; }, model_part::none, std::nullopt},
        {"an option", [](radio_data& m) { m.option.kl_fl = 2; }, model_part::options, std::nullopt},
        {"a dialer memory", [](radio_data& m) { m.dialers[6].dialer_length = 1; }, model_part::dialers, 6},
        {"factory data", [](radio_data& m) { m.factory.if_freq = 1; }, model_part::factory, std::nullopt},
    };
    for (const difference_case& c : cases) {
        // A new copy for each case, so that changes do not add up.
        radio_data other = start;
        c.change(other);
        const model_difference d = first_difference(start, other);
        EXPECT_EQ(d.part, c.part) << c.name;
        EXPECT_EQ(d.index, c.index) << c.name;
    }
}

}  // namespace
