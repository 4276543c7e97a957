// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "radio/listing_text.h"

namespace {

std::vector<std::string> lines_of(const std::string& page)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t crlf; (crlf = page.find("\r\n", start)) != std::string::npos; start = crlf + 2)
        lines.push_back(page.substr(start, crlf - start));
    EXPECT_EQ(page.substr(start), "\f") << "a page ends in a form feed after its last CR LF";
    return lines;
}

// The pages come from the radio alone, with no screen: what a program
// without one prints.
TEST(ListingText, PagesOfARadioWithoutAScreen)
{
    radio_data radio = start_up_radio_data(radio_model::rz351);
    radio.channels[1] = radio.channels[0];
    radio.channels[1].rxfreq = 145012500;
    radio.option.time_out_timer = 3;
    radio.dialers[0].dialer_length = 2;
    radio.dialers[0].dialer_digits[0] = 1;
    radio.dialers[0].dialer_digits[1] = 14;

    const std::vector<std::string> channels = lines_of(channel_page_bytes(radio, "RZ-351 CH Data Editor", "a.351"));
    ASSERT_EQ(channels.size(), 52u) << "head, rule, two heading lines and each of the 42 rows once";
    EXPECT_EQ(channels[0], "--- RZ-351 CH Data Editor Version " RZ35X_VERSION " " + std::string(40, '-'));
    EXPECT_EQ(channels[2], " File Name: a.351");
    EXPECT_EQ(channels[8].substr(0, 20), " Ch  Rx Freq.  Decod");
    EXPECT_EQ(channels[10].substr(0, 14), " 01  145.0125 ");
    EXPECT_EQ(channels[50].substr(0, 4), " V  ");
    for (const std::string& l : channels) EXPECT_LE(l.size(), 80u) << l;

    const std::vector<std::string> options = lines_of(option_page_bytes(radio, "RZ-351 CH Data Editor", "a.351"));
    EXPECT_EQ(options[2], "   File Name: a.351");
    EXPECT_EQ(options[5], "--- Option data " + std::string(50, '-'));
    EXPECT_EQ(options[14], "   Time out timer:     1m30sec     Tuning step:        5KHz       ");
    EXPECT_EQ(options[25], "   M1: 1#              ");

    radio.model = radio_model::rz350;
    const std::vector<std::string> rz350 = lines_of(option_page_bytes(radio, "RZ-350 CH Data Editor", "a.350"));
    EXPECT_EQ(rz350.back(), "") << "no auto dialer on the RZ-350";
    EXPECT_EQ(rz350[7].substr(0, 31), "   Lower PTT key:      --------");
}

}  // namespace
