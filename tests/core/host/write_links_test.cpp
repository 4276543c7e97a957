// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Every file either program writes (saves, backups, the job log, the trace,
// the printer's file) is reached through one check of the links on its
// way: one that another user put in a sticky directory anyone may write to
// is never followed, at any part of the path.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "host/files.h"
#include "support/file_fixtures.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t nobody = 65534;

TEST(WriteLinks, AnotherUsersLinkIsRefusedAtEveryPartOfThePath)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
    const uid_t me = ::geteuid();
    struct link_def {
        const char* name;  // under the test's directory
        const char* to;
        uid_t owner;
    };
    struct link_case {
        const char* name;
        uid_t shared_owner;  // of the sticky directory "shared"
        std::vector<link_def> links;
        const char* path;  // written, under the test's directory
        bool followed;
    };
    const link_case cases[] = {
        {"their link as a directory", me, {{"shared/dir", "../victim", nobody}}, "shared/dir/f", false},
        {"their link as the file", me, {{"shared/f", "../victim/f", nobody}}, "shared/f", false},
        {"my link to their link", me, {{"shared/dir", "../victim", nobody}, {"mine", "shared/dir", me}},
         "mine/f", false},
        {"their link on the way back up", me, {{"shared/dir", "../victim", nobody}}, "shared/dir/../victim/f",
         false},
        {"my own link as a directory", me, {{"shared/dir", "../victim", me}}, "shared/dir/f", true},
        {"the shared directory owner's link", nobody, {{"shared/dir", "../victim", nobody}}, "shared/dir/f", true},
        {"their link where only they may write", me, {{"plain/dir", "../victim", nobody}}, "plain/dir/f", true},
    };
    for (const link_case& c : cases) {
        SCOPED_TRACE(c.name);
        test::temp_dir top;
        fs::create_directory(top / "victim");
        test::write_bytes(top / "victim/f", {'m', 'i', 'n', 'e'});
        fs::create_directory(top / "plain");
        fs::create_directory(top / "shared");
        ASSERT_EQ(::chown((top / "shared").c_str(), c.shared_owner, 0), 0);
        ASSERT_EQ(::chmod((top / "shared").c_str(), 01777), 0);
        for (const link_def& l : c.links) {
            fs::create_symlink(l.to, top / l.name);
            ASSERT_EQ(::lchown((top / l.name).c_str(), l.owner, 0), 0);
        }
        const std::string path = top / c.path;

        const std::optional<std::string> resolved = host::resolve_for_writing(path);
        EXPECT_EQ(resolved, c.followed ? std::optional(top / "victim/f") : std::nullopt);
        const host::save_status saved = host::save_file(path, {'s', 'a', 'v', 'e', 'd'});
        EXPECT_EQ(saved, c.followed ? host::save_status::ok : host::save_status::foreign_link);
        const int fd = host::open_for_appending(path);
        if (fd >= 0) {
            EXPECT_EQ(::write(fd, "+", 1), 1);
            ::close(fd);
        }
        EXPECT_EQ(fd >= 0 ? 0 : -fd, c.followed ? 0 : host::foreign_link_error);
        EXPECT_EQ(test::read_text(top / "victim/f"), c.followed ? "saved+" : "mine");
        EXPECT_EQ(std::distance(fs::directory_iterator(top / "victim"), fs::directory_iterator()), 1)
            << "no other file was made beside it";
        for (const link_def& l : c.links) EXPECT_TRUE(fs::is_symlink(top / l.name)) << l.name;
    }
}

// Without links the path is the one given, made absolute; parts that are
// not there yet stay as named.
TEST(WriteLinks, APathWithoutLinksIsItself)
{
    test::temp_dir top;
    fs::create_directory(top / "a");
    fs::create_directory_symlink("a", top / "to-a");
    const fs::path cwd = fs::current_path();
    fs::current_path(top.path());
    const std::pair<const char*, std::string> cases[] = {
        {"a/new.351", top / "a/new.351"},
        {"./a/../a/new.351", top / "a/new.351"},
        {"to-a/new.351", top / "a/new.351"},
        {"missing/dir/new.351", top / "missing/dir/new.351"},
    };
    for (const auto& [given, expected] : cases) EXPECT_EQ(host::resolve_for_writing(given), expected) << given;
    fs::current_path(cwd);
    EXPECT_EQ(host::resolve_for_writing(top / "to-a//x"), top / "a/x");
}

}  // namespace
