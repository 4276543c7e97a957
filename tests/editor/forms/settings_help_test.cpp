// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// F1 in each settings editor shows its own help topic, and the editor goes
// on where it was once the help is closed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hex_dump/hex_dump.h"
#include "radio/model.h"
#include "forms/editors.h"
#include "help/help_file.h"
#include "support/headless.h"
#include "support/key_codes.h"
#include "document/document.h"

namespace {

using namespace test::key_codes;

// The editors share one signature, so a plain function pointer lets a single loop run them all.
// The keys in before bring the editor to the state in which F1 is pressed, such as an open entry
// field.
struct help_case {
    const char* name;
    void (*editor)(editor&);
    std::vector<uint16_t> before;  // keys before F1
    const char* heading;
};

TEST(SettingsHelp, F1ShowsTheTopicOfTheEditor)
{
    const std::vector<help_case> rows = {
        {"option form", edit_option, {}, "RADIO OPTION DATA"},
        {"dialer list", edit_dialer, {}, "AUTO DIALER MEMORIES"},
        {"dialer entry", edit_dialer, {enter}, "AUTO DIALER MEMORIES"},
        {"factory form", edit_factory, {}, "FACTORY DATA"},
        {"factory number entry", edit_factory, {enter}, "FACTORY DATA"},
    };
    for (const auto& r : rows) {
        test::headless_screen hs;
        test::ed().help.program_dir = RZ35X_SOURCE_DIR "/data/";
        for (uint16_t k : r.before) hs.keys().key(k);
        hs.keys().key(f1);
        // F1 is the last key queued, so the help is still open when run gives false and its
        // heading can be looked for on the screen.
        EXPECT_FALSE(hs.run([&r] { r.editor(test::ed()); })) << r.name;
        EXPECT_TRUE(test::screen_contains(r.heading)) << r.name;
    }
}

TEST(SettingsHelp, TheEntryGoesOnAfterHelp)
{
    test::headless_screen hs;
    test::ed().help.program_dir = RZ35X_SOURCE_DIR "/data/";
    // Esc closes only the help. The digits typed before it must survive, so "12" and "3" end as
    // one entry of length 3.
    hs.keys().key(enter).text("12").key(f1).key(esc).text("3").key(enter);
    EXPECT_FALSE(hs.run([] { edit_dialer(test::ed()); }));
    EXPECT_EQ(test::ed().doc.dialer_memory[0].dialer_length, 3);
    // The help line of the editor must be back as well; its F4 text starts at column 62.
    EXPECT_EQ(test::text_at(62, 25, 16), "F4/Return Editor");
}

}  // namespace
