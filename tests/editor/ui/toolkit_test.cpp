// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <optional>

#include "support/headless.h"
#include "support/key_codes.h"
#include "ui/toolkit.h"

namespace {

using namespace test::key_codes;

// Only the layout is computed here, so no screen is needed. In these rows a one-line box is two
// columns wider than its text (30 gives 32, 66 gives 68), with 20 as the least width and 68 as the
// greatest.
TEST(MessageBox, Size)
{
    // The blank at index 55 is the 56th character. A first line that ends with it takes 56
    // columns, which is the width the row expects; in the same way the blank at index 35 gives 36.
    std::string blank_at_55(100, 'x');
    blank_at_55[55] = ' ';
    std::string blank_at_35(67, 'x');
    blank_at_35[35] = ' ';
    struct row {
        const char* name;
        std::string text;
        int width, lines;
    };
    // Text too long for one line starts from a narrow two-line box, which widens until the first
    // line can end at a blank. With no blank to find it stops at 68. 900 characters would need 14
    // lines of 68, so the last row pins the cap of ten.
    const std::vector<row> rows = {
        {"short text", "OK", 20, 1},
        {"30 characters", std::string(30, 'x'), 32, 1},
        {"66 characters fill one line", std::string(66, 'x'), 68, 1},
        {"67 characters need two lines", blank_at_35, 36, 2},
        {"a first line without a blank widens", std::string(67, 'x'), 68, 2},
        {"100 without blanks widens to the limit", std::string(100, 'x'), 68, 2},
        {"100 widened until the break meets a blank", blank_at_55, 56, 2},
        {"more than ten lines keeps the width", std::string(900, 'x'), 68, 10},
    };
    for (const auto& r : rows) {
        const auto size = message_box_layout(r.text);
        EXPECT_EQ(size.width, r.width) << r.name;
        EXPECT_EQ(size.lines, r.lines) << r.name;
    }
}

// A name in a question may hold the glyphs of code page 437's control
// bytes: each is shown, none moves the text.
TEST(MessageBox, ShowsEveryByteAsItsGlyph)
{
    test::headless_screen hs;
    // The literal is split before "b" because b is a hex digit, and "\x08b" would be read as a
    // single escape. No key is queued, so the box is never answered, run returns false and the box
    // is still on the screen for the next check.
    EXPECT_FALSE(hs.run([] { message_box(test::scr(), "<a\x0d\x0a\x07\x08" "b> Deleting directory. OK?", box_kind::yes_no); }));
    EXPECT_TRUE(test::screen_contains("<a\u266a\u25d9\u2022\u25d8b> Deleting directory. OK?"));
}

TEST(MessageBox, Answers)
{
    struct row {
        const char* name;
        box_kind kind;
        std::vector<uint16_t> keys;
        box_answer result;
        // Whether the keys are enough to make message_box return. Where this is false, the result
        // column is not compared.
        bool closes;
    };
    constexpr box_kind ok = box_kind::ok, yes_no = box_kind::yes_no;
    constexpr box_answer yes = box_answer::yes, no = box_answer::no;
    // No has the focus when a question opens. Space, tab, left and right each move it to the other
    // button, so one move and Enter gives Yes while two moves come back to No. An OK box has no
    // answer of its own: closing it gives no.
    const std::vector<row> rows = {
        {"enter at once is No", yes_no, {enter}, no, true},
        {"space then enter is Yes", yes_no, {space, enter}, yes, true},
        {"tab twice then enter is No", yes_no, {tab, tab, enter}, no, true},
        {"left then enter is Yes", yes_no, {left, enter}, yes, true},
        {"right twice then enter is No", yes_no, {right, right, enter}, no, true},
        {"y answers Yes", yes_no, {letter_y}, yes, true},
        {"Y answers Yes", yes_no, {letter_Y}, yes, true},
        {"n answers No", yes_no, {letter_n}, no, true},
        {"esc answers No", yes_no, {esc}, no, true},
        {"other keys are ignored", yes_no, {letter_x, f1}, no, false},
        {"o closes an OK box", ok, {letter_o}, no, true},
        {"O closes an OK box", ok, {letter_O}, no, true},
        {"enter closes an OK box", ok, {enter}, no, true},
        {"y does not answer an OK box", ok, {letter_y}, no, false},
        {"x does not close an OK box", ok, {letter_x}, no, false},
    };
    for (const auto& r : rows) {
        // A new screen for each row keeps keys that one row left unread from reaching the next.
        test::headless_screen hs;
        for (uint16_t k : r.keys) hs.keys().key(k);
        // Stays empty if the box never returns, which tells an open box apart from one answered
        // No.
        std::optional<box_answer> result;
        const bool returned = hs.run([&] { result = message_box(test::scr(), "Question?", r.kind); });
        EXPECT_EQ(returned, r.closes) << r.name;
        EXPECT_EQ(result.has_value(), r.closes) << r.name;
        // The expectations above do not stop the test, so the optional is checked again before it
        // is dereferenced.
        if (returned && result) {
            EXPECT_EQ(*result, r.result) << r.name;
        }
    }
}

TEST(MessageBox, KeysTypedAheadAreDiscarded)
{
    test::headless_screen hs;
    // A "y" already waiting when the box opens must not answer it.
    hs.keys().key(esc).typeahead(letter_y);
    std::optional<box_answer> result;
    // wait_key takes the Esc first, so the "y" is waiting at the moment the box opens. The box
    // must drop it and then find no further key, hence a run that does not finish.
    ASSERT_TRUE(hs.run([&] {
        EXPECT_EQ(wait_key(test::scr()), key::esc);
        result = message_box(test::scr(), "Ending the frequency programming. OK?", box_kind::yes_no);
    }) == false);
    EXPECT_FALSE(result.has_value());
}

TEST(MessageBox, DrawsAndRestoresTheScreen)
{
    test::headless_screen hs;
    test::scr().gotoxy(1, 12);
    test::scr().cputs("underneath");
    key_bar(test::scr(), {"F1/Help Info(H)   ", "F2/File & Quit(F) ", "F3/Option(O)      ", "F4/Transfer(T)    "});
    const auto before = test::scr().cells();
    hs.keys().key(space).key(enter);
    box_answer result = box_answer::no;
    ASSERT_TRUE(hs.run([&] { result = message_box(test::scr(), "Ending the frequency programming. OK?", box_kind::yes_no); }));
    EXPECT_EQ(result, box_answer::yes);
    EXPECT_EQ(test::scr().cells(), before);

    // The box itself: one line of width 40 centred, double frame, buttons.
    test::headless_screen again;
    // This run has no keys, which leaves the box standing so that its cells can be read. The text
    // has 37 characters; with two added and rounded up to an even number that makes the width of
    // 40.
    ASSERT_FALSE(again.run([&] { message_box(test::scr(), "Ending the frequency programming. OK?", box_kind::yes_no); }));
    // width 40: left 21, top 13, bottom 14; frame from column 19 to 61.
    EXPECT_EQ(test::text_at(19, 12, 3), "╔══");
    EXPECT_EQ(test::text_at(21, 13, 37), "Ending the frequency programming. OK?");
    EXPECT_EQ(test::text_at(32, 14, 7), "[ Yes ]");
    // Yes does not have the focus yet: Enter alone would answer No, and No is the button drawn in
    // 0x07.
    EXPECT_EQ(test::attr_of(32, 14, 7), 0x70);
    EXPECT_EQ(test::text_at(42, 14, 6), "[ No ]");
    EXPECT_EQ(test::attr_of(42, 14, 6), 0x07);
    // key_bar was not called on this second screen, so the line comes from the box itself: the F1
    // label keeps its key name and loses its text.
    EXPECT_EQ(test::text_at(1, 25, 20), " F1/                ");
}

TEST(SavedWindow, WidensByOneColumnEachSide)
{
    struct row {
        const char* name;
        int l, t, r, b;
        int sl, st, sr, sb;
    };
    const std::vector<row> rows = {
        {"inside the screen", 10, 5, 20, 8, 9, 5, 21, 8},
        {"the key bar line", 1, 25, 79, 25, 1, 25, 80, 25},
        {"corners swapped", 20, 8, 10, 5, 9, 5, 21, 8},
        {"clamped to the screen", -3, 0, 90, 30, 1, 1, 80, 25},
    };
    for (const auto& r : rows) {
        test::headless_screen hs;
        auto w = saved_window_open(test::scr(), r.l, r.t, r.r, r.b);
        ASSERT_TRUE(w) << r.name;
        EXPECT_EQ(w->left, r.sl) << r.name;
        EXPECT_EQ(w->top, r.st) << r.name;
        EXPECT_EQ(w->right, r.sr) << r.name;
        EXPECT_EQ(w->bottom, r.sb) << r.name;
        // Closing takes the handle itself and leaves it empty, which the next check relies on.
        saved_window_close(test::scr(), w);
        EXPECT_FALSE(w) << r.name;
    }
}

TEST(SavedWindow, PutsBackCellsWindowAttributeCursor)
{
    test::headless_screen hs;
    test::scr().window(5, 5, 30, 10);
    test::scr().textattr(0x0F);
    test::scr().gotoxy(3, 2);
    set_cursor_type(test::scr(), con::cursor_shape::block);
    // Opening records the window, attribute, cursor position and cursor shape set above, then
    // hides the cursor. The drawing and the new attribute that follow are there to be undone by
    // the close.
    auto w = saved_window_open(test::scr(), 10, 5, 20, 8);
    EXPECT_EQ(cursor_type(test::scr()), con::cursor_shape::hidden);
    draw_box(test::scr(), 10, 5, 20, 8, box_style::double_reverse, box_divider::none);
    test::scr().textattr(0x70);
    saved_window_close(test::scr(), w);
    const auto info = test::scr().gettextinfo();
    EXPECT_EQ(info.winleft, 5);
    EXPECT_EQ(info.wintop, 5);
    EXPECT_EQ(info.winright, 30);
    EXPECT_EQ(info.attribute, 0x0F);
    EXPECT_EQ(info.curx, 3);
    EXPECT_EQ(info.cury, 2);
    EXPECT_EQ(cursor_type(test::scr()), con::cursor_shape::block);
    EXPECT_EQ(test::text_at(10, 5, 11), std::string(11, ' '));
    saved_window_handle none;
    saved_window_close(test::scr(), none);  // closing nothing does nothing
}

TEST(DrawBox, StylesDividerAndSwappedCorners)
{
    test::headless_screen hs;
    // The divider goes two rows above the bottom edge, here row 7 of 5..9, which leaves exactly
    // one row beneath it.
    draw_box(test::scr(), 10, 5, 20, 9, box_style::single_reverse, box_divider::above_last_line);
    EXPECT_EQ(test::text_at(10, 5, 11), "┌─────────┐");
    EXPECT_EQ(test::text_at(10, 6, 11), "│         │");
    EXPECT_EQ(test::text_at(10, 7, 11), "├─────────┤");
    EXPECT_EQ(test::text_at(10, 8, 11), "│         │");
    EXPECT_EQ(test::text_at(10, 9, 11), "└─────────┘");
    EXPECT_EQ(test::attr_of(10, 5, 11), 0x70);

    const auto drawn = test::scr().cells();
    // Without this reset the first box would still be on the screen, and the comparison would pass
    // even if the swapped corners drew nothing.
    test::scr().reset();
    draw_box(test::scr(), 20, 9, 10, 5, box_style::single_reverse, box_divider::above_last_line);
    EXPECT_EQ(test::scr().cells(), drawn);

    test::scr().reset();
    draw_box(test::scr(), 1, 1, 5, 3, box_style::single_normal, box_divider::none);
    EXPECT_EQ(test::text_at(1, 1, 5), "┌───┐");
    EXPECT_EQ(test::attr_of(1, 1, 5), 0x07);
    draw_box(test::scr(), 1, 1, 5, 3, box_style::double_reverse, box_divider::none);
    EXPECT_EQ(test::text_at(1, 3, 5), "╚═══╝");
}

TEST(KeyBar, FourLabelsOnLine25)
{
    test::headless_screen hs;
    set_cursor_type(test::scr(), con::cursor_shape::underline);
    // Each label is 18 characters and gets a blank on either side, so four of them fill 4 x 20 =
    // 80 columns. The labels start at columns 2, 22, 42 and 62; the blanks between them keep the
    // normal attribute 0x07.
    key_bar(test::scr(), {"F1/Help Info(H)   ", "F2/File & Quit(F) ", "F3/Option(O)      ", "F4/Transfer(T)    "});
    EXPECT_EQ(test::line(25),
              " F1/Help Info(H)     F2/File & Quit(F)   F3/Option(O)        F4/Transfer(T)     ");
    EXPECT_EQ(test::attr_of(1, 25, 1), 0x07);
    EXPECT_EQ(test::attr_of(2, 25, 18), 0x70);
    EXPECT_EQ(test::attr_of(20, 25, 2), 0x07);
    EXPECT_EQ(test::attr_of(62, 25, 18), 0x70);
    EXPECT_EQ(cursor_type(test::scr()), con::cursor_shape::hidden);
}

// Centred inside the start screen's box (columns 4..76): as many columns
// on the left as on the right, the odd one on the right.
TEST(CentredText, EqualMarginsInTheBox)
{
    // The inside of the box is columns 5..75, 71 in all. Length 71 leaves no margin, 70 leaves 0
    // and 1, 35 leaves 18 and 18, and 12 leaves 29 and 30.
    for (const int length : {1, 12, 21, 35, 70, 71}) {
        test::headless_screen hs;
        const std::string text(length, 'x');
        centred_text(test::scr(), 3, text);
        const int x = test::column_of(text, 3, length);
        ASSERT_NE(x, 0) << length;
        const int left = x - 5, right = 75 - (x + length - 1);
        EXPECT_TRUE(right == left || right == left + 1) << length << ": " << left << " left, " << right << " right";
    }
}

TEST(ReadKey, ANewBackendStartsWithACleanKeyboard)
{
    test::headless_screen hs;
    screen& scr = test::scr();
    // The second argument sends the key with Shift down, which shift_held reports once wait_key
    // has taken it.
    hs.keys().key(esc, true);
    scr.accept_paste(true);
    ASSERT_TRUE(hs.run([&] { EXPECT_EQ(wait_key(scr), key::esc); }));
    ASSERT_TRUE(shift_held(scr));

    // Shift and the paste taken stayed with the old backend's keys.
    host::headless_backend next;
    // The paste comes before Enter. Since the new backend starts with pastes not accepted,
    // wait_key must pass over the "x" and return Enter.
    next.paste("x").key(enter);
    scr.show_on(&next);
    EXPECT_FALSE(shift_held(scr));
    EXPECT_FALSE(scr.paste_accepted());
    // This wait_key is called outside hs.run, so the exception thrown when the keys run out has to
    // be caught here.
    try {
        EXPECT_EQ(wait_key(scr), key::enter);
    } catch (const host::script_ended&) {
        ADD_FAILURE() << "no key came";
    }
    // The screen outlives this test's local backend, so it is detached before that backend is
    // destroyed.
    scr.show_on(nullptr);
}

TEST(CursorType, OutOfRangeIsHidden)
{
    test::headless_screen hs;
    using enum con::cursor_shape;
    // Both 3 and -1 match none of the three shapes. They must be stored as hidden, not merely
    // shown so, which is why the toolkit's getter and the screen's own are both read.
    for (const auto& [given, kept] :
         std::vector<std::pair<int, con::cursor_shape>>{{0, hidden}, {1, underline}, {2, block}, {3, hidden}, {-1, hidden}}) {
        set_cursor_type(test::scr(), static_cast<con::cursor_shape>(given));
        EXPECT_EQ(cursor_type(test::scr()), kept) << given;
        EXPECT_EQ(test::scr().get_cursor_shape(), kept) << given;
    }
}

}  // namespace

namespace {

TEST(TextMessageBox, BreaksAtBlanksAndCommasNeverInsideANumber)
{
    struct row {
        const char* name;
        std::string text;
        int width;
        std::vector<std::string> lines;
    };
    // A line may fill the width exactly: "103.5 is not" is 12 of 12 and "allowed: empty,Tone," is
    // 20 of 20. "Frequency 146," would fit in 16, but a comma between digits is no place to break,
    // so the break falls back to the blank. Empty text still gives one empty line.
    const std::vector<row> rows = {
        {"a number stays whole", "rToneFreq 103.5 is not a tone", 12, {"rToneFreq", "103.5 is not", "a tone"}},
        {"after a comma", "allowed: empty,Tone,TSQL,Cross", 20, {"allowed: empty,Tone,", "TSQL,Cross"}},
        {"not at a decimal comma", "Frequency 146,0125 is off", 16, {"Frequency", "146,0125 is off"}},
        {"a word wider than the box is cut", "x 123456789012345 y", 10, {"x", "1234567890", "12345 y"}},
        {"at its line ends", "Loaded.\nLine 2: Name", 20, {"Loaded.", "Line 2: Name"}},
        {"other controls show as ?", "a\tb\x1b\rc", 20, {"a?b??c"}},
        {"a glyph is a character, not a line end", "x\u25d9y", 20, {"x\x0ay"}},
        {"nothing", "", 20, {""}},
    };
    for (const row& c : rows) EXPECT_EQ(wrapped_lines(c.text, c.width), c.lines) << c.name;
}

TEST(TextMessageBox, IsSizedForItsWrappedLines)
{
    // 100 characters: message_box's own layout would break "103.5" at the
    // box's edge; this one breaks at a blank and draws the frame round the
    // lines it made.
    const std::string text =
        "radio.yaml:66:9: decoder \"103.6\" is not one of: off, 67.0, 69.3, 71.9, 74.4, 77.0, 79.7, 82.5, 103.5";
    test::headless_screen hs;
    ASSERT_FALSE(hs.run([&] { text_message_box(test::scr(), text, box_kind::ok); }));
    std::vector<std::string> shown;
    size_t frame = 0;
    for (int y = 1; y <= 24; ++y) {
        const std::string l = test::line(y);
        // Each frame character takes three bytes in UTF-8, so the byte distance between the
        // corners is divided by three; taking one off leaves the columns strictly between them.
        if (l.find("\u2554") != std::string::npos) frame = (l.rfind("\u2557") - l.find("\u2554")) / 3 - 1;
        const size_t at = l.find("\u2551 ");
        if (at == std::string::npos || l.find("[ OK ]") != std::string::npos) continue;
        const size_t from = at + std::string("\u2551 ").size();
        std::string inner = l.substr(from, l.rfind("\u2551") - from);
        // On a line of blanks only, find_last_not_of returns npos, and adding one wraps to 0, so
        // the whole string is erased and the row is skipped.
        inner.erase(inner.find_last_not_of(' ') + 1);
        if (!inner.empty()) shown.push_back(inner);
    }
    ASSERT_EQ(shown.size(), 2u);
    // The blank at the break belongs to neither line, so joining with one blank must give back the
    // full text.
    EXPECT_EQ(shown[0] + " " + shown[1], text);
    EXPECT_EQ(shown[1].substr(shown[1].size() - 5), "103.5");
    // The frame holds the text area and a blank on its left, no wider than the longest line needs.
    const size_t longest = std::max(shown[0].size(), shown[1].size());
    // The text area is rounded up to an even width and the left blank adds one: a longest line of
    // 65 or of 66 both give 67.
    EXPECT_EQ(frame, longest + longest % 2 + 1);
}

}  // namespace
