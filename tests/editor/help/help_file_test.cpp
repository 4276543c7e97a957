// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The help file shipped with the program: its format and its topics.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "support/headless.h"
#include "main_screen/channel_table.h"
#include "help/help_file.h"
#include "help/help_viewer.h"
#include "radio/model.h"
#include "document/document.h"

namespace {

// Holds the shipped help file to two sets of rules. One test walks its raw bytes line by line and
// checks line ends and widths. The other loads it into the shared editor state with
// load_help_index, compares the topics with the index, the main screen's columns and a list of
// keys, and empties that state when it reaches its end. Reading is binary, so CR LF pairs arrive
// unchanged, and a file that cannot be opened reads as an empty string.
std::string shipped_file()
{
    std::ifstream in(std::string(RZ35X_SOURCE_DIR) + "/data/RZ35X.HLP", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ShippedHelpFile, LinesKeepTheFormat)
{
    const std::string file = shipped_file();
    ASSERT_FALSE(file.empty());
    ASSERT_EQ(file.substr(file.size() - 2), "\r\n") << "the last line must end in CR LF too";
    size_t start = 0;
    int number = 1;
    while (start < file.size()) {
        const size_t end = file.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        const std::string line = file.substr(start, end - start);
        // The search stops at the first CR LF pair, so a CR or LF left inside the line stands
        // alone: "a\r\r\n" gives the line "a\r".
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "line " << number << ": a lone CR or LF";
        const bool control = !line.empty() && (line[0] == '!' || line[0] == '%' || line[0] == '/');
        if (control) {
            EXPECT_LT(line.size(), 127u) << "line " << number;
        } else {
            size_t columns = 0;
            // A tab moves to the next multiple of 8, from column 3 to 8 and from 8 to 16. Every
            // other byte counts as one column.
            for (char c : line) columns = c == '\t' ? (columns / 8 + 1) * 8 : columns + 1;
            EXPECT_LE(columns, 62u) << "line " << number << ": " << line;
        }
        start = end + 2;
        ++number;
    }
}

TEST(ShippedHelpFile, HasEveryTopicAndAProperIndex)
{
    test::ed().help.program_dir = std::string(RZ35X_SOURCE_DIR) + "/data/";
    load_help_index(test::ed().help, test::ed().help.program_dir);
    std::set<std::string> topics;
    for (const help_topic& t : test::ed().help.topics) topics.insert(t.key);
    const char* asked[] = {"edit_dspch",    "edit_rxfreq", "edit_decoder", "edit_sqltype",  "edit_bclo",
                           "edit_scanskip", "edit_btsave", "edit_prich",   "edit_txfreq",   "edit_encoder",
                           "edit_power",    "edit_pttid",  "edit_option",  "edit_dialer",   "edit_factory",
                           "write_ch_data", "read_ch_data", "select_files", "edit_pathname", "make_dir"};
    for (const char* key : asked) EXPECT_TRUE(topics.count(key)) << "no topic " << key;
    for (const column& c : column_table) EXPECT_TRUE(topics.count(c.help_topic)) << "no topic " << c.help_topic;

    ASSERT_FALSE(test::ed().help.index.empty());
    // The index view does not open when its first entry has no key, so the file may not begin its
    // index with a separator.
    EXPECT_FALSE(test::ed().help.index.front().key.empty()) << "the first index entry must have a key";
    std::set<std::string> indexed;
    for (const help_index_entry& e : test::ed().help.index) {
        if (e.key.empty()) continue;
        EXPECT_TRUE(topics.count(e.key)) << "index entry " << e.key << " has no topic";
        EXPECT_FALSE(e.title.empty());
        indexed.insert(e.key);
    }
    // With the loop above, this makes the keys of the topics and of the index equal as sets.
    for (const std::string& t : topics) EXPECT_TRUE(indexed.count(t)) << "topic " << t << " is not in the index";
    test::ed().help.program_dir.clear();
    test::ed().help.topics.clear();
    test::ed().help.index.clear();
}

}  // namespace
