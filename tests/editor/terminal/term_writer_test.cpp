// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "terminal/cp437.h"
#include "terminal/term_writer.h"

namespace {

using host::term_frame;
using host::term_state;

constexpr int W = con::screen_width;
constexpr int H = con::screen_height;

// A small terminal that understands what the writer may send: enough to
// check that the bytes really produce the frame.
struct mini_terminal {
    // A glyph is the whole UTF-8 sequence of one character, so a box-drawing sign of three bytes
    // still fills one cell.
    struct cell {
        std::string glyph = " ";
        int fg = -1, bg = -1;  // ANSI 0..15; -1 the terminal's default
    };
    std::array<cell, W * H> cells{};
    // Cursor and scroll region count from 1 as in the escape sequences, and bottom is the region's
    // last line, not the one after it.
    int x = 1, y = 1, top = 1, bottom = H;
    int fg = -1, bg = -1;
    bool cursor_visible = true;
    int cursor_style = 0;
    // Sequences and colour codes this model does not handle land here instead of being dropped.
    // Tests expect it to stay empty, so a writer that starts to send something new fails until the
    // model learns it.
    std::vector<std::string> unknown;

    // Turns a 1-based column and line into a row-by-row index without a range check: 1,1 is cell 0
    // and 80,25 is 24 * 80 + 79 = 1999, the last one.
    cell& at(int cx, int cy) { return cells[(cy - 1) * W + (cx - 1)]; }

    void scroll_up()
    {
        // Copying from the top down reads each line before it is overwritten. Lines outside
        // top..bottom are left alone.
        for (int r = top; r < bottom; ++r)
            for (int c = 1; c <= W; ++c) at(c, r) = at(c, r + 1);
        // The blank line gets the current background but the default foreground -1. mismatch()
        // wants a foreground of 0..15, so such a cell never passes until the writer has drawn it,
        // even if it should show a space.
        for (int c = 1; c <= W; ++c) at(c, bottom) = cell{" ", -1, bg};
    }
    void scroll_down()
    {
        // The order is the reverse of scroll_up: going from the top down here would copy the top
        // line into all the others.
        for (int r = bottom; r > top; --r)
            for (int c = 1; c <= W; ++c) at(c, r) = at(c, r - 1);
        for (int c = 1; c <= W; ++c) at(c, top) = cell{" ", -1, bg};
    }

    void csi(const std::string& params, char final)
    {
        std::vector<int> n;
        std::string cur;
        // The added semicolon closes the last number, so "10;5" gives 10 and 5, and an empty
        // string gives a single 0. Other characters are skipped, which lets "?25" and the "4 " of
        // a cursor shape through as plain numbers.
        for (char c : params + ";") {
            if (c == ';') {
                n.push_back(cur.empty() ? 0 : std::stoi(cur));
                cur.clear();
            } else if (c >= '0' && c <= '9') {
                cur += c;
            }
        }
        const auto arg = [&](size_t i, int def) { return i < n.size() && n[i] ? n[i] : def; };
        switch (final) {
        case 'H': y = arg(0, 1); x = arg(1, 1); return;
        case 'C': x = std::min(W, x + arg(0, 1)); return;
        // Setting the region also sends the cursor home, so the writer has to place it again
        // afterwards. Without numbers the region is the whole screen once more.
        case 'r': top = arg(0, 1); bottom = arg(1, H); x = y = 1; return;
        // Clears all cells whatever the number is, and leaves the cursor where it was.
        case 'J': for (auto& c : cells) c = cell{" ", -1, bg}; return;
        case 'm':
            for (int p : n) {
                if (p == 0) fg = bg = -1;
                else if (p >= 30 && p <= 37) fg = p - 30;
                else if (p >= 90 && p <= 97) fg = p - 90 + 8;
                else if (p >= 40 && p <= 47) bg = p - 40;
                else if (p != 5) unknown.push_back("SGR " + std::to_string(p));
            }
            return;
        case 'l':
        case 'h':
            if (params == "?25") cursor_visible = final == 'h';
            else unknown.push_back(params + final);
            return;
        case 'q': cursor_style = arg(0, 0); return;
        default: unknown.push_back(params + final);
        }
    }

    void apply(const std::string& bytes)
    {
        for (size_t i = 0; i < bytes.size();) {
            const char c = bytes[i];
            if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
                // Digits, semicolons, '?' and spaces all lie below 0x40, so the scan stops at the
                // letter that ends the sequence.
                size_t j = i + 2;
                while (j < bytes.size() && !(bytes[j] >= 0x40 && bytes[j] <= 0x7E)) ++j;
                csi(bytes.substr(i + 2, j - i - 2), bytes[j]);
                i = j + 1;
            } else if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == 'M') {
                // Reverse line feed: it scrolls only when the cursor is on the region's top line,
                // and otherwise just moves up.
                if (y == top) scroll_down(); else if (y > 1) --y;
                i += 2;
            } else if (c == '\r') {
                x = 1;
                ++i;
            } else if (c == '\n') {
                // The mirror case: a line feed scrolls only on the region's bottom line, and it
                // keeps the column, since only a carriage return changes that.
                if (y == bottom) scroll_up(); else if (y < H) ++y;
                ++i;
            } else {
                // pos moves past one whole code point, and the bytes from i up to it become the
                // glyph.
                size_t pos = i;
                cp437::next_code_point(bytes, pos);
                at(x, y) = cell{bytes.substr(i, pos - i), fg, bg};
                // At the last column the cursor stays put, so a writer that counted on wrapping
                // would overwrite column 80 and fail the comparison.
                if (x < W) ++x;  // no automatic wrap
                i = pos;
            }
        }
    }

    // The first cell that differs from the frame shown from its line
    // first_line on, or "" when none does.
    std::string mismatch(const con::screen_cells& frame, int first_line = 1)
    {
        // PC attributes have blue in bit 0 and red in bit 2, ANSI the other way round. Attribute
        // 0x1E has foreground 6, which becomes 3, plus 8 for bright = 11, and background 1, which
        // becomes 4.
        constexpr int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        for (int cy = first_line; cy <= H; ++cy)
            for (int cx = 1; cx <= W; ++cx) {
                const con::cell& want = frame[(cy - 1) * W + cx - 1];
                const cell& got = at(cx, cy - first_line + 1);
                const int want_fg = ansi[want.attr & 7] + ((want.attr & 8) ? 8 : 0);
                // The mask drops bit 7, which means blinking here and not a bright background.
                const int want_bg = ansi[(want.attr >> 4) & 7];
                if (got.glyph != cp437::to_utf8(want.ch) || got.fg != want_fg || got.bg != want_bg)
                    return "cell " + std::to_string(cx) + "," + std::to_string(cy) + " shows '" + got.glyph +
                           "' " + std::to_string(got.fg) + "/" + std::to_string(got.bg);
            }
        return "";
    }
};

// A frame like the main screen: every line different, cursor hidden.
term_frame numbered_frame(int first_number)
{
    term_frame f;
    f.shape = con::cursor_shape::hidden;
    for (int y = 1; y <= H; ++y) {
        // The number is what makes lines differ, so a line that ends up in the wrong place after a
        // scroll is noticed.
        const std::string text = std::string(1, ' ').append(std::to_string(first_number + y)).append("  130.0000  off     Nois  off   off");
        for (int x = 1; x <= W; ++x) {
            const uint8_t ch = x <= static_cast<int>(text.size()) ? static_cast<uint8_t>(text[x - 1]) : ' ';
            f.cells[(y - 1) * W + x - 1] = {ch, 0x07};
        }
    }
    return f;
}

// Writes one cell per byte, as frames hold code page 437 and not UTF-8. Nothing is clipped: text
// that passes column 80 runs on into the next line.
void put(term_frame& f, int x, int y, const std::string& text, uint8_t attr)
{
    for (size_t i = 0; i < text.size(); ++i)
        f.cells[(y - 1) * W + x - 1 + static_cast<int>(i)] = {static_cast<uint8_t>(text[i]), attr};
}

// Ties the writer's record of what was sent to the model that received it. Both last for the whole
// test, so each send() builds on the ones before and no bytes may be skipped.
struct writer_fixture {
    term_state state;
    mini_terminal term;
    int first_line = 1;
    std::string send(const term_frame& f)
    {
        const std::string bytes = host::frame_update(state, f, first_line);
        term.apply(bytes);
        return bytes;
    }
};

TEST(TermWriter, ColoursAreExplicit)
{
    struct row {
        const char* name;
        uint8_t attr;
        const char* sgr;
    };
    // Each string starts with a reset, so the result does not depend on the colours before it. For
    // 0x34, foreground 4 maps to ANSI 1 (31) and background 3 to ANSI 6 (46).
    const row rows[] = {
        {"normal", 0x07, "\x1b[0;37;40m"},
        {"reverse", 0x70, "\x1b[0;30;47m"},
        {"heading", 0x0F, "\x1b[0;97;40m"},
        {"BIOS yellow on blue", 0x1E, "\x1b[0;93;44m"},
        {"BIOS red on cyan", 0x34, "\x1b[0;31;46m"},
        {"blinking", 0x87, "\x1b[0;5;37;40m"},
    };
    for (const row& r : rows) EXPECT_EQ(host::colours_of(r.attr), r.sgr) << r.name;
}

TEST(TermWriter, FirstFrameIsAFullRepaintInOneGo)
{
    writer_fixture w;
    term_frame f = numbered_frame(0);
    put(f, 3, 2, "\xC4\xC4\xB3", 0x70);
    const std::string bytes = w.send(f);
    // Searching backwards from position 0 can only match at the very start, so this is a "starts
    // with" check.
    EXPECT_EQ(bytes.rfind("\x1b[?25l", 0), 0u) << "the cursor is hidden before drawing";
    EXPECT_NE(bytes.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(bytes.find("\xe2\x94\x80\xe2\x94\x80\xe2\x94\x82"), std::string::npos) << "code page 437 as UTF-8";
    EXPECT_EQ(w.term.mismatch(f.cells), "");
    EXPECT_TRUE(w.term.unknown.empty());
    EXPECT_EQ(w.send(f), "") << "nothing changed, nothing sent";
}

TEST(TermWriter, OnlyChangedRunsAreSent)
{
    writer_fixture w;
    term_frame f = numbered_frame(0);
    w.send(f);

    struct step {
        const char* name;
        int x, y;
        const char* text;
        uint8_t attr;
        const char* bytes;  // exactly what goes out
    };
    // The steps build on each other and their order matters. The first needs no colours because
    // the full repaint ended in 0x07, the third has to undo the second's, and the last sends only
    // a foreground because the background is still black.
    const step steps[] = {
        {"one cell", 10, 5, "X", 0x07, "\x1b[5;10HX"},
        {"a highlighted run", 6, 9, "130.0000", 0x70, "\x1b[9;6H\x1b[30;47m130.0000"},
        {"back to normal", 6, 9, "130.0000", 0x07, "\x1b[9;6H\x1b[37;40m130.0000"},
        {"start of a line", 1, 14, "Q", 0x07, "\x1b[14HQ"},
        {"last cell", 80, 25, "Z", 0x0F, "\x1b[25;80H\x1b[97mZ"},
    };
    for (const step& s : steps) {
        put(f, s.x, s.y, s.text, s.attr);
        EXPECT_EQ(w.send(f), s.bytes) << s.name;
        EXPECT_EQ(w.term.mismatch(f.cells), "") << s.name;
    }
    EXPECT_TRUE(w.term.unknown.empty());
}

TEST(TermWriter, GapBetweenRunsIsBridged)
{
    writer_fixture w;
    term_frame f = numbered_frame(0);
    w.send(f);
    put(f, 20, 12, "ab", 0x07);
    put(f, 24, 12, "cd", 0x07);
    // Columns 22 and 23 did not change, but two spaces are shorter than the eight bytes of a move
    // to 12;24.
    EXPECT_EQ(w.send(f), "\x1b[12;20Hab  cd") << "two cells between are sent again, not a cursor move";
    EXPECT_EQ(w.term.mismatch(f.cells), "");
}

TEST(TermWriter, OneLineScrollUsesTheScrollRegion)
{
    struct row {
        const char* name;
        int dir;  // +1 the table moves up (Down at the bottom), -1 down
    };
    for (const row& r : {row{"lines move up", 1}, row{"lines move down", -1}}) {
        writer_fixture w;
        term_frame before = numbered_frame(0);
        put(before, 6, r.dir > 0 ? 23 : 7, "130.0000", 0x70);  // the highlighted cell
        w.send(before);
        // Lines 7..23 show the table; one more row comes into view.
        term_frame after = before;
        for (int y = 7; y <= 23; ++y) {
            const int from = y + r.dir;
            if (from < 7 || from > 23) continue;
            std::copy_n(&before.cells[(from - 1) * W], W, &after.cells[(y - 1) * W]);
        }
        const int fresh = r.dir > 0 ? 23 : 7;
        const term_frame fresh_row = numbered_frame(100);
        std::copy_n(&fresh_row.cells[(fresh - 1) * W], W, &after.cells[(fresh - 1) * W]);
        put(after, 6, r.dir > 0 ? 22 : 8, "130.0000", 0x07);  // old highlight gone
        put(after, 6, fresh, "130.0000", 0x70);              // new one drawn
        const std::string bytes = w.send(after);
        EXPECT_NE(bytes.find("\x1b[7;23r"), std::string::npos) << r.name << ": scroll region set";
        EXPECT_NE(bytes.find("\x1b[r"), std::string::npos) << r.name << ": and reset";
        // Sending all 17 table lines in full would take 1360 characters, so this limit fails a
        // writer that repaints the table.
        EXPECT_LE(bytes.size(), 200u) << r.name;
        EXPECT_EQ(w.term.mismatch(after.cells), "") << r.name;
        EXPECT_TRUE(w.term.unknown.empty()) << r.name;
    }
}

TEST(TermWriter, NoScrollWhenRedrawingIsShorter)
{
    writer_fixture w;
    term_frame f = numbered_frame(0);
    w.send(f);
    put(f, 2, 10, "9", 0x07);
    put(f, 2, 11, "9", 0x07);
    // The frame's text has no letter r, so one could only come from a scroll region being set.
    EXPECT_EQ(w.send(f).find("r"), std::string::npos);
    EXPECT_EQ(w.term.mismatch(f.cells), "");
}

TEST(TermWriter, CursorShapeAndPlace)
{
    writer_fixture w;
    term_frame f = numbered_frame(0);
    w.send(f);
    f.shape = con::cursor_shape::underline;
    f.cursor_x = 12;
    f.cursor_y = 8;
    // The frame before had the cursor hidden, so shape, place and visibility all have to be sent.
    EXPECT_EQ(w.send(f), "\x1b[4 q\x1b[8;12H\x1b[?25h") << "underline";
    EXPECT_EQ(w.send(f), "") << "unchanged";
    f.shape = con::cursor_shape::block;
    EXPECT_EQ(w.send(f), "\x1b[2 q") << "block, already in place";
    put(f, 1, 1, "x", 0x07);
    // Drawing moves the terminal's cursor, so its place is sent again. The shape is not, since the
    // terminal still has it.
    EXPECT_EQ(w.send(f), "\x1b[?25l\x1b[Hx\x1b[8;12H\x1b[?25h") << "hidden while drawing, then back";
    f.shape = con::cursor_shape::hidden;
    EXPECT_EQ(w.send(f), "\x1b[?25l") << "hidden";
    EXPECT_TRUE(w.term.unknown.empty());
    EXPECT_FALSE(w.term.cursor_visible);
}

TEST(TermWriter, EnlargeRequestFitsTheWidth)
{
    struct row {
        int columns, lines;
        std::vector<std::string> shown;
    };
    // The full message is exactly 79 characters, so the first row just fits. Sizes such as "80 x
    // 24" are not split over two lines: at width 60 the first line ends after 54 characters.
    // "terminal to at least" fills width 20 exactly, and the five lines that width needs explain
    // the short form at 4 lines. Even 0 x 0 gives one empty line, not an empty list.
    const row rows[] = {
        {79, 25, {"Please enlarge the terminal to at least 80 x 24 (it is 79 x 25). Ctrl-C leaves."}},
        {60, 20, {"Please enlarge the terminal to at least 80 x 24 (it is", "60 x 20). Ctrl-C leaves."}},
        {40, 10, {"Please enlarge the terminal to at least", "80 x 24 (it is 40 x 10). Ctrl-C leaves."}},
        {20, 10, {"Please enlarge the", "terminal to at least", "80 x 24 (it is", "20 x 10).", "Ctrl-C leaves."}},
        {20, 4, {"80 x 24?"}},  // too few lines for it
        {19, 10, {"80 x 24?"}},
        {8, 2, {"80 x 24?"}},
        {5, 2, {"80 x "}},
        {0, 0, {""}},
    };
    for (const row& c : rows) {
        const std::vector<std::string> shown = host::enlarge_request(c.columns, c.lines);
        EXPECT_EQ(shown, c.shown) << c.columns << " x " << c.lines;
        for (const std::string& line : shown)
            EXPECT_LE(line.size(), static_cast<size_t>(c.columns)) << c.columns << " x " << c.lines;
    }
}

TEST(TermWriter, SmallTerminalNoticeThenRepaint)
{
    writer_fixture w;
    const term_frame f = numbered_frame(0);
    w.send(f);
    const std::string notice = host::small_terminal_notice(w.state, 30, 10);
    EXPECT_EQ(notice,
              "\x1b[0m\x1b[2J\x1b[?25l"
              "\x1b[4;1HPlease enlarge the terminal to"
              "\x1b[5;4Hat least 80 x 24 (it is"
              "\x1b[6;4H30 x 10). Ctrl-C leaves.")
        << "centred both ways";
    EXPECT_EQ(host::small_terminal_notice(w.state, 30, 10), "") << "shown once for a size";
    EXPECT_NE(host::small_terminal_notice(w.state, 40, 10), "") << "again for a new size";
    // The frame is the one sent before the notice, so an empty update would come back if the
    // notice had not made the writer forget what the screen shows.
    const std::string bytes = w.send(f);
    EXPECT_NE(bytes.find("\x1b[2J"), std::string::npos) << "back to a full repaint";
    EXPECT_EQ(w.term.mismatch(f.cells), "");
}

TEST(TermWriter, RandomEditsAlwaysReachTheFrame)
{
    for (int first_line : {1, 2}) {
        SCOPED_TRACE(first_line == 1 ? "the whole screen" : "a terminal one line short");
        // The fixed seed repeats the same edits on each run and for both values of first_line, so
        // a failing round can be found again.
        std::mt19937 rng(350);
        writer_fixture w;
        w.first_line = first_line;
        term_frame f = numbered_frame(0);
        w.send(f);
        for (int round = 0; round < 300; ++round) {
            switch (rng() % 4) {
            case 0:  // a few cells
                for (int i = 0; i < 3; ++i)
                    f.cells[rng() % (W * H)] = {static_cast<uint8_t>(rng() % 256), static_cast<uint8_t>(rng() % 256)};
                break;
            case 1: {  // a block of lines moves by one
                const int top = 1 + static_cast<int>(rng() % 20);
                // Keeps the block at three lines or more and on the screen: top 20 gives a bottom
                // of 22 to 25, top 1 gives 3 to 25.
                const int bottom = top + 2 + static_cast<int>(rng() % (H - top - 1));
                // The copy keeps the lines as they were, so the order of copying below does not
                // matter.
                const term_frame old = f;
                if (rng() % 2)
                    for (int y = top; y < bottom; ++y) std::copy_n(&old.cells[y * W], W, &f.cells[(y - 1) * W]);
                else
                    for (int y = bottom; y > top; --y) std::copy_n(&old.cells[(y - 2) * W], W, &f.cells[(y - 1) * W]);
                // The mark falls at random on the line left behind by the move or on the one at
                // the other end, so a scroll is followed by a repair in either place.
                put(f, 1, rng() % 2 ? top : bottom, std::to_string(round), 0x70);
                break;
            }
            case 2:  // a whole new screen
                f = numbered_frame(static_cast<int>(rng() % 1000));
                break;
            default:  // a pop-up
                for (int y = 8; y < 14; ++y) put(f, 10, y, "  a box  ", 0x70);
            }
            w.send(f);
            // Stops at the first wrong round, because later rounds build on the same screen and
            // would only repeat the fault.
            ASSERT_EQ(w.term.mismatch(f.cells, first_line), "") << "round " << round;
        }
        EXPECT_TRUE(w.term.unknown.empty());
    }
}

// 80 x 24: screen lines 2 to 25 on the terminal's 24, line 1 (the frame's
// rule alone) never sent; going between 24 and 25 lines repaints.
TEST(TermWriter, ATerminalOneLineShortShowsLinesTwoOn)
{
    writer_fixture w;
    w.first_line = 2;
    term_frame f = numbered_frame(0);
    std::string bytes = w.send(f);
    EXPECT_EQ(w.term.mismatch(f.cells, 2), "");
    EXPECT_EQ(bytes.find(" 1  130.0000"), std::string::npos) << "line 1 is not sent";

    // The table moves up by a line: the region is set in the terminal's lines.
    term_frame after = f;
    for (int y = 7; y < 23; ++y) std::copy_n(&f.cells[y * W], W, &after.cells[(y - 1) * W]);
    put(after, 2, 23, "99", 0x07);
    bytes = w.send(after);
    EXPECT_NE(bytes.find("\x1b[6;22r"), std::string::npos) << "scroll region one line up";
    EXPECT_EQ(w.term.mismatch(after.cells, 2), "");

    after.shape = con::cursor_shape::underline;
    after.cursor_x = 5;
    after.cursor_y = 1;
    EXPECT_EQ(w.send(after), "\x1b[4 q\x1b[1;5H\x1b[?25h") << "a cursor on line 1 stays in view";

    w.first_line = 1;
    // The frame is unchanged, so it is the new first_line alone that forces the repaint.
    bytes = w.send(after);
    EXPECT_NE(bytes.find("\x1b[2J"), std::string::npos) << "grown to 25 lines: repainted";
    EXPECT_EQ(w.term.mismatch(after.cells), "");
    w.first_line = 2;
    EXPECT_NE(w.send(after).find("\x1b[2J"), std::string::npos) << "and back";
    EXPECT_EQ(w.term.mismatch(after.cells, 2), "");
}

TEST(TerminalSize, SmallTerminalsAreAskedToGrowToAtLeastTheScreen)
{
    using host::term_size;
    struct row {
        term_size now;
        std::string request;  // empty: never resized
    };
    // 24 lines are enough to be left alone, but a terminal that is too small is asked for 25. Each
    // direction takes the larger of its present size and 80 x 25, so 70 x 50 becomes 80 x 50.
    const std::vector<row> rows = {
        {{80, 24}, ""},  // the common default shows the screen as it is
        {{79, 24}, "\x1b[8;25;80t"},
        {{80, 23}, "\x1b[8;25;80t"},
        {{60, 20}, "\x1b[8;25;80t"},
        {{120, 20}, "\x1b[8;25;120t"},  // never narrower than it is
        {{70, 50}, "\x1b[8;50;80t"},    // nor shorter
        {{80, 25}, ""},
        {{200, 60}, ""},
    };
    for (const row& r : rows) {
        const std::optional<term_size> target = host::grow_target(r.now);
        EXPECT_EQ(target ? host::resize_request(*target) : "", r.request) << r.now.columns << " x " << r.now.lines;
    }
}

TEST(TerminalSize, StartSizeAskedBackOnlyWhileTheAskedSizeHolds)
{
    using host::term_size;
    // The request names lines before columns, the reverse of term_size, so a start of {80, 24} is
    // asked back as 24;80.
    const term_size start{80, 24}, asked{80, 25};
    EXPECT_EQ(host::size_back_request(start, asked, asked), "\x1b[8;24;80t") << "grown on our request";
    EXPECT_EQ(host::size_back_request(start, asked, start), "") << "the request was ignored";
    EXPECT_EQ(host::size_back_request(start, asked, {100, 40}), "") << "the user chose another size";
    EXPECT_EQ(host::size_back_request({80, 25}, std::nullopt, {80, 25}), "") << "never asked";
}

}  // namespace
