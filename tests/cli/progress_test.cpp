// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <string>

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
