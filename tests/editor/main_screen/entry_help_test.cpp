// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <string>

#include "help/help_file.h"
#include "help/help_viewer.h"
#include "radio/model.h"
#include "support/editor_driver.h"
#include "support/help_dir.h"

namespace {

// A program directory with a help file naming each column's topic.
class topics_dir : public test::help_dir {
public:
    // Each topic becomes a "!name" line and one body line, so "!edit_prich" is followed by "Topic
    // edit_prich". The test recognises an opened topic by that body text.
    topics_dir()
    {
        std::string file;
        for (const char* topic : {"edit_rxfreq", "edit_txfreq", "edit_decoder", "edit_encoder",
                                  "edit_sqltype", "edit_prich"})
            file += std::string("!") + topic + "\r\nTopic " + topic + "\r\n";
        write(file);
        // Tables an earlier test loaded from another help file would point elsewhere.
        load_help_index(test::ed().help, test::ed().help.program_dir);
    }
};

TEST(EntryHelp, F1OpensTheTopicAndTheEntryStaysOpen)
{
    struct help_case {
        const char* name;
        int col;
        const char* opening;  // keys that open the entry or choice
        const char* topic;
        const char* field_text;  // what the entry shows again after help
        int field_x;
    };
    const help_case cases[] = {
        {"Rx Freq. entry", 1, "14", "edit_rxfreq", "14 .    ", 6},
        {"Tx Freq. entry", 8, ".", "edit_txfreq", "130.    ", 53},
        {"typed decoder tone", 2, "1", "edit_decoder", "1  . ", 16},
        {"decoder tone list", 2, "\r", "edit_decoder", " 67.0", 16},
        {"encoder tone list", 9, "\rR", "edit_encoder", " 69.3", 63},
        {"squelch code", 3, "12", "edit_sqltype", "12  ", 24},
        {"priority choice", 7, "\r", "edit_prich", "VFO", 47},
    };
    for (const help_case& c : cases) {
        // Declared outside the two blocks below so that the same help directory serves both runs
        // of a case.
        topics_dir dir;
        {
            // The first run stops with the help still open: the keys run out while the main loop
            // is waiting, so run() returns false and the topic is on the screen.
            test::headless_screen hs;
            test::script(hs, c.opening);
            test::script(hs, "?");
            main_loop_state s = test::cursor_on(0, c.col);
            ASSERT_FALSE(hs.run([&] { test::main_loop(s); })) << c.name;
            EXPECT_TRUE(test::screen_contains(std::string("Topic ") + c.topic)) << c.name;
        }
        {
            test::headless_screen hs;
            test::script(hs, c.opening);
            // The same keys plus Esc, which must close the help alone and not the entry beneath
            // it.
            test::script(hs, "?\x1b");
            main_loop_state s = test::cursor_on(0, c.col);
            ASSERT_FALSE(hs.run([&] { test::main_loop(s); })) << c.name;
            EXPECT_FALSE(test::screen_contains(std::string("Topic ") + c.topic)) << c.name;
            // The width comes from the expected text, trailing blanks included: "14 .    "
            // compares 8 cells, so leftovers of the help window in the blank part would show.
            const int width = static_cast<int>(std::string(c.field_text).size());
            EXPECT_EQ(test::text_at(c.field_x, 7, width), c.field_text) << c.name;
            // The entry's own key line must be back too; the field text alone would not prove that
            // the entry is still waiting for keys.
            EXPECT_EQ(test::text_at(62, 25, 18), "F4/Cancel         ") << c.name;
        }
    }
}

}  // namespace
