// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The auto dialer editor on the headless screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/console.h"
#include "radio/model.h"
#include "forms/editors.h"
#include "support/headless.h"
#include "support/key_codes.h"
#include "document/document.h"

namespace {

using namespace test::key_codes;

// Writes the length and only the leading codes of memory i, where M1 is 0. Places past the length
// keep what they held before, which EntrySequences relies on. A memory has 16 places, so codes
// must not be longer than that.
void set_memory(int i, std::vector<uint8_t> codes)
{
    test::ed().doc.dialer_memory[i].dialer_length = static_cast<uint8_t>(codes.size());
    for (size_t p = 0; p < codes.size(); ++p) test::ed().doc.dialer_memory[i].dialer_digits[p] = codes[p];
}

// Renders the memory with the program's own conversion, which pads with blanks to 16 characters,
// so an expected "12" needs 14 blanks after it.
std::string text_of(int i)
{
    // Sixteen characters and the closing null.
    char text[17];
    dialer_to_text(test::ed().doc.dialer_memory[i], text);
    return text;
}

TEST(DialerEditor, WindowLayout)
{
    // The screen has to exist before set_memory is called, because each new headless_screen starts
    // from a fresh document and would discard the codes.
    test::headless_screen hs;
    // One of each kind of code: 1 to 3 are digits, 10 is A, 14 is #, 15 is *, 0x80 and 0x8F both
    // show as a dash, and 0x42 has no dialer character and shows as a question mark.
    set_memory(0, {1, 2, 3, 10, 14, 15, 0x80, 0x8F, 0x42});
    set_memory(8, {9});
    // run() gives false when the queued keys are used up while the editor still waits for one, and
    // true when the called function returned. With no keys queued the editor just draws itself,
    // and the screen stays for the checks below.
    EXPECT_FALSE(hs.run([] { edit_dialer(test::ed()); }));
    EXPECT_EQ(test::text_at(41, 10, 3), "┌──");
    EXPECT_EQ(test::text_at(44, 10, 18), " Edit auto dialer ");
    EXPECT_EQ(test::text_at(66, 10, 1), "┐");
    EXPECT_EQ(test::text_at(41, 20, 1), "└");
    EXPECT_EQ(test::text_at(66, 20, 1), "┘");
    EXPECT_EQ(test::text_at(43, 11, 22), " M1: 123A#*--?        ");
    EXPECT_EQ(test::text_at(43, 12, 22), " M2:                  ");
    EXPECT_EQ(test::text_at(43, 19, 22), " M9: 9                ");
    EXPECT_EQ(test::attr_of(43, 11, 22), 0x07);
    EXPECT_EQ(test::attr_of(43, 12, 22), 0x70);
    EXPECT_EQ(test::attr_of(41, 10, 26), 0x70);
    EXPECT_EQ(test::text_at(62, 25, 16), "F4/Return Editor");
}

TEST(DialerEditor, UpAndDownWrap)
{
    struct row {
        const char* name;
        std::vector<uint16_t> keys;
        int line;
    };
    const std::vector<row> rows = {
        {"up on M1 goes to M9", {up}, 19},
        {"down on M9 goes to M1", {up, down}, 11},
        {"down twice", {down, down}, 13},
    };
    for (const auto& r : rows) {
        test::headless_screen hs;
        for (uint16_t k : r.keys) hs.keys().key(k);
        EXPECT_FALSE(hs.run([] { edit_dialer(test::ed()); })) << r.name;
        // Looks at all nine rows, so a highlight left behind on the old row is caught as well as a
        // missing one on the new row.
        for (int line = 11; line <= 19; ++line)
            EXPECT_EQ(test::attr_of(43, line, 22), line == r.line ? 0x07 : 0x70) << r.name << line;
    }
}

struct entry_case {
    const char* name;
    std::vector<uint8_t> before;  // M1's codes
    std::vector<std::pair<uint16_t, bool>> keys;  // code, typed as a character
    // False when the entry is cancelled. It also decides what the places past the text must hold.
    bool accepted;
    std::vector<uint8_t> after;
};

// The first key decides how the entry opens. Enter loads the stored text with the cursor at its
// end, while a dialer character starts a new text with itself. From 1 2 3, the keys Enter, Left,
// Left put the cursor at position 1, and 9 gives 1 9 2 3; typing 7 and # straight away gives just
// 7 14.
TEST(DialerEditor, EntrySequences)
{
    // Character keys go in as the PC keyboard types them.
    auto ch = [](char c) { return std::pair<uint16_t, bool>{static_cast<uint8_t>(c), true}; };
    auto k = [](uint16_t code) { return std::pair<uint16_t, bool>{code, false}; };
    // Keys at an edge are ignored and do not close the entry: the third backspace on 1 2 leaves it
    // open, so Enter can still store the empty text. Enter stores the codes anew even when nothing
    // was typed, which is how 0x8F turns into 0x80 and 0x42 into 0.
    const std::vector<entry_case> rows = {
        {"enter enter stores the same", {1, 2, 3}, {k(enter), k(enter)}, true, {1, 2, 3}},
        {"typing starts a new string", {1, 2, 3}, {ch('7'), ch('#'), k(enter)}, true, {7, 14}},
        {"lower-case letters are upper-cased", {}, {ch('a'), ch('d'), ch('*'), ch('-'), k(enter)},
         true, {10, 13, 15, 0x80}},
        {"esc keeps the memory", {1, 2, 3}, {ch('a'), k(esc)}, false, {1, 2, 3}},
        {"F4 keeps the memory", {1, 2, 3}, {k(enter), ch('9'), k(f4)}, false, {1, 2, 3}},
        {"backspace to empty", {1, 2}, {k(enter), k(backspace), k(backspace), k(backspace), k(enter)}, true, {}},
        {"del to empty", {1, 2}, {k(enter), k(left), k(left), k(del), k(del), k(del), k(enter)}, true, {}},
        {"del at the end does nothing", {1, 2}, {k(enter), k(del), k(enter)}, true, {1, 2}},
        {"insert in the middle", {1, 2, 3}, {k(enter), k(left), k(left), ch('9'), k(enter)}, true, {1, 9, 2, 3}},
        {"left stops at 0", {1, 2}, {k(enter), k(left), k(left), k(left), ch('9'), k(enter)}, true, {9, 1, 2}},
        {"right stops at the end", {1, 2}, {k(enter), k(right), ch('9'), k(enter)}, true, {1, 2, 9}},
        {"Ctrl-U clears the line, as in a shell", {1, 2, 3},
         {k(enter), k(left), k(code_of(key::ctrl_u)), ch('5'), k(enter)}, true, {5}},
        {"backspace in the middle", {1, 2, 3}, {k(enter), k(left), k(backspace), k(enter)}, true, {1, 3}},
        {"backspace at 0 does nothing", {1, 2}, {k(enter), k(left), k(left), k(backspace), k(enter)}, true, {1, 2}},
        {"overwrite inside", {1, 2, 3}, {k(enter), k(ins), k(left), k(left), ch('9'), k(enter)}, true, {1, 9, 3}},
        {"overwrite appends at the end", {1, 2}, {k(enter), k(ins), ch('9'), k(enter)}, true, {1, 2, 9}},
        {"ins twice is insert again", {1, 2}, {k(enter), k(ins), k(ins), k(left), ch('9'), k(enter)}, true, {1, 9, 2}},
        {"unknown code becomes 0", {0x42, 5}, {k(enter), k(enter)}, true, {0, 5}},
        {"every dash code stores as 0x80", {0x8F}, {k(enter), k(enter)}, true, {0x80}},
        {"rejected keys inside the entry", {1}, {k(enter), k(space), ch('e'), ch('+'), k(f2), k(enter)}, true, {1}},
    };
    for (const auto& r : rows) {
        test::headless_screen hs;
        // The 6s make the tail tell the two outcomes apart, and they must go in before set_memory,
        // which overwrites the front. After Esc on 1 2 3 the array must read 1 2 3 6 6 and so on;
        // after an accepted 7 14 it must read 7 14 0 0 and so on.
        test::ed().doc.dialer_memory[0].dialer_digits.fill(6);  // beyond the length
        set_memory(0, r.before);
        for (const auto& [code, typed] : r.keys) {
            if (typed)
                hs.keys().text(std::string(1, static_cast<char>(code)));
            else
                hs.keys().key(code);
        }
        EXPECT_FALSE(hs.run([] { edit_dialer(test::ed()); })) << r.name;
        EXPECT_EQ(test::ed().doc.dialer_memory[0].dialer_length, r.after.size()) << r.name;
        // Codes beyond the length become 0 when the entry is accepted.
        for (int p = 0; p < 16; ++p) {
            const uint8_t beyond = r.accepted ? 0 : 6;
            EXPECT_EQ(test::ed().doc.dialer_memory[0].dialer_digits[p],
                      p < static_cast<int>(r.after.size()) ? r.after[p] : beyond)
                << r.name << " position " << p;
        }
        // The list's own bar is back after Enter, Esc and F4 alike, so no row ends with the entry
        // still open.
        EXPECT_EQ(test::text_at(62, 25, 16), "F4/Return Editor") << r.name;
    }
}

// Typing sixteen 1s opens the entry and fills it, with the cursor past the last place. After Ins
// and Left the cursor is on the last 1, so 2 replaces it. In insert mode the same position takes
// nothing, because making room would push a character out.
TEST(DialerEditor, SeventeenthCharacter)
{
    struct row {
        const char* name;
        std::vector<uint16_t> extra;  // after a full text of 1s
        std::string typed;
        std::string shown;
    };
    const std::vector<row> rows = {
        {"insert mode ignores it", {}, "2", "1111111111111111"},
        {"overwrite mode at the end ignores it", {ins}, "2", "1111111111111111"},
        {"overwrite inside replaces", {ins, left}, "2", "1111111111111112"},
        {"insert inside a full text takes nothing", {left}, "2", "1111111111111111"},
    };
    for (const auto& r : rows) {
        test::headless_screen hs;
        hs.keys().text("1111111111111111");
        for (uint16_t k : r.extra) hs.keys().key(k);
        hs.keys().text(r.typed).key(enter);
        EXPECT_FALSE(hs.run([] { edit_dialer(test::ed()); })) << r.name;
        EXPECT_EQ(text_of(0), r.shown) << r.name;
        EXPECT_EQ(test::ed().doc.dialer_memory[0].dialer_length, 16) << r.name;
    }
}

TEST(DialerEditor, KeysThatOpenNoEntry)
{
    // The casts give the braced list a single element type, without which the loop could not
    // deduce it. Backspace is included because it edits only inside an entry and must not shorten
    // the selected memory.
    for (uint16_t k : {space, static_cast<uint16_t>(0x1265), static_cast<uint16_t>(0x0D2B), f2,
                       static_cast<uint16_t>(code_of(key::f7)), static_cast<uint16_t>(backspace)}) {
        test::headless_screen hs;
        set_memory(0, {1, 2});
        hs.keys().key(k);
        EXPECT_FALSE(hs.run([] { edit_dialer(test::ed()); })) << std::hex << k;
        EXPECT_EQ(text_of(0), "12              ") << std::hex << k;
        EXPECT_EQ(test::text_at(62, 25, 16), "F4/Return Editor") << std::hex << k;
        // A hidden cursor shows that the list has the keyboard; an open entry shows an underline
        // or a block.
        EXPECT_EQ(test::scr().get_cursor_shape(), con::cursor_shape::hidden) << std::hex << k;
    }
}

TEST(DialerEditor, EntryScreenAndCursor)
{
    test::headless_screen hs;
    set_memory(2, {1, 2, 3});
    hs.keys().key(down).key(down).key(enter).key(left);
    EXPECT_FALSE(hs.run([] { edit_dialer(test::ed()); }));
    EXPECT_EQ(test::text_at(47, 13, 18), " 123              ");
    EXPECT_EQ(test::attr_of(47, 13, 18), 0x07);
    EXPECT_EQ(test::scr().cursor_column(), 50);
    EXPECT_EQ(test::scr().cursor_line(), 13);
    EXPECT_EQ(test::scr().get_cursor_shape(), con::cursor_shape::underline);
    EXPECT_EQ(test::text_at(62, 25, 16), "F4/Cancel       ");

    // From here test::scr() answers for this second screen. The typed a opens the entry as A in
    // column 48, the cursor moves on to 49, and Ins turns it into the block of overwrite mode.
    test::headless_screen again;
    again.keys().text("a").key(ins);
    EXPECT_FALSE(again.run([] { edit_dialer(test::ed()); }));
    EXPECT_EQ(test::text_at(48, 11, 2), "A ");
    EXPECT_EQ(test::scr().get_cursor_shape(), con::cursor_shape::block);
    EXPECT_EQ(test::scr().cursor_column(), 49);
}

TEST(DialerEditor, EmptiedMemoryShowsBlanksAndLeavingKeepsIt)
{
    test::headless_screen hs;
    set_memory(0, {1, 2});
    // The second Enter accepts the empty text. Esc then finds no entry open and leaves the editor
    // itself, which is why run() gives true here.
    hs.keys().key(enter).key(backspace).key(backspace).key(enter).key(esc);
    EXPECT_TRUE(hs.run([] { edit_dialer(test::ed()); }));
    EXPECT_EQ(test::ed().doc.dialer_memory[0].dialer_length, 0);
    EXPECT_EQ(text_of(0), std::string(16, ' '));
    EXPECT_EQ(test::line(11), std::string(80, ' '));  // the box is gone
}

TEST(DialerEditor, PastedDigitsArriveInTheEntry)
{
    test::headless_screen hs;
    // Enter must come first, since a paste is taken only while an entry is open.
    hs.keys().key(enter).paste("555*1").key(enter);
    EXPECT_FALSE(hs.run([] { edit_dialer(test::ed()); }));
    EXPECT_EQ(text_of(0), "555*1           ");
}

TEST(DialerEditor, PasteOutsideAnEntryIsDropped)
{
    test::headless_screen hs;
    // Typed by hand, the 1 would open an entry. Length 0 and the highlight on M2 show that the
    // whole paste was dropped and that the key after it still worked.
    hs.keys().paste("12").key(down);
    EXPECT_FALSE(hs.run([] { edit_dialer(test::ed()); }));
    EXPECT_EQ(test::ed().doc.dialer_memory[0].dialer_length, 0);
    EXPECT_EQ(test::attr_of(43, 12, 22), 0x07);
}

}  // namespace
