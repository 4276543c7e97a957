// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The hex dump of radio_image on the headless screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "hex_dump/hex_dump.h"
#include "radio/model.h"
#include "support/headless.h"
#include "support/key_codes.h"
#include "document/document.h"

namespace {

using namespace test::key_codes;

// Tests the hex dump in three layers: the text of one line, the position a key leads to, and the
// whole window on a headless screen with scripted keys. A position is the image offset of the
// first line shown; it moves in steps of 16 bytes and stays between 0 and 1440. The paging test
// compares the screen with dump_line_text, which the first test checks against literal text. A run
// that returns false left the window open, waiting for more keys.
std::string address_on(int line) { return test::text_at(12, line, 4); }

// Gives the form that address_on() reads, three hex digits and a colon: 240 becomes "0F0:".
std::string address(int offset)
{
    char text[8];
    std::snprintf(text, sizeof text, "%03X:", offset);
    return text;
}

TEST(HexDump, LineTextAndSum)
{
    // The line of zeros expected next needs an image that no earlier test has filled.
    test::fresh_editor();
    EXPECT_EQ(dump_line_text(test::ed().doc, 0x5A0), "5A0: 00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00 | 00");
    for (int i = 0; i < 16; ++i) test::ed().doc.radio_image[0x20 + i] = static_cast<uint8_t>(0xF0 + i);
    // 16 x 0xF0 + (0 + 1 + ... + 15) = 0xF78; the sum keeps the low byte.
    EXPECT_EQ(dump_line_text(test::ed().doc, 0x20), "020: F0 F1 F2 F3 F4 F5 F6 F7  F8 F9 FA FB FC FD FE FF | 78");
    // The last line of the last page reaches past the image: its tail is 00.
    test::ed().doc.radio_image.fill(0x11);
    // The last page starts at 1440, so its sixteenth line is at 1440 + 240 = 1680, or 0x690. The
    // image ends 8 bytes into that line, and the sum is 8 x 0x11 = 0x88.
    EXPECT_EQ(dump_line_text(test::ed().doc, 0x690), "690: 11 11 11 11 11 11 11 11  00 00 00 00 00 00 00 00 | 88");
    test::fresh_editor();
}

TEST(HexDump, PositionLimits)
{
    struct row {
        const char* name;
        int from;
        key k;
        int to;
    };
    // A page is 128 bytes, 8 of the 16 lines. Results outside the range are held at its ends: 96 -
    // 128 gives 0 and 1360 + 128 = 1488 gives 1440, while 1296 + 128 = 1424 still fits.
    const std::vector<row> rows = {
        {"up at 0 stays", 0, key::up, 0},
        {"pgup at 0 stays", 0, key::pgup, 0},
        {"pgup from 96 goes to 0", 96, key::pgup, 0},
        {"pgup from 128 goes to 0", 128, key::pgup, 0},
        {"pgup from 144", 144, key::pgup, 16},
        {"up from 16", 16, key::up, 0},
        {"down at 1440 stays", 1440, key::down, 1440},
        {"down from 1424", 1424, key::down, 1440},
        {"pgdn at 1440 stays", 1440, key::pgdn, 1440},
        {"pgdn from 1360 stops at 1440", 1360, key::pgdn, 1440},
        {"pgdn from 1312", 1312, key::pgdn, 1440},
        {"pgdn from 1296", 1296, key::pgdn, 1424},
        {"pgdn from 0", 0, key::pgdn, 128},
        {"other keys leave it", 64, key::enter, 64},
    };
    for (const auto& r : rows) EXPECT_EQ(dump_position_after(r.from, r.k), r.to) << r.name;
}

TEST(HexDump, WindowLayout)
{
    test::headless_screen hs;
    // With a single byte that is not zero, the sum of the first line must equal that byte.
    test::ed().doc.radio_image[0] = 0xAB;
    EXPECT_FALSE(hs.run([] { hex_dump(test::scr(), test::ed().doc); }));
    EXPECT_EQ(test::text_at(10, 5, 3), "┌──");
    EXPECT_EQ(test::text_at(13, 5, 15), " DATA HEX DUMP ");
    EXPECT_EQ(test::text_at(71, 5, 1), "┐");
    EXPECT_EQ(test::text_at(10, 23, 1), "└");
    EXPECT_EQ(test::text_at(48, 23, 18), " [↑↓] [PgUp/PgDn] ");
    EXPECT_EQ(test::text_at(71, 23, 1), "┘");
    EXPECT_EQ(test::text_at(12, 6, 58), "Addr +0 +1 +2 +3 +4 +5 +6 +7  +8 +9 +A +B +C +D +E +F |Sum");
    EXPECT_EQ(test::text_at(12, 7, 58), "000: AB 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00 | AB");
    for (int line = 0; line < 16; ++line) EXPECT_EQ(address_on(7 + line), address(16 * line)) << line;
    EXPECT_EQ(test::attr_of(10, 5, 62), 0x70);
    EXPECT_EQ(test::attr_of(12, 7, 58), 0x70);
    EXPECT_EQ(test::line(25),
              " F1/                 F2/                 F3/                 F4/                ");
}

TEST(HexDump, Paging)
{
    struct row {
        const char* name;
        std::vector<uint16_t> keys;
        int position;  // the offset of the first line shown
    };
    // Eleven page downs reach 1408 and the twelfth stops at 1440. Line by line the end takes 90
    // downs, so 95 include five that must do nothing.
    const std::vector<row> rows = {
        {"up at the top", {up}, 0},
        {"pgup at the top", {pgup}, 0},
        {"down scrolls one line", {down}, 16},
        {"down then up", {down, up}, 0},
        {"pgdn", {pgdn}, 128},
        {"pgdn then pgup", {pgdn, pgup}, 0},
        {"to the end", std::vector<uint16_t>(12, pgdn), 1440},
        {"down at the end", [] {
             std::vector<uint16_t> k(12, pgdn);
             k.push_back(down);
             return k;
         }(), 1440},
        {"up from the end", [] {
             std::vector<uint16_t> k(12, pgdn);
             k.push_back(up);
             return k;
         }(), 1424},
        {"downs to the end", std::vector<uint16_t>(95, down), 1440},
    };
    for (const auto& r : rows) {
        test::headless_screen hs;
        // Neighbouring lines differ by 16 x 7 = 112 in each byte, so a line left on the wrong row
        // after scrolling stands out.
        for (int i = 0; i < image_size; ++i) test::ed().doc.radio_image[i] = static_cast<uint8_t>(i * 7);
        for (uint16_t k : r.keys) hs.keys().key(k);
        EXPECT_FALSE(hs.run([] { hex_dump(test::scr(), test::ed().doc); })) << r.name;
        // Every line, scrolled or redrawn, shows its own offset's bytes.
        for (int line = 0; line < 16; ++line)
            EXPECT_EQ(test::text_at(12, 7 + line, 58), dump_line_text(test::ed().doc, r.position + 16 * line))
                << r.name << " line " << line;
    }
}

TEST(HexDump, KeysTypedAheadAreKept)
{
    test::headless_screen hs;
    // Three downs in one burst move 3 x 16 = 48 bytes, or 0x030. Dropping the keys that wait would
    // stop short of that.
    hs.keys().key(down).typeahead(down).typeahead(down);
    EXPECT_FALSE(hs.run([] { hex_dump(test::scr(), test::ed().doc); }));
    EXPECT_EQ(address_on(7), "030:");
}

TEST(HexDump, AnyOtherKeyClosesAndChangesNothing)
{
    test::headless_screen hs;
    test::ed().doc.radio_image[5] = 0x55;
    // A copy, so a change made to the image by the dump would show in the comparison.
    const image_buffer before = test::ed().doc.radio_image;
    hs.keys().key(pgdn).key(esc);
    EXPECT_TRUE(hs.run([] { hex_dump(test::scr(), test::ed().doc); }));
    EXPECT_EQ(test::ed().doc.radio_image, before);
    // Row 7 held the first dump line; blank again, it shows that closing the window put back the
    // empty screen beneath.
    EXPECT_EQ(test::line(7), std::string(80, ' '));
}

}  // namespace
