// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include "terminal/keys.h"
#include "terminal/console.h"
#include "terminal/cp437.h"
#include "terminal/keycodes.h"

namespace {

// Writes to a con::console through its window and cursor calls, reads single cells back, and
// checks the code page and key code conversions against tables. The two readers, text_at and
// attr_at, take screen positions counted from 1 whatever window is set, so a test can also look
// just outside the window. Each console test starts with a fresh console, and its steps depend on
// the cursor, colour and window left by the ones before. The conversion tests need no console.
std::string text_at(const con::console& c, int x, int y, int width)
{
    std::string out;
    for (int i = 0; i < width; ++i) out += static_cast<char>(c.cell_at(x + i, y).ch);
    return out;
}

TEST(Console, WindowWrapAndScroll)
{
    con::console c;
    c.window(10, 5, 14, 6);  // 5 columns, 2 lines
    c.cputs("abcdefghi");
    EXPECT_EQ(text_at(c, 10, 5, 5), "abcde");
    EXPECT_EQ(text_at(c, 10, 6, 5), "fghi ");
    c.cputs("j");
    EXPECT_EQ(c.wherey(), 2) << "filling the last line scrolls the window, as a DOS console does";
    EXPECT_EQ(c.wherex(), 1);
    c.cputs("k");
    EXPECT_EQ(text_at(c, 10, 4, 5), "     ") << "nothing outside the window moves";
    EXPECT_EQ(text_at(c, 10, 5, 5), "fghij");
    EXPECT_EQ(text_at(c, 10, 6, 5), "k    ");
    // Column 15 is the first one right of the window, so text that failed to wrap would show up
    // here.
    EXPECT_EQ(text_at(c, 15, 5, 1), " ");
}

TEST(Console, CarriageReturnAndLineFeed)
{
    con::console c;
    c.window(7, 10, 74, 20);
    c.cputs(" one\r\n two");
    EXPECT_EQ(text_at(c, 7, 10, 4), " one");
    EXPECT_EQ(text_at(c, 7, 11, 4), " two");
    // After " two" the cursor stands at screen column 11, row 11. The line feed keeps the column,
    // so the mark lands at 11, 12 and leaves the cursor at column 12. cursor_column and
    // cursor_line give screen positions, unlike wherex and wherey.
    c.cputs("\n!");
    EXPECT_EQ(text_at(c, 11, 12, 1), "!") << "LF alone moves down without returning";
    EXPECT_EQ(c.cursor_column(), 12);
    EXPECT_EQ(c.cursor_line(), 12);
}

TEST(Console, AttributesClearAndClearToEndOfLine)
{
    con::console c;
    c.textattr(0x70);
    c.gotoxy(70, 3);
    c.cputs("xy");
    c.gotoxy(71, 3);
    c.textattr(0x0F);
    // Clearing starts at the cursor and uses the current attribute: the "y" in column 71 goes,
    // columns up to 80 turn 0x0F, and the "x" before the cursor keeps its 0x70.
    c.clreol();
    EXPECT_EQ(text_at(c, 70, 3, 2), "x ");
    EXPECT_EQ(c.attr_at(70, 3), 0x70);
    EXPECT_EQ(c.attr_at(80, 3), 0x0F);
    c.window(2, 2, 3, 3);
    c.textattr(0x70);
    // Only the window's four cells are cleared. The neighbours at 4, 2 and 1, 1 must keep the
    // console's initial 0x07.
    c.clrscr();
    EXPECT_EQ(c.attr_at(2, 2), 0x70);
    EXPECT_EQ(c.attr_at(4, 2), 0x07);
    EXPECT_EQ(c.attr_at(1, 1), 0x07);
}

TEST(Console, FormattedOutputLongerThanItsBuffer)
{
    con::console c;
    const std::string long_text(300, 'q');
    c.window(1, 1, 80, 25);
    c.cprintf("%s|%ld", long_text.c_str(), 1234567L);
    // The text has 300 + 1 + 7 = 308 characters. Three full rows take 240, which leaves 60
    // letters, the bar, seven digits and twelve blanks for row 4.
    EXPECT_EQ(text_at(c, 1, 4, 80), std::string(60, 'q') + "|1234567" + std::string(12, ' '));
    EXPECT_EQ(con::format_text("%s|%ld", long_text.c_str(), 1234567L), long_text + "|1234567");
    EXPECT_EQ(con::format_text("%03d.%04d", 7, 25), "007.0025");
}

TEST(Console, RectanglesOutInAndMoved)
{
    con::console c;
    for (int y = 1; y <= 5; ++y) {
        c.gotoxy(1, y);
        // The row number serves as both text and attribute, so later checks can tell which row a
        // cell came from.
        c.textattr(static_cast<uint8_t>(y));
        c.cprintf("line%d", y);
    }
    // Five columns by two rows, two bytes a cell: the character first, then its attribute.
    uint8_t saved[2 * 5 * 2];
    ASSERT_TRUE(c.gettext(1, 1, 5, 2, saved));
    EXPECT_EQ(saved[0], 'l');
    EXPECT_EQ(saved[1], 1);
    ASSERT_TRUE(c.movetext(1, 1, 5, 4, 1, 2));  // one line down, overlapping
    EXPECT_EQ(text_at(c, 1, 1, 5), "line1");
    EXPECT_EQ(text_at(c, 1, 2, 5), "line1");
    // The four source rows overlap their destination. Copied downwards in place, row 1 would
    // spread into every row below it; "line4" here shows that each row was read before it was
    // overwritten.
    EXPECT_EQ(text_at(c, 1, 5, 5), "line4");
    // The block was saved before the move, so rows 4 and 5 become "line1" and "line2" again, with
    // attributes 1 and 2.
    ASSERT_TRUE(c.puttext(1, 4, 5, 5, saved));
    EXPECT_EQ(text_at(c, 1, 4, 5), "line1");
    EXPECT_EQ(c.attr_at(1, 5), 2);
    EXPECT_FALSE(c.gettext(0, 1, 5, 1, saved)) << "off the screen";
    EXPECT_FALSE(c.movetext(1, 24, 80, 25, 1, 25)) << "destination off the screen";
}

TEST(Console, PutCellsDoesNotMoveTheCursor)
{
    con::console c;
    c.gotoxy(5, 5);
    const con::cell cells[3] = {{'a', 0x70}, {'b', 0x70}, {'c', 0x07}};
    // Only two of the three cells fit in the 80 columns.
    c.put_cells(79, 25, cells, 3);
    EXPECT_EQ(text_at(c, 79, 25, 2), "ab");
    EXPECT_EQ(c.cursor_column(), 5);
    EXPECT_EQ(c.cursor_line(), 5);
    EXPECT_EQ(text_at(c, 1, 1, 1), " ") << "the screen did not scroll";
}

TEST(CodePage437, GlyphsBothWays)
{
    struct row {
        uint8_t byte;
        const char* utf8;
    };
    const std::vector<row> rows = {
        {'A', "A"}, {0xCD, "═"}, {0xC4, "─"}, {0xDA, "┌"}, {0xBC, "╝"}, {0x18, "↑"},
        {0x19, "↓"}, {0x81, "ü"}, {0xE1, "ß"}, {0xFE, "■"}, {0x00, " "},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(cp437::to_utf8(r.byte), r.utf8) << int(r.byte);
        // Byte 0 is shown as a space, which cannot lead back to 0, so it is tested one way only.
        if (r.byte) {
            EXPECT_EQ(cp437::from_utf8(r.utf8), std::string(1, static_cast<char>(r.byte)));
        }
    }
    EXPECT_EQ(cp437::to_utf8_text("\xC9\xCD\xBB"), "╔═╗");
}

TEST(CodePage437, InvalidUtf8IsAQuestionMarkAByte)
{
    struct row {
        const char* name;
        const char* utf8;
        const char* shown;
    };
    const row rows[] = {
        {"no glyph", "a\u20ACb", "a?b"},
        {"a cut sequence", "x\xC3", "x?"},
        {"bytes that begin nothing", "\xFF\xFEz", "??z"},
        {"overlong \"/\" in two bytes", "a\xC0\xAF", "a??"},
        {"overlong \"/\" in three bytes", "\xE0\x80\xAF", "???"},
        {"overlong \"/\" in four bytes", "\xF0\x80\x80\xAF", "????"},
        {"overlong NUL", "\xC0\x80.351", "??.351"},
        {"first surrogate", "\xED\xA0\x80", "???"},
        {"last surrogate", "\xED\xBF\xBF", "???"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "????"},
        {"a lead byte past F4", "\xF5\x80\x80\x80", "????"},
        {"the shortest two bytes", "\xC2\xA0", "\xFF"},      // no-break space
        {"the shortest three bytes", "\xE0\xA0\x80", "?"},  // U+0800, no glyph
        {"just below the surrogates", "\xED\x9F\xBF", "?"},
        {"the last code point", "\xF4\x8F\xBF\xBF", "?"},
    };
    for (const row& c : rows) EXPECT_EQ(cp437::from_utf8(c.utf8), c.shown) << c.name;

    // Valid forms take their whole length, invalid ones a byte at a time.
    struct step_row {
        const char* utf8;
        char32_t cp;
        size_t length;
    };
    const step_row steps[] = {
        {"\xC0\xAF", 0xFFFD, 1}, {"\xED\xA0\x80", 0xFFFD, 1}, {"\xF4\x90\x80\x80", 0xFFFD, 1},
        {"\xE0\xA0\x80", 0x800, 3}, {"\xF0\x90\x80\x80", 0x10000, 4}, {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
    };
    for (const step_row& c : steps) {
        // The position is both input and output: starting from 0, it ends up as the number of
        // bytes taken.
        size_t pos = 0;
        EXPECT_EQ(cp437::next_code_point(c.utf8, pos), c.cp) << c.utf8;
        EXPECT_EQ(pos, c.length) << c.utf8;
    }
}

TEST(KeyCodes, CharactersCarryPcScanCodes)
{
    struct row {
        uint8_t c;
        uint16_t code;
    };
    // The high byte is the scan code of the key, the low byte the character: 'a' and 'A' share
    // 0x1E and differ in 0x61 and 0x41. A character without a key of its own, such as 0x81, has
    // scan code 0.
    const std::vector<row> rows = {
        {'a', 0x1E61}, {'A', 0x1E41}, {'q', 0x1071}, {'y', 0x1579}, {'1', 0x0231}, {'0', 0x0B30},
        {'.', 0x342E}, {' ', code_of(key::space)}, {'*', 0x092A}, {'#', 0x0423}, {'-', 0x0C2D}, {'\r', code_of(key::enter)},
        {'\n', code_of(key::enter)}, {0x7F, code_of(key::backspace)}, {0x08, code_of(key::backspace)}, {'\t', code_of(key::tab)}, {0x1B, code_of(key::esc)},
        {0x03, 0x2E03}, {0x1A, code_of(key::ctrl_z)}, {0x81, 0x0081},
    };
    for (const auto& r : rows) EXPECT_EQ(host::bios_code_for_char(r.c), r.code) << int(r.c);
}

}  // namespace
