// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The job log: whole lines, each its own however the log was left, and a
// full disk or a reader that stops said instead of waited on.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/files.h"
#include "host/job_log.h"
#include "support/file_fixtures.h"

namespace {

TEST(JobLog, EachRecordIsALineOfItsOwn)
{
    struct log_case {
        const char* name;
        const char* before;  // nullptr: no file yet
        const char* after;
    };
    const log_case cases[] = {
        {"a new log", nullptr, "one\ntwo\n"},
        {"an empty one", "", "one\ntwo\n"},
        {"lines of other runs stay", "a\nb\n", "a\nb\none\ntwo\n"},
        {"a line cut by a full disk gets its line feed", "a\nhalf a li", "a\nhalf a li\none\ntwo\n"},
    };
    for (const log_case& c : cases) {
        SCOPED_TRACE(c.name);
        test::temp_dir dir;
        const std::string path = dir / "job.log";
        if (c.before) test::write_text(path, c.before);
        host::job_log log;
        ASSERT_EQ(log.open(path), 0);
        EXPECT_EQ(log.append("one"), std::nullopt);
        EXPECT_EQ(log.append("two"), std::nullopt);
        EXPECT_EQ(test::read_text(path), c.after);
    }
}

TEST(JobLog, AShortWriteWarnsAndTheNextLineStartsAfresh)
{
    test::temp_dir dir;
    const std::string path = dir / "job.log";
    test::write_text(path, "0123456789\n");
    host::job_log log;
    ASSERT_EQ(log.open(path), 0);
    // The disk is full after five more bytes.
    const std::optional<std::string> warning =
        test::with_files_limited_to(16, [&] { return log.append("a line of twenty-one"); });
    EXPECT_EQ(warning, "only 5 of the 21 bytes of a line were written (disk full?)");
    EXPECT_EQ(log.append("next"), std::nullopt);
    EXPECT_EQ(test::read_text(path), "0123456789\na lin\nnext\n");
}

// A fleet's lines go in a few writes of whole lines; a write that fails
// warns of its own lines alone, and the next starts on a line of its own.
TEST(JobLog, ABatchWarnsOfEachLineItLeftOut)
{
    test::temp_dir dir;
    const std::string path = dir / "job.log";
    host::job_log log;
    ASSERT_EQ(log.open(path), 0);
    const std::string short_line(999, 's'), long_line(5000, 'l');
    // Room for the three short lines and a piece of the long one.
    const auto warnings = test::with_files_limited_to(3 * 1000 + 100, [&] {
        return log.append(std::vector<std::string>{short_line, short_line, short_line, long_line, "tail"});
    });
    const std::vector<std::optional<std::string>> expected = {
        std::nullopt, std::nullopt, std::nullopt, "only 100 of the 5001 bytes of a line were written (disk full?)",
        "a line cannot be written: File too large"};
    EXPECT_EQ(warnings, expected);
    EXPECT_EQ(log.append(std::vector<std::string>{"next"}), std::vector<std::optional<std::string>>{std::nullopt});
    const std::string three = short_line + "\n" + short_line + "\n" + short_line + "\n";
    EXPECT_EQ(test::read_text(path), three + long_line.substr(0, 100) + "\nnext\n");
}

TEST(JobLog, AReaderThatStopsCostsLinesNotTheProgram)
{
    test::temp_dir dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    host::job_log log;
    EXPECT_EQ(log.open(fifo), ENXIO) << "nobody reads it: refused at once, never waited on";

    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(log.open(fifo), 0);
    EXPECT_EQ(log.append("read"), std::nullopt);
    char got[16] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 5);
    EXPECT_EQ(std::string(got, 5), "read\n");

    // The reader stops: the pipe fills, and a line waits a bounded time, then gives up.
    const int filler = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    const std::string block(4096, 'x');
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    const std::string gave_up = "a line is left out: its reader has taken nothing for 2 s";
    EXPECT_EQ(log.append("stalled"), gave_up);
    EXPECT_EQ(log.append("and the next"), gave_up) << "without waiting again";
    ::close(filler);
    ::close(reader);
}

}  // namespace
