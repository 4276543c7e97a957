// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "cli.h"
#include "differences.h"
#include "radio/image_layout.h"
#include "radio/codec.h"
#include "radio/radio_data.h"
#include "link/wire_protocol.h"
#include "transfer.h"

namespace {

// Checks how two radio images are told apart and how part of one is laid over another. The first
// test encodes a start-up radio, changes one thing in a copy and compares the lines
// cli::differences gives; the second fixes the direction and the hex values of a line. The last
// runs cli::with_part_from on two uniform images and checks every byte.
radio_data start_up() { return start_up_radio_data(radio_model::rz351); }

bool starts_with(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

TEST(Differences, OneLinePerFieldByTheEditorsNames)
{
    // One change and what it must print. A row either lists its lines in full or, when a change
    // touches several fields, gives the head they all share and perhaps one line to find among
    // them. An empty every_line_starts selects the full list, which is how "nothing" demands no
    // lines at all.
    struct change {
        const char* name;
        std::function<void(radio_data&)> on_radio;
        std::function<void(image_buffer&)> on_image;  // bytes no field shows
        std::vector<std::string> expected;            // exactly these lines
        std::string every_line_starts;                // else: every line has this head ...
        std::string among;                            // ... and this one is among them
    };
    const image_buffer base = encode_image(start_up());
    const std::vector<change> cases = {
        {"nothing", nullptr, nullptr, {}, "", ""},
        {"a tuning step", [](radio_data& r) { r.option.tuning_step = 2; }, nullptr,
         {"option Tuning step: 5KHz -> 12.5KHz"}, "", ""},
        {"a channel put in use",
         [](radio_data& r) {
             // Chained so that receive and transmit start out equal.
             r.channels[12].blank = 0;
             r.channels[12].rxfreq = r.channels[12].txfreq = 146'520'000;
         },
         nullptr, {}, "channel 12 ", "channel 12 Rx Freq.: ---.---- -> 146.5200"},
        {"a dialer memory", [](radio_data& r) {
             // Index 2 is shown as M3: dialer names count from one, while channels[12] is plainly
             // channel 12.
             r.dialers[2].dialer_length = 3;
             r.dialers[2].dialer_digits[0] = 1;
             r.dialers[2].dialer_digits[1] = 2;
             r.dialers[2].dialer_digits[2] = 3;
         },
         nullptr, {}, "dialer M3: ", "dialer M3: (empty) -> 123"},
        {"a factory byte", nullptr, [](image_buffer& i) { i[5] ^= 0x40; }, {}, "factory data byte 005: ", ""},
        {"the tail", nullptr, [](image_buffer& i) { i[image_layout::tail_block_offset + 3] = 0x99; },
         {"tail byte 67B: 00 -> 99"}, "", ""},
    };
    for (const change& c : cases) {
        SCOPED_TRACE(c.name);
        radio_data radio = start_up();
        if (c.on_radio) c.on_radio(radio);
        // Image edits come after encoding, since they reach bytes that no field of radio_data
        // holds.
        image_buffer other = encode_image(radio);
        if (c.on_image) c.on_image(other);
        const std::vector<std::string> lines = cli::differences(base, other, radio_model::rz351);
        if (c.every_line_starts.empty()) {
            EXPECT_EQ(lines, c.expected);
            continue;
        }
        // Without this an empty list would pass, because the loop below would check nothing.
        ASSERT_FALSE(lines.empty());
        for (const std::string& line : lines) EXPECT_TRUE(starts_with(line, c.every_line_starts)) << line;
        if (!c.among.empty()) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), c.among), lines.end());
        }
    }
}

TEST(Differences, AFactoryByteIsNamedWithBothValues)
{
    // b starts as a copy, so byte 5 is the sole difference. Setting both values (12 with bit 40
    // flipped is 52) allows the whole line to be compared, which the table's factory row leaves
    // open.
    image_buffer a = encode_image(start_up()), b = a;
    a[5] = 0x12;
    b[5] = 0x52;
    EXPECT_EQ(cli::differences(a, b, radio_model::rz351), std::vector<std::string>{"factory data byte 005: 12 -> 52"});
    EXPECT_EQ(cli::differences(b, a, radio_model::rz351), std::vector<std::string>{"factory data byte 005: 52 -> 12"});
}

// What a write sends, laid on an image: what verify and write --verify
// compare.
TEST(WithPartFrom, TakesExactlyThePartAWriteSends)
{
    // Zeros against AA: each byte of the result shows which image it came from.
    image_buffer base{}, source{};
    source.fill(0xAA);
    const int user_begin = find_wire_block('3')->offset;  // the option block, where a write begins
    const int tail = image_layout::tail_block_offset;
    // Both parts end where the tail begins and differ only in their start. If the option block
    // lies at 80, a user write leaves byte 79 at 00 and takes byte 80.
    for (const auto& [part, first] : {std::pair{write_part::user, user_begin}, std::pair{write_part::all, 0}}) {
        const image_buffer out = cli::with_part_from(base, source, part);
        for (int at = 0; at < image_size; ++at) {
            const bool taken = at >= first && at < tail;
            // ASSERT stops at the first wrong byte; a shifted boundary would otherwise report a
            // failure for every byte it moved.
            ASSERT_EQ(out[at], taken ? 0xAA : 0x00) << "byte " << at << (part == write_part::all ? " (all)" : "");
        }
    }
}

}  // namespace
