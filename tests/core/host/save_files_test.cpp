// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Many files saved in one batch: each stands or fails alone, each gets its
// own bytes however the writes interleave, and nothing temporary is left.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "host/files.h"
#include "support/file_fixtures.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> names_in(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

TEST(SaveFiles, EachFileOfABatchStandsAlone)
{
    test::temp_dir dir;
    fs::create_directory(dir / "a");
    fs::create_directory(dir / "b");
    test::write_bytes(dir / "a/old", {1});
    // What a killed save of a file of the batch left, and of one outside it.
    const std::string pid = std::to_string(test::ended_pid());
    test::write_bytes(dir / ("a/.new0." + pid + ".Ab1234"), {9});
    test::write_bytes(dir / ("a/.other." + pid + ".Ab1234"), {9});

    struct save_case {
        std::string path;
        std::vector<uint8_t> bytes;
        host::save_status status;
    };
    std::vector<save_case> cases = {
        {dir / "a/old", {2, 2}, host::save_status::ok},
        {dir / "missing/x", {3}, host::save_status::no_directory},
        {dir / "a", {4}, host::save_status::bad_name},
        {dir / "b/one", {5}, host::save_status::ok},
    };
    // More than are written at once, each with bytes of its own.
    std::set<std::string> expected_in_a = {"old", ".other." + pid + ".Ab1234"};
    for (int i = 0; i < 40; ++i) {
        cases.push_back({dir / ("a/new" + std::to_string(i)), std::vector<uint8_t>(100 + i, uint8_t(i)),
                         host::save_status::ok});
        expected_in_a.insert("new" + std::to_string(i));
    }
    std::vector<host::file_to_save> files;
    for (const save_case& c : cases) files.push_back({c.path, c.bytes});
    const std::vector<host::save_status> statuses = host::save_files(files);
    ASSERT_EQ(statuses.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].path);
        EXPECT_EQ(statuses[i], cases[i].status);
        if (cases[i].status == host::save_status::ok) {
            EXPECT_EQ(test::read_bytes(cases[i].path), cases[i].bytes);
        }
    }
    EXPECT_EQ(names_in(dir / "a"), expected_in_a) << "the batch's own abandoned temporary goes, no other";
    EXPECT_EQ(names_in(dir / "b"), std::set<std::string>{"one"});

    // Kept: a file already there stays as it was, the new one beside it is made.
    const std::vector<uint8_t> two = {7, 7}, three = {8};
    const std::vector<host::save_status> kept =
        host::save_files({{dir / "a/old", two}, {dir / "a/fresh", three}}, true, 0600);
    EXPECT_EQ(kept, (std::vector<host::save_status>{host::save_status::exists, host::save_status::ok}));
    EXPECT_EQ(test::read_bytes(dir / "a/old"), (std::vector<uint8_t>{2, 2}));
    EXPECT_EQ(fs::status(dir / "a/fresh").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
