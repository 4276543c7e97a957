// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include "main_screen/channel_table.h"
#include "main_loop/command_line.h"
#include "main_loop/main_loop.h"
#include "radio/model.h"
#include "support/headless.h"
#include "support/key_codes.h"
#include "document/document.h"

namespace {

using namespace test::key_codes;

// An 80-column line with texts placed at their columns (from 1).
std::string place(std::vector<std::pair<int, std::string>> parts, const std::string& fill = " ")
{
    // One string per screen cell, because the frame glyphs take several bytes each and a plain
    // 80-byte string could not be indexed by column.
    std::vector<std::string> cells(80, fill);
    for (const auto& [x, text] : parts) {
        size_t pos = 0;
        int col = x;
        while (pos < text.size()) {
            // One UTF-8 character a cell.
            size_t len = 1;
            // The lead byte of a UTF-8 character tells its length. "─" starts with 0xE2, so three
            // bytes go into one cell.
            const unsigned char c = text[pos];
            if (c >= 0xF0) len = 4;
            else if (c >= 0xE0) len = 3;
            else if (c >= 0xC0) len = 2;
            // Columns count from 1. A text must end by column 80, as there is no check against the
            // number of cells.
            cells[col - 1] = text.substr(pos, len);
            pos += len;
            ++col;
        }
    }
    std::string out;
    for (const auto& c : cells) out += c;
    return out;
}

// Takes a string and not a char, because the box glyphs are longer than one byte.
std::string repeat(const std::string& glyph, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += glyph;
    return out;
}

// Both callbacks answer that there is nothing to find, so the result depends on the given
// arguments alone.
command_line args_of(std::vector<std::string> args)
{
    return parse_command_line(args, {[](const char*) { return std::optional<std::string>(); },
                                     [](const std::string&) { return false; }});
}

const std::string blank_row_tail = place({{6, "---.----"}, {16, "---.-"}, {24, "----"}, {30, "---"},
                                          {36, "---"}, {42, "---"}, {47, "---"}, {53, "---.----"},
                                          {63, "---.-"}, {71, "---"}, {76, "---"}});

std::string blank_row(int row)
{
    std::string line = blank_row_tail;
    // Room for two digits and the terminating zero, enough for the memory rows 00 to 39.
    char number[3];
    std::snprintf(number, sizeof number, "%02d", row);
    // Index 1 is screen column 2. Replacing by byte index works because a blank row is plain
    // ASCII.
    return line.replace(1, 2, number);
}

TEST(StartScreen, BoxTitleAndVersion)
{
    test::headless_screen hs;
    // No key is sent, so run() returns false with the start screen still showing.
    EXPECT_FALSE(hs.run([] { run_editor(test::ed(), args_of({})); }));
    EXPECT_EQ(test::text_at(4, 7, 73), "┌" + repeat("─", 71) + "┐");
    EXPECT_EQ(test::text_at(4, 15, 73), "└" + repeat("─", 71) + "┘");
    EXPECT_EQ(test::attr_of(4, 7, 73), 0x70);
    // Each line centred inside the box: a margin on the left as wide as the
    // one on the right, or one column narrower.
    struct centred {
        int y;
        std::string text;
    };
    for (const centred& c : {centred{11, "RZ-351 CH Data Editor"}, centred{13, "Version " RZ35X_VERSION},
                             centred{9, copyright_text}}) {
        // Counts bytes, which equals columns as long as the texts are ASCII.
        const int width = static_cast<int>(c.text.size());
        const int x = test::column_of(c.text, c.y, width);
        // 0 means that the text is not on the line, since columns count from 1.
        ASSERT_NE(x, 0) << c.text;
        // The box fills columns 4 to 76, so its inside is 5 to 75. The 21-character title leaves
        // 50 free cells, 25 on each side; a text of even width leaves an odd number, and the extra
        // cell goes to the right.
        const int left = x - 5, right = 75 - (x + width - 1);
        EXPECT_TRUE(right == left || right == left + 1) << c.text << ": " << left << " left, " << right << " right";
    }
}

TEST(StartScreen, EndsAfterFiveSeconds)
{
    test::headless_screen hs;
    hs.keys().tick(4000);
    EXPECT_FALSE(hs.run([] { run_editor(test::ed(), args_of({})); }));
    EXPECT_EQ(test::text_at(34, 13, 12), "Version " RZ35X_VERSION) << "still the start screen after 4 s";

    test::headless_screen later;
    // Exactly 5000 ms is already enough; the wait does not need to go past it.
    later.keys().tick(5000);
    EXPECT_FALSE(later.run([] { run_editor(test::ed(), args_of({})); }));
    EXPECT_EQ(test::text_at(2, 2, 21), "RZ-351 CH Data Editor") << "the main screen after 5 s";
}

TEST(MainScreen, StartUpModelOnTheRz351)
{
    test::headless_screen hs;
    // A key ends the start screen at once, so the main screen is reached without passing time.
    hs.keys().key(space);
    EXPECT_FALSE(hs.run([] { run_editor(test::ed(), args_of({})); }));

    const std::vector<std::string> expected = {
        repeat("═", 80),
        place({{2, "RZ-351 CH Data Editor Version " RZ35X_VERSION}, {44, copyright_text}}),
        place({{2, "Range:130.0000-174.0000  Step:5KHz        File:noname.351"}}),
        repeat("─", 80),
        place({{2, "Dsp"}, {16, "CTCSS"}, {24, "SQL"}, {36, "SCAN"}, {47, "PRI"}, {63, "CTCSS"}, {71, "Tx"}}),
        place({{2, "Ch"}, {6, "Rx Freq."}, {16, "Decoder"}, {24, "Type"}, {30, "BCLO"}, {36, "Skip"},
               {42, "BS"}, {47, "Scan"}, {53, "Tx Freq."}, {63, "Encoder"}, {71, "Pwr"}, {76, "ANI"}}),
        place({{2, "00"}, {6, "130.0000"}, {16, "off"}, {24, "Nois"}, {30, "off"}, {36, "off"},
               {42, "off"}, {47, "off"}, {53, "130.0000"}, {63, "off"}, {71, "Hi"}, {76, "off"}}),
    };
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(test::line(i + 1), expected[i]) << "line " << i + 1;
    for (int row = 1; row <= 16; ++row) EXPECT_EQ(test::line(7 + row), blank_row(row)) << "row " << row;
    EXPECT_EQ(test::line(24), repeat("═", 80));
    EXPECT_EQ(test::line(25),
              " F1/Help Info(H)     F2/File & Quit(F)   F3/Option(O)        F4/Transfer(T)     ");

    // Attributes: headings bright, the current cell highlighted, the rest normal.
    EXPECT_EQ(test::attr_of(2, 5, 3), 0x0F);
    EXPECT_EQ(test::attr_of(6, 6, 8), 0x0F);
    EXPECT_EQ(test::attr_of(76, 6, 3), 0x0F);
    EXPECT_EQ(test::attr_of(2, 7, 2), 0x70);
    // Only the row number cell carries the highlight; the rest of the cursor line stays normal.
    EXPECT_EQ(test::attr_of(6, 7, 75), 0x07);
    EXPECT_EQ(test::attr_of(1, 3, 80), 0x07);
}

TEST(MainScreen, ModelFactoryAndFileName)
{
    {
        test::headless_screen hs;
        hs.keys().key(space);
        EXPECT_FALSE(hs.run([] { run_editor(test::ed(), args_of({"/350"})); }));
        EXPECT_EQ(test::text_at(2, 2, 34), "RZ-350 CH Data Editor Version " RZ35X_VERSION);
        // After "File:" the name field is 31 columns wide, so the 10 characters of the name are
        // followed by 21 blanks.
        EXPECT_EQ(test::text_at(44, 3, 36), "File:noname.350" + std::string(21, ' '));
        EXPECT_EQ(test::text_at(24, 7, 4), "----") << "no SQL Type on the RZ-350";
        EXPECT_EQ(test::text_at(76, 7, 3), "---") << "no ANI on the RZ-350";
        // Without factory mode the plain rule runs through the place of the mark.
        EXPECT_EQ(test::text_at(61, 4, 14), "──────────────");
    }
    {
        test::headless_screen hs;
        hs.keys().key(space);
        // With this pair of arguments /350 does not take effect: the title remains that of the
        // RZ-351.
        EXPECT_FALSE(hs.run([] { run_editor(test::ed(), args_of({"/KESTRAL", "/350"})); }));
        EXPECT_EQ(test::text_at(2, 2, 21), "RZ-351 CH Data Editor");
        EXPECT_EQ(test::text_at(61, 4, 14), "[Factory Mode]");
        EXPECT_EQ(test::text_at(60, 4, 1), "─");
    }
}

TEST(StatusLine, FileNameShortening)
{
    struct row {
        const char* name;
        std::string file;
        std::string shown;
    };
    const std::string thirty_one(31, 'a');
    // A name over 31 characters becomes the 6-character "  /..." and up to 25 more. In the
    // separators case "channels/club/repeaters.351" would need 27, so the tail starts one
    // directory later, at "club/". A single long component cannot be shortened that way and is cut
    // at 25.
    const std::vector<row> rows = {
        {"short", "x.351", "x.351" + std::string(26, ' ')},
        {"exactly 31 is whole", thirty_one, thirty_one},
        {"32 is shortened", "/" + thirty_one, "  /..." + std::string(25, 'a')},
        {"tail after separators", "/home/user/radio/channels/club/repeaters.351",
         "  /...club/repeaters.351"},
        {"no separator left: the field cuts", "/data/" + std::string(40, 'b'),
         "  /..." + std::string(25, 'b')},
    };
    for (const auto& r : rows) {
        // Pads the short expectations, because the status text always fills its field in these
        // cases.
        std::string expected = r.shown;
        expected.resize(31, ' ');
        EXPECT_EQ(status_file_text(r.file), expected) << r.name;
    }
}

TEST(MainScreen, CellTexts)
{
    test::headless_screen hs;
    ch_record& r = test::ed().doc.ch_table[2];
    r.blank = 0;
    r.rxfreq = 145012500;
    r.txfreq = 144412500;
    r.decoder = 1;
    // Tones are stored as list positions: 12 is shown as 100.0 and 49 as 254.1.
    r.decoder_tone = 12;
    r.sqltype = 1;
    r.sqlcode = 7;
    r.bclo = 1;
    r.scanskip = 1;
    r.prich = 1;
    r.prich_ch = 40;
    r.encoder = 1;
    r.encoder_tone = 49;
    r.power = 2;
    r.pttid = 1;
    ch_record& t = test::ed().doc.ch_table[3];
    // Copies row 0, which is in use from the start, so that just the fields set below differ.
    t = test::ed().doc.ch_table[0];
    t.txoff = 1;
    t.power = 0;
    t.prich = 1;
    t.prich_ch = 7;
    test::ed().doc.ch_table[41].scanskip = 1;
    test::ed().doc.ch_table[41].power = 0;
    draw_list(test::scr(), test::ed().doc, 0);
    EXPECT_EQ(test::line(9), place({{2, "02"}, {6, "145.0125"}, {16, "100.0"}, {24, "007"}, {30, "on"},
                                    {36, "on"}, {42, "off"}, {47, "CAL"}, {53, "144.4125"}, {63, "254.1"},
                                    {71, "Mid"}, {76, "on"}}));
    EXPECT_EQ(test::line(10), place({{2, "03"}, {6, "130.0000"}, {16, "off"}, {24, "Nois"}, {30, "off"},
                                     {36, "off"}, {42, "off"}, {47, "07"}, {53, "Tx off"}, {63, "---.-"},
                                     {71, "---"}, {76, "---"}}));
    draw_list(test::scr(), test::ed().doc, 25);
    EXPECT_EQ(test::text_at(2, 22, 2), "C ");
    EXPECT_EQ(test::text_at(2, 23, 2), "V ");
    EXPECT_EQ(test::text_at(36, 23, 3), "---") << "VFO never shows SCAN Skip";
    EXPECT_EQ(test::text_at(71, 23, 3), "???") << "power 0 from an image";
    EXPECT_EQ(test::text_at(47, 23, 3), "off");
}

struct move_case {
    const char* name;
    std::vector<std::string> args;
    std::vector<uint16_t> keys;
    // The states list cursor_row, scroll_top and cursor_col. cursor_row counts from the top of the
    // window, so the table row is the sum of the first two.
    main_loop_state start, end;
};

TEST(MainLoop, Movement)
{
    std::vector<uint16_t> down41(41, down);
    std::vector<uint16_t> down50(50, down);
    // There are 42 rows and a window of 17, so scroll_top ends at 25. Of 41 down keys, 16 move the
    // cursor to the bottom of the window and 25 scroll: 16 + 25 = 41, the VFO row. A page is 10
    // rows, so from 20 it is cut short at 25. On the 350, columns 3 and 11 are left out in both
    // directions.
    const std::vector<move_case> rows = {
        {"down 41 times ends on VFO", {}, down41, {0, 0, 0}, {16, 25, 0}},
        {"down past VFO changes nothing", {}, down50, {0, 0, 0}, {16, 25, 0}},
        {"up at the top stays", {}, {up}, {0, 0, 0}, {0, 0, 0}},
        {"up scrolls back", {}, {up}, {0, 5, 0}, {0, 4, 0}},
        {"pgdn from 20 stops at 25", {}, {pgdn}, {3, 20, 0}, {3, 25, 0}},
        {"pgup from 5 goes to 0", {}, {pgup}, {3, 5, 0}, {3, 0, 0}},
        {"pgdn twice", {}, {pgdn, pgdn}, {0, 0, 0}, {0, 20, 0}},
        {"right wraps on the 351", {}, {right}, {0, 0, 11}, {0, 0, 0}},
        {"left wraps on the 351", {}, {left}, {0, 0, 0}, {0, 0, 11}},
        {"350 skips SQL Type", {"/350"}, {right}, {0, 0, 2}, {0, 0, 4}},
        {"350 skips SQL Type back", {"/350"}, {left}, {0, 0, 4}, {0, 0, 2}},
        {"350 never reaches ANI", {"/350"}, {left}, {0, 0, 0}, {0, 0, 10}},
        {"350 wraps from Pwr", {"/350"}, {right}, {0, 0, 10}, {0, 0, 0}},
    };
    for (const auto& r : rows) {
        test::headless_screen hs;
        const command_line cl = args_of(r.args);
        test::ed().doc.radio.model = cl.model;
        main_loop_state s = r.start;
        for (uint16_t k : r.keys) ASSERT_TRUE(main_loop_key(test::ed(), s, static_cast<key>(k))) << r.name;
        EXPECT_EQ(s.cursor_row, r.end.cursor_row) << r.name;
        EXPECT_EQ(s.scroll_top, r.end.scroll_top) << r.name;
        EXPECT_EQ(s.cursor_col, r.end.cursor_col) << r.name;
    }
}

TEST(MainLoop, ScrollingMovesTheWindowText)
{
    test::headless_screen hs;
    hs.keys().key(space);
    for (int i = 0; i < 41; ++i) hs.keys().key(down);
    EXPECT_FALSE(hs.run([] { run_editor(test::ed(), args_of({})); }));
    EXPECT_EQ(test::text_at(2, 7, 2), "25");
    EXPECT_EQ(test::line(21), blank_row(39));
    EXPECT_EQ(test::text_at(1, 22, 14), " C   130.0000 ");
    EXPECT_EQ(test::text_at(1, 23, 14), " V   130.0000 ");
    EXPECT_EQ(test::attr_of(2, 23, 2), 0x70) << "the cursor on VFO";
    EXPECT_EQ(test::attr_of(2, 22, 2), 0x07);
    EXPECT_EQ(test::line(24), repeat("═", 80)) << "the frame below the window is untouched";
    EXPECT_EQ(test::text_at(63, 6, 7), "Encoder") << "the headings above it too";
}

TEST(MainLoop, FactoryKeysNeedFactoryMode)
{
    test::headless_screen hs;
    // Outside factory mode the two keys must leave the main screen and its cursor as they were.
    hs.keys().key(space).key(f8).key(f9);
    EXPECT_FALSE(hs.run([] { run_editor(test::ed(), args_of({})); }));
    EXPECT_EQ(test::text_at(2, 2, 21), "RZ-351 CH Data Editor");
    EXPECT_EQ(test::attr_of(2, 7, 2), 0x70);
}

TEST(MainLoop, QuitAsksAndEnds)
{
    struct row {
        const char* name;
        std::vector<uint16_t> keys;
        bool ends;
    };
    // The low byte of each code is the character: 0x1071 is q, 0x1579 y, 0x2166 f and 0x316E n. In
    // the second case left moves to Yes before Enter takes it.
    const std::vector<row> rows = {
        {"F2 q y quits", {f2, 0x1071, 0x1579}, true},
        {"f q Enter on Yes quits", {0x2166, 0x1071, left, enter}, true},
        {"F2 q n goes on", {f2, 0x1071, 0x316E}, false},
        {"F2 Esc goes on", {f2, esc}, false},
        {"Esc alone never quits", {esc}, false},
    };
    for (const auto& r : rows) {
        test::headless_screen hs;
        hs.keys().key(space);
        for (uint16_t k : r.keys) hs.keys().key(k);
        // Stays -1 unless run_editor returns, so a 0 can only come from a real end of the editor.
        int status = -1;
        // run() tells whether the function came to its end (true) or was still waiting when the
        // keys ran out (false).
        const bool returned = hs.run([&] { status = run_editor(test::ed(), args_of({})); });
        EXPECT_EQ(returned, r.ends) << r.name;
        if (r.ends) {
            EXPECT_EQ(status, 0) << r.name;
            EXPECT_EQ(test::line(2), std::string(80, ' ')) << r.name << ": the screen is cleared";
            EXPECT_EQ(cursor_type(test::scr()), con::cursor_shape::underline) << r.name;
        } else {
            EXPECT_EQ(test::text_at(2, 2, 21), "RZ-351 CH Data Editor") << r.name;
        }
    }
}

TEST(MainLoop, PasteNeverOpensMenusOrAnswers)
{
    test::headless_screen on_main;
    // The same letters typed as keys would open the File menu, choose Quit and confirm it.
    on_main.keys().key(space).paste("fqy");
    EXPECT_FALSE(on_main.run([] { run_editor(test::ed(), args_of({})); })) << "a pasted f q y does not quit";
    EXPECT_TRUE(test::screen_contains("F1/Help Info(H)"));
    EXPECT_FALSE(test::screen_contains("Quit Editor(Q)")) << "no menu opened";

    test::headless_screen in_menu;
    // The menu is opened by a real key, so the test covers pasted text reaching a menu that is
    // already waiting.
    in_menu.keys().key(space).key(f2).paste("qy");
    EXPECT_FALSE(in_menu.run([] { run_editor(test::ed(), args_of({})); }));
    EXPECT_TRUE(test::screen_contains("Quit Editor(Q)")) << "the menu still waits";
    EXPECT_FALSE(test::screen_contains("Ending the frequency programming. OK?"));
}

TEST(MainLoop, QuitMessageWithoutChanges)
{
    test::headless_screen hs;
    hs.keys().key(space).key(f2).key(0x1071);
    // Stops at the question, as no answer follows, so the message is still on the screen to be
    // checked.
    EXPECT_FALSE(hs.run([] { run_editor(test::ed(), args_of({})); }));
    EXPECT_TRUE(test::screen_contains("Ending the frequency programming. OK?"));
}

TEST(MainLoop, TransferMenuShowsStartUpLineSettings)
{
    test::headless_screen hs;
    hs.keys().key(space).key(f4);
    // Both settings come from the arguments: /S2 appears as 2400bps and /C2 as COM2.
    EXPECT_FALSE(hs.run([] { run_editor(test::ed(), args_of({"/C2", "/S2"})); }));
    EXPECT_EQ(test::text_at(62, 21, 18), " Speed(S) 2400bps ");
    EXPECT_EQ(test::text_at(62, 22, 18), " COM Port(C) COM2 ");
}

}  // namespace
