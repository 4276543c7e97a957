// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include "main_screen/tone_choice.h"

namespace {

// Tabulates what match_tone picks for a five-character tone text: among the tones sharing the
// longest run of leading characters it takes the nearest, and it hands back the caller's fallback
// index when nothing suits.
TEST(MatchTone, NearestAmongTheLongestAgreement)
{
    struct match_case {
        const char* name;
        const char* text;
        int fallback;
        int expected;
    };
    // 099.9 reads as blank, 9, 9: 100.0 is just 0.1 Hz away but differs in the first place, so
    // 97.4 at index 11 wins.
    const match_case cases[] = {
        {"two places agree, 1.0 Hz away", "101.0", 5, 12},
        {"no tone begins with 9", "900.0", 7, 7},
        {"no tone begins with 3", "300.0", 7, 7},
        {"exact text", " 88.5", 0, 8},
        {"typed 0 agrees with a tone's blank", "088.5", 0, 8},
        {"longer agreement beats a nearer tone", "190.0", 0, 37},  // 192.8, not 189.9
        {"nearest of the tones agreeing in one place", "260.0", 0, 49},
        {"nearest in the 150s", "150.0", 0, 24},
        {"below 100 Hz", "099.9", 0, 11},
        {"agreeing but 20 Hz or more away", "0 0.0", 3, 3},
        {"a blank in the text reads as 0", "1 0.0", 3, 12},
        {"lowest tone", "067.0", 9, 0},
    };
    for (const match_case& c : cases) EXPECT_EQ(match_tone(c.text, c.fallback), c.expected) << c.name;
}

}  // namespace
