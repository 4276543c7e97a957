// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include "radio/frequency.h"

namespace {

// Checks which frequencies are permitted for a factory record: range 3 if its minimum lies below
// its maximum, otherwise 130 to 174 MHz. Each case builds a record with with_range3 and tests both
// the chosen range and membership at its edges.
factory_record with_range3(int32_t min, int32_t max)
{
    factory_record f;
    f.freq_range3_min = min;
    f.freq_range3_max = max;
    return f;
}

TEST(PermittedRange, RangeThreeElseTheStartUpRange)
{
    struct row {
        const char* name;
        int32_t min, max;
        frequency_range want;
    };
    const row rows[] = {
        {"range 3 as it is", 144'000'000, 148'000'000, {144'000'000, 148'000'000}},
        {"a radio that sent no factory blocks", 0, 0, {130'000'000, 174'000'000}},
        {"min equal to max permits that frequency", 145'000'000, 145'000'000, {145'000'000, 145'000'000}},
        {"min above max is empty", 170'000'000, 140'000'000, {130'000'000, 174'000'000}},
        {"a range one step wide is a range", 145'000'000, 145'005'000, {145'000'000, 145'005'000}},
    };
    for (const row& r : rows) {
        const factory_record f = with_range3(r.min, r.max);
        EXPECT_EQ(permitted_range(f), r.want) << r.name;
        EXPECT_TRUE(in_permitted_range(r.want.min, f)) << r.name;
        EXPECT_TRUE(in_permitted_range(r.want.max, f)) << r.name;
        EXPECT_FALSE(in_permitted_range(r.want.min - 1, f)) << r.name;
        EXPECT_FALSE(in_permitted_range(r.want.max + 1, f)) << r.name;
    }
}

}  // namespace
