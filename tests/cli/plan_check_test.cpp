// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "plan_check.h"
#include "radio/codec.h"
#include "radio/radio_data.h"

namespace {

// A memory channel in use: a simplex channel on 145.5000, nothing else on.
void use(radio_data& r, int row, int32_t rx = 145'500'000)
{
    ch_record& c = r.channels[row];
    // Starting from a fresh record drops what the row held before, so two rows given the same
    // frequency match in everything else too.
    c = ch_record{};
    c.rxfreq = c.txfreq = rx;
    // Points the priority scan at the VFO's row, not at a memory channel; the priority cases set a
    // memory channel themselves.
    c.prich_ch = vfo_row;
    c.power = 3;
}

// Start-up data with its one channel (row 00) on 145.5000 and row 01 on 146.
radio_data clean_plan()
{
    radio_data r = start_up_radio_data(radio_model::rz351);
    // All rows are blanked first, so exactly rows 00 and 01 are in use. Each case relies on this,
    // for example when it takes channel 12 to be blank.
    for (int row = 0; row < memory_channels; ++row) r.channels[row].blank = 1;
    use(r, 0);
    use(r, 1, 146'000'000);
    return r;
}

std::vector<std::string> texts(const radio_data& r)
{
    // Keeps the order and number of the warnings, so a comparison with the result also catches an
    // extra, missing or repeated one.
    std::vector<std::string> out;
    for (const cli::plan_warning& w : cli::plan_warnings(r)) out.push_back(cli::warning_text(w));
    return out;
}

TEST(PlanWarnings, OnePlanPerRule)
{
    struct plan {
        const char* name;
        // Applied to a fresh clean_plan(), which gives no warnings itself, so what is expected
        // comes from this change alone.
        std::function<void(radio_data&)> change;
        std::vector<std::string> expected;
    };
    // A transmit frequency of 175 MHz is also 29 MHz from row 01's receive frequency, yet only the
    // range warning is expected: it takes the place of the distance warning. The distance limit
    // itself is still allowed: 156.0000 - 146.0000 is exactly 10 MHz and passes, while 156.0125 is
    // 10.0125 MHz away and does not.
    const std::vector<plan> plans = {
        {"clean", [](radio_data&) {}, {}},
        {"two rows alike", [](radio_data& r) { use(r, 7); },
         {"channel 07: the same frequencies, tones and squelch as channel 00"}},
        {"alike but for a tone", [](radio_data& r) {
             // A tone that is switched on makes the rows differ, even at equal frequencies. In the
             // next case the decoder stays off, so its index must not count.
             use(r, 7);
             r.channels[7].encoder = 1;
             r.channels[7].encoder_tone = 12;
         },
         {}},
        {"alike but for an unused tone index", [](radio_data& r) {
             use(r, 7);
             r.channels[7].decoder_tone = 12;  // the decoder is off
         },
         {"channel 07: the same frequencies, tones and squelch as channel 00"}},
        {"a blank row alike", [](radio_data& r) {
             use(r, 7);
             r.channels[7].blank = 1;
         },
         {}},
        {"priority on a blank channel", [](radio_data& r) {
             r.channels[1].prich = 1;
             r.channels[1].prich_ch = 12;
         },
         {"channel 01: the priority scan's channel 12 is blank"}},
        {"priority on a channel in use", [](radio_data& r) {
             r.channels[1].prich = 1;
             r.channels[1].prich_ch = 0;
         },
         {}},
        {"transmit outside the permitted range", [](radio_data& r) { r.channels[1].txfreq = 175'000'000; },
         {"channel 01: transmit frequency 175.0000 is outside the permitted range 130.0000-174.0000"}},
        {"transmit outside, but transmit off", [](radio_data& r) {
             // With transmit off, neither the range nor the distance to the receive frequency
             // matters.
             r.channels[1].txfreq = 175'000'000;
             r.channels[1].txoff = 1;
         },
         {}},
        {"more than 10 MHz apart", [](radio_data& r) { r.channels[1].txfreq = 156'012'500; },
         {"channel 01: transmit frequency 156.0125 is more than 10 MHz from the receive frequency 146.0000"}},
        {"10 MHz apart exactly", [](radio_data& r) { r.channels[1].txfreq = 156'000'000; }, {}},
        {"a decoder without an encoder", [](radio_data& r) {
             // Only this direction warns here: the radio listens for a tone but sends none.
             r.channels[0].decoder = 1;
             r.channels[0].decoder_tone = 8;
         },
         {"channel 00: a tone decoder and no tone encoder: a repeater that needs the tone would not open"}},
        {"every row skipped", [](radio_data& r) { r.channels[0].scanskip = r.channels[1].scanskip = 1; },
         {"every memory channel in use is skipped by the scan"}},
        {"one row scanned", [](radio_data& r) { r.channels[0].scanskip = 1; }, {}},
    };
    for (const plan& p : plans) {
        SCOPED_TRACE(p.name);
        radio_data r = clean_plan();
        p.change(r);
        EXPECT_EQ(texts(r), p.expected);
    }
}

// The factory part's range is the one in force where it holds one; equal
// bounds permit that one frequency.
TEST(PlanWarnings, TheRadiosOwnPermittedRange)
{
    struct row {
        const char* name;
        int32_t min, max, tx;
        std::vector<std::string> expected;
    };
    // Both bounds belong to the range, so where they are equal the one frequency passes and its
    // neighbours do not.
    const row rows[] = {
        {"above the radio's range", 144'000'000, 148'000'000, 148'500'000,
         {"channel 00: transmit frequency 148.5000 is outside the permitted range 144.0000-148.0000"}},
        {"the one frequency of a one-point range", 145'000'000, 145'000'000, 145'000'000, {}},
        {"beside a one-point range", 145'000'000, 145'000'000, 146'000'000,
         {"channel 00: transmit frequency 146.0000 is outside the permitted range 145.0000-145.0000"}},
    };
    for (const row& c : rows) {
        radio_data r = clean_plan();
        r.factory.freq_range3_min = c.min;
        r.factory.freq_range3_max = c.max;
        // Row 01 would add a warning of its own: its 146 MHz lies outside a range of 145 to 145.
        r.channels[1].blank = 1;
        // Receiving at the lower bound keeps the distance rule quiet: 148.5 - 144 is 4.5 MHz, well
        // under 10.
        r.channels[0].rxfreq = c.min;
        r.channels[0].txfreq = c.tx;
        EXPECT_EQ(texts(r), c.expected) << c.name;
    }
}

TEST(PlanWarnings, AnEmptyPlanHasNoScanToSkip)
{
    radio_data r = clean_plan();
    // With no row in use, "every channel in use is skipped" would hold trivially; the rule must
    // ask for at least one such channel.
    for (int row = 0; row < memory_channels; ++row) r.channels[row].blank = 1;
    EXPECT_EQ(texts(r), std::vector<std::string>{});
}

}  // namespace
