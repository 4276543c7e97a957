// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// A radio read with no factory blocks holds zeros for range 3: the editor
// then works in the start-up range, as the text forms do.
#include <gtest/gtest.h>

#include "document/document.h"
#include "main_screen/list_ops.h"
#include "support/editor_driver.h"

namespace {

// To be called after the headless screen is made, so that the zeros are in the document the editor
// then works on.
void no_factory_part()
{
    test::ed().doc.factory_data.freq_range3_min = 0;
    test::ed().doc.factory_data.freq_range3_max = 0;
}

TEST(PermittedRange, WithoutFactoryBlocksTheEditorTakesTypedFrequencies)
{
    struct row {
        const char* name;
        int col;
        const char* keys;
        int32_t rx, tx;
    };
    // A typed receive frequency is copied to the transmit side, while a typed transmit frequency
    // leaves the receive side at 130 MHz. The refused 175 takes one more Enter than the accepted
    // entries and changes neither.
    const row rows[] = {
        {"Rx in the start-up range", 1, "145.5\r", 145'500'000, 145'500'000},
        {"Tx in the start-up range", 8, "146\r", 130'000'000, 146'000'000},
        {"above the start-up range still refused", 1, "175\r\r", 130'000'000, 130'000'000},
    };
    for (const row& r : rows) {
        test::headless_screen hs;
        no_factory_part();
        test::script(hs, r.keys);
        main_loop_state s = test::cursor_on(0, r.col);
        hs.run([&] { test::main_loop(s); });
        EXPECT_EQ(test::ed().doc.ch_table[0].rxfreq, r.rx) << r.name;
        EXPECT_EQ(test::ed().doc.ch_table[0].txfreq, r.tx) << r.name;
        // The start-up range is applied when the bounds are used and is not written back, so the
        // zeros survive.
        EXPECT_EQ(test::ed().doc.factory_data.freq_range3_min, 0) << r.name << ": the factory part keeps its bytes";
    }
}

TEST(PermittedRange, StatusLineShowsTheRangeInForce)
{
    test::headless_screen hs;
    no_factory_part();
    test::draw_main_screen(test::cursor_on(0, 0));
    // The text shows the fallback range and not the stored zeros.
    EXPECT_EQ(test::text_at(2, 3, 23), "Range:130.0000-174.0000");
}

TEST(PermittedRange, ClampKeepsChannelsOfTheStartUpRange)
{
    test::headless_screen hs;
    no_factory_part();
    test::ed().doc.ch_table[0].rxfreq = test::ed().doc.ch_table[0].txfreq = 145'000'000;
    // If the zeros were taken as bounds, 145 MHz would lie above the maximum and be changed.
    EXPECT_FALSE(clamp_channel_freqs(test::ed().doc));
    EXPECT_EQ(test::ed().doc.ch_table[0].rxfreq, 145'000'000);
    // Above the fallback maximum of 174 MHz, so the channel goes to the fallback minimum, 130 MHz,
    // and not to the nearer bound.
    test::ed().doc.ch_table[0].rxfreq = 180'000'000;
    EXPECT_TRUE(clamp_channel_freqs(test::ed().doc));
    EXPECT_EQ(test::ed().doc.ch_table[0].rxfreq, 130'000'000);
}

// Equal bounds permit that one frequency: shown, enforced and clamped to.
TEST(PermittedRange, OnePointRange)
{
    // Sets both bounds to one non-zero value, which counts as a real range and must not trigger
    // the fallback for zeros.
    auto one_point = [] { test::ed().doc.factory_data.freq_range3_min = test::ed().doc.factory_data.freq_range3_max = 145'000'000; };
    struct row {
        const char* name;
        const char* keys;
        int32_t rx;
    };
    // After the refusal the channel still holds 130 MHz, itself outside the range: the entry
    // checks what is typed and does not correct what is already stored.
    const row rows[] = {
        {"its frequency is taken", "145\r", 145'000'000},
        {"another is refused", "160\r\r", 130'000'000},
    };
    for (const row& r : rows) {
        test::headless_screen hs;
        one_point();
        test::script(hs, r.keys);
        main_loop_state s = test::cursor_on(0, 1);
        hs.run([&] { test::main_loop(s); });
        EXPECT_EQ(test::ed().doc.ch_table[0].rxfreq, r.rx) << r.name;
    }
    test::headless_screen hs;
    one_point();
    test::draw_main_screen(test::cursor_on(0, 0));
    EXPECT_EQ(test::text_at(2, 3, 23), "Range:145.0000-145.0000");
    // The clamp does correct stored values: row 0 still has 130 MHz on both sides, so both become
    // 145 MHz and the call reports a change.
    EXPECT_TRUE(clamp_channel_freqs(test::ed().doc));
    EXPECT_EQ(test::ed().doc.ch_table[0].rxfreq, 145'000'000);
    EXPECT_EQ(test::ed().doc.ch_table[0].txfreq, 145'000'000);
}

}  // namespace
