// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "progress.h"

namespace {

using clock_type = std::chrono::steady_clock;

// A read half done, 65 s in.
struct half_read {
    half_read()
    {
        p.phase = "reading";
        p.blocks_done = 27;
        p.blocks_total = 54;
        p.bytes_done = 828;
        p.bytes_total = 1656;
        p.start = now - std::chrono::seconds(65);
    }
    clock_type::time_point now = clock_type::now();
    cli::transfer_progress p;
};

TEST(ProgressLine, WideALineSaysEverything)
{
    half_read r;
    // 828 bytes and 27 blocks of 3 bytes left, ten bits each at 2400 bps: 3.8 s.
    EXPECT_EQ(cli::progress_line("/dev/ttyUSB0", 12, r.p, 2400, 0, r.now),
              "/dev/ttyUSB0  reading   [##########----------] 27/54 blocks  828/1656 bytes  1:05 elapsed  0:04 left");
    // What a write's verify will still read counts in the time left.
    r.p.later_line_bytes = 2400 * 60 / 10;
    EXPECT_NE(cli::progress_line("/dev/ttyUSB0", 12, r.p, 2400, 0, r.now).find("1:04 left"), std::string::npos);
}

// A radio's elapsed time goes on from its steps before (a write after its
// backup read): the same seconds as its summary.
TEST(ProgressLine, ElapsedCountsTheRadiosEarlierSteps)
{
    half_read r;
    r.p.seconds_before = 60;
    EXPECT_NE(cli::progress_line("COM1", 4, r.p, 2400, 0, r.now).find("2:05 elapsed"), std::string::npos);
}

// Fewer lines than ports: a line of counts and the running ports that fit,
// never more lines than the terminal has but one, so nothing scrolls.
TEST(ProgressFrame, FoldsWhereThePortsDoNotFit)
{
    const auto now = clock_type::now();
    std::vector<std::unique_ptr<cli::transfer_progress>> owned;
    std::vector<cli::transfer_progress*> ports;
    std::vector<std::string> names;
    for (int i = 0; i < 6; ++i) {
        owned.push_back(std::make_unique<cli::transfer_progress>());
        cli::transfer_progress& p = *owned.back();
        p.phase = "writing";
        p.blocks_total = 52;
        p.bytes_total = 1600;
        p.start = now;
        if (i < 2) {
            p.finished = true;
            p.failed = i == 1;
            p.result = i == 1 ? "no echo" : "written";
        }
        ports.push_back(&p);
        names.push_back("/dev/ttyUSB" + std::to_string(i));
    }
    struct {
        const char* name;
        int rows;
        size_t lines;
        const char* last;  // how the last line begins
    } cases[] = {
        {"every port fits", 7, 6, "/dev/ttyUSB5  writing"},
        {"unknown size", 0, 6, "/dev/ttyUSB5  writing"},
        {"one line short: folded", 6, 5, "/dev/ttyUSB5  writing"},
        {"room for some", 4, 3, "... and 3 more running"},
        {"room for the counts alone", 2, 1, "6 radios"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> lines = cli::progress_frame(names, 12, ports, 9600, 0, c.rows, now);
        ASSERT_EQ(lines.size(), c.lines);
        EXPECT_EQ(lines.back().rfind(c.last, 0), 0u) << lines.back();
        if (c.rows > 0 && c.rows <= 6) {
            EXPECT_EQ(lines.front().rfind("6 radios: 1 done, 1 failed, 4 running, 0:02 left", 0), 0u) << lines.front();
            EXPECT_LT(static_cast<int>(lines.size()), c.rows);
        }
    }
}

TEST(ProgressLine, AFinishedPortShowsItsOutcome)
{
    half_read r;
    r.p.result = "done";
    r.p.seconds = 4.25;
    r.p.finished = true;
    EXPECT_EQ(cli::progress_line("COM1", 6, r.p, 9600, 0, r.now), "COM1    done (4.2 s)");
    const std::string name = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    r.p.result = "no answer: is the radio on and in its programming state?";
    const std::string line = cli::progress_line(name, name.size(), r.p, 9600, 80, r.now);
    EXPECT_LE(line.size(), 79u);
    EXPECT_NE(line.find("port0  no answer"), std::string::npos) << line;
}

// Never into the last column (it wraps on some terminals, and a wrapped
// line throws the redraw off); the words shorten first, then the name loses
// its head (a by-id name ends in what tells adapters apart), then the bar.
TEST(ProgressLine, FitsEveryWidth)
{
    half_read r;
    const std::string by_id = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    for (const std::string& name : {std::string("/dev/ttyUSB0"), by_id}) {
        const std::string wide = cli::progress_line(name, name.size(), r.p, 9600, 0, r.now);
        for (int columns = 10; columns <= 200; ++columns) {
            SCOPED_TRACE(name + " in " + std::to_string(columns) + " columns");
            const std::string line = cli::progress_line(name, name.size(), r.p, 9600, columns, r.now);
            ASSERT_LE(static_cast<int>(line.size()), columns - 1) << line;
            if (columns >= 80) {
                EXPECT_NE(line.find("[#"), std::string::npos) << line;
                EXPECT_NE(line.find(" left"), std::string::npos) << line;
                EXPECT_NE(line.find(name.substr(name.size() - 11) + "  reading"), std::string::npos) << line;
            }
            if (columns > static_cast<int>(wide.size())) {
                EXPECT_EQ(line, wide);
            }
        }
    }
}

// Ports of different name lengths keep their bars in one column.
TEST(ProgressLine, BarsStayInOneColumn)
{
    half_read r;
    const std::string long_name = "/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0";
    for (int columns : {0, 60, 80, 100, 160}) {
        SCOPED_TRACE(columns);
        const std::string a = cli::progress_line("COM1", long_name.size(), r.p, 9600, columns, r.now);
        const std::string b = cli::progress_line(long_name, long_name.size(), r.p, 9600, columns, r.now);
        EXPECT_EQ(a.find('['), b.find('['));
    }
}

TEST(MinutesText, RoundsToTheSecond)
{
    EXPECT_EQ(cli::minutes_text(0), "0:00");
    EXPECT_EQ(cli::minutes_text(59.6), "1:00");
    EXPECT_EQ(cli::minutes_text(65), "1:05");
    EXPECT_EQ(cli::minutes_text(-3), "0:00");
    EXPECT_EQ(cli::minutes_text(3600), "60:00");
}

}  // namespace
