// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// What a save would say before anything is written: the check rz35xc read
// makes of its output before it waits for the radio.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "host/files.h"
#include "support/file_fixtures.h"

namespace {

namespace fs = std::filesystem;

// The paths differ in what already stands there. A regular file may be replaced, so it is no
// problem, while a directory or a FIFO is refused as a bad name.
TEST(SaveProblem, AsTheSaveWouldSayWithoutWriting)
{
    test::temp_dir dir;
    fs::create_directory(dir / "sub");
    test::write_bytes(dir / "old.351", {1, 2});
    ::mkfifo((dir / "pipe").c_str(), 0600);
    // Linux file systems commonly limit one name to 255 bytes, so 300 is too long although the
    // whole path is not.
    const std::string long_name(300, 'x');
    struct problem_case {
        const char* name;
        std::string path;
        host::save_status status;
    };
    const problem_case cases[] = {
        {"a new file", dir / "new.351", host::save_status::ok},
        {"an old file", dir / "old.351", host::save_status::ok},
        {"a directory", dir / "sub", host::save_status::bad_name},
        {"a FIFO", dir / "pipe", host::save_status::bad_name},
        {"a name longer than the directory takes", dir / long_name, host::save_status::name_too_long},
        {"a path longer than any", dir / (std::string(5000, 'd') + "/x"), host::save_status::name_too_long},
        {"a trailing slash", dir / "new/", host::save_status::bad_name},
    };
    for (const problem_case& c : cases) EXPECT_EQ(host::save_problem(c.path), c.status) << c.name;
    EXPECT_EQ(test::read_bytes(dir / "old.351"), (std::vector<uint8_t>{1, 2}));
    // A check that tried the path by creating a file would leave it here.
    EXPECT_FALSE(fs::exists(dir / "new.351")) << "nothing is written";

    fs::create_directory(dir / "locked");
    // The permissions are set from outside, before the unprivileged check runs.
    fs::permissions(dir / "locked", test::locked_directory);
    // Root may write whatever the permission bits say, so the question is asked without
    // privileges. The lambda returns its finding as text, empty for none, and the assertion is
    // made out here.
    const std::string fault = test::run_unprivileged([&]() -> std::string {
        return host::save_problem(dir / "locked/x.351") == host::save_status::write_protected
                   ? ""
                   : "a directory the user may not write is not write-protected";
    });
    EXPECT_EQ(fault, "");
}

}  // namespace
