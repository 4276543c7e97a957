// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "terminal/keys.h"
#include "main_screen/channel_table.h"
#include "main_loop/main_loop.h"
#include "help/help_file.h"
#include "help/help_reader.h"
#include "help/help_viewer.h"
#include "radio/model.h"
#include "support/help_dir.h"
#include "support/headless.h"
#include "ui/toolkit.h"
#include "document/document.h"

namespace {

namespace fs = std::filesystem;

// Drives the help code end to end: a scratch help file is written, load_help_index builds the
// topic and index tables in the shared editor state, and help() runs on a headless screen with
// scripted keys. A run that returns true means the call under test came back; false means it was
// still waiting when the keys ran out, and the screen can be inspected. A second run calls help()
// afresh, so it meets the same message box again. Tests that step through a view replay a growing
// script from the start for each step.
constexpr uint16_t k_enter = code_of(key::enter), k_esc = code_of(key::esc), k_f1 = code_of(key::f1), k_up = code_of(key::up), k_down = code_of(key::down),
                   k_pgup = code_of(key::pgup), k_pgdn = code_of(key::pgdn);

// The lines joined with CR LF, the last one ended too.
std::string crlf(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

using test::help_dir;

// Cuts as well as fills: resize drops whatever lies past the width, so a long line compares equal
// to the part of it that fits the text area.
std::string padded(std::string text, size_t width = 62)
{
    text.resize(width, ' ');
    return text;
}

// What the text area shows: rows 6 to 21, 62 columns from column 10.
std::vector<std::string> text_area()
{
    std::vector<std::string> rows;
    // Each row comes back at its full 62 columns, blanks included, which is why expected text goes
    // through padded() before it is compared.
    for (int y = 6; y <= 21; ++y) rows.push_back(test::text_at(10, y, 62));
    return rows;
}

// Runs help(test::scr(), topic) on a key script.
template <typename Script>
bool run_help(test::headless_screen& hs, const std::string& topic, Script script)
{
    script(hs.keys());
    return hs.run([&] { help(test::scr(), test::ed().help, topic); });
}

// ---- the tables built from the file --------------------------------------

struct index_case {
    const char* name;
    std::optional<std::string> file;  // nothing: no help file at all
    const char* topic;
    const char* message;       // the message box expected, or ""
    // Null when help closes after the message, so that no text area appears.
    const char* first_line;    // row 6 of the text area once the box is answered
    size_t topics;
    size_t index_entries;
    // When false, F1 closes help in place of showing the index.
    bool index_opens;
};

// Topic i is a "!ti" line with one text line after it, so a count of 49 makes t49 the first topic
// past the 48 that the table takes.
std::string many_topics(int count)
{
    std::vector<std::string> lines{"%t1 x%First"};
    for (int i = 1; i <= count; ++i) {
        lines.push_back("!t" + std::to_string(i));
        lines.push_back("text of " + std::to_string(i));
    }
    return crlf(lines);
}

// The single topic t1 gives help() something to open while the index lines alone overrun their
// table: 60 entries go in and 48 are kept.
std::string many_entries(int count)
{
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) lines.push_back("%t" + std::to_string(i) + " x%Title " + std::to_string(i));
    lines.push_back("!t1");
    lines.push_back("one");
    return crlf(lines);
}

TEST(HelpIndex, TablesFromTheFile)
{
    // "%a no title here" adds no entry, while "%---" counts as one. A topic that is not found
    // brings up the message and then the start of the file, so asking for t49 ends on "text of 1".
    // With bare LF line ends both tables still fill and the topic is found, but no text line
    // appears.
    const std::vector<index_case> cases = {
        {"plain", crlf({"%a\tx%Alpha", "%b x%Beta", "!a", "alpha text", "!b", "beta text"}), "b", "",
         "beta text", 2, 2, true},
        {"separator first: the index cannot open",
         crlf({"%---", "%a x%Alpha", "!a", "alpha text"}), "a", "", "alpha text", 1, 2, false},
        {"percent line without a second percent adds nothing",
         crlf({"%a no title here", "%b x%Beta", "!a", "alpha text"}), "a", "", "alpha text", 1, 1, true},
        {"topic key with a trailing blank does not match",
         crlf({"%a x%Alpha", "!a ", "alpha text"}), "a", "No help message in the subject.", "alpha text", 1,
         1, true},
        {"49th topic is not registered", many_topics(49), "t49", "No help message in the subject.",
         "text of 1", 48, 1, true},
        {"48th topic is", many_topics(49), "t48", "", "text of 48", 48, 1, true},
        {"more than 48 index entries", many_entries(60), "t1", "", "one", 1, 48, true},
        {"missing file", std::nullopt, "a", "Help file not found.", nullptr, 0, 0, false},
        {"empty file", std::string(), "a", "No help message in the subject.", "", 0, 0, false},
        {"LF line ends index but show nothing", std::string("%a x%Alpha\n!a\nalpha\n"), "a", "", "", 1, 1,
         true},
    };
    for (const index_case& c : cases) {
        SCOPED_TRACE(c.name);
        help_dir dir;
        if (c.file) dir.write(*c.file);
        // Runs after the file is written or left out, and replaces the tables of the case before,
        // so the counts below belong to this case alone.
        load_help_index(test::ed().help, test::ed().help.program_dir);
        EXPECT_EQ(test::ed().help.topics.size(), c.topics);
        EXPECT_EQ(test::ed().help.index.size(), c.index_entries);

        {
        test::headless_screen hs;
        // This run ends with either the message box or the text on the screen. When a box is
        // expected, Enter is queued for the second run, which meets the same box and goes on past
        // it.
        hs.run([&] { help(test::scr(), test::ed().help, c.topic); });
        if (*c.message) {
            EXPECT_TRUE(test::screen_contains(c.message)) << "expected the message " << c.message;
            hs.keys().key(k_enter);
        }
        const bool closed = hs.run([&] { help(test::scr(), test::ed().help, c.topic); });
        if (!c.first_line) {
            EXPECT_TRUE(closed) << "help should close after the message";
            // Without a help file there is no view in which F1 could be pressed, so the rest of
            // the case does not apply.
            continue;
        }
        ASSERT_FALSE(closed);
        EXPECT_EQ(test::text_at(10, 6, 62), padded(c.first_line));
        }

        // F1 goes to the index; when it cannot open, help closes.
        test::headless_screen again;
        // help() starts over here too, so the box has to be answered once more before F1 reaches
        // the text view.
        if (*c.message) again.keys().key(k_enter);
        again.keys().key(k_f1);
        const bool closed_by_f1 = again.run([&] { help(test::scr(), test::ed().help, c.topic); });
        EXPECT_EQ(closed_by_f1, !c.index_opens);
        if (c.index_opens) {
            EXPECT_EQ(test::text_at(12, 5, 12), "[Help Index]");
        }
    }
}

TEST(HelpIndex, SeparatorsAndTitles)
{
    help_dir dir;
    // The key runs from the first "%" to a blank or tab, the text up to the second "%" is dropped,
    // and the rest is the title with its leading blank kept. Five lines give entries: the two bare
    // "%" lines become separators, "%x y%" has a key but an empty title, and the "%long" line adds
    // nothing.
    dir.write(crlf({"/ comment", "%edit_rxfreq\tany text%Receive frequency", "%", "%x y%", "%k\ttext% Tabbed",
                    "%", "!edit_rxfreq", "%long " + std::string(200, 'z') + "%late"}));
    load_help_index(test::ed().help, test::ed().help.program_dir);
    ASSERT_EQ(test::ed().help.index.size(), 5u);
    EXPECT_EQ(test::ed().help.index[0].key, "edit_rxfreq");
    EXPECT_EQ(test::ed().help.index[0].title, "Receive frequency");
    EXPECT_EQ(test::ed().help.index[1].key, "");
    // A separator has three blanks as its title, unlike entry 2, whose title is really empty. The
    // empty key is what tells it apart.
    EXPECT_EQ(test::ed().help.index[1].title, "   ");
    EXPECT_EQ(test::ed().help.index[2].key, "x");
    EXPECT_EQ(test::ed().help.index[2].title, "");
    EXPECT_EQ(test::ed().help.index[3].title, " Tabbed");
    // A control line longer than 127 characters reads in pieces: the
    // second "%" falls into a piece that does not start with "%".
    EXPECT_EQ(test::ed().help.index[4].key, "");
    ASSERT_EQ(test::ed().help.topics.size(), 1u);
    EXPECT_EQ(test::ed().help.topics[0].key, "edit_rxfreq");
    // The offset is that of the "!" line itself, not of the text after it. The six lines before it
    // take 11 + 41 + 3 + 7 + 17 + 3 = 82 bytes, line ends included.
    EXPECT_EQ(test::ed().help.topics[0].offset, static_cast<int32_t>(crlf({"/ comment", "%edit_rxfreq\tany text%Receive frequency",
                                                                "%", "%x y%", "%k\ttext% Tabbed", "%"})
                                                              .size()));
}

TEST(HelpIndex, FoundInShareBesideBin)
{
    help_dir dir;
    dir.write(crlf({"%a x%Alpha", "!a", "alpha"}), "share/rz35x/RZ35X.HLP");
    // The bin directory exists but holds no help file, so the one topic can only come from
    // share/rz35x next to it.
    fs::create_directories(dir.path() + "/bin");
    test::ed().help.program_dir = dir.path() + "/bin/";
    load_help_index(test::ed().help, test::ed().help.program_dir);
    EXPECT_EQ(test::ed().help.topics.size(), 1u);
}

TEST(HelpIndex, HelpRetriesWhenTheFileWasMissingAtStart)
{
    help_dir dir;
    load_help_index(test::ed().help, test::ed().help.program_dir);
    EXPECT_TRUE(test::ed().help.topics.empty());
    // Written after the load, and no second load_help_index follows here, so help() itself has to
    // fill the empty tables before it can find the topic.
    dir.write(crlf({"%a x%Alpha", "!a", "alpha"}));
    test::headless_screen hs;
    EXPECT_FALSE(hs.run([] { help(test::scr(), test::ed().help, "a"); }));
    EXPECT_EQ(test::text_at(10, 6, 62), padded("alpha"));
}

// ---- the text view ----------------------------------------------------------

TEST(HelpText, LinesAsShown)
{
    help_dir dir;
    // Letters that repeat every 26 show where a piece begins: the one from byte 256 starts with
    // 'w', since 256 = 9 x 26 + 22.
    const std::string long_line = [] {
        std::string s;
        for (int i = 0; i < 300; ++i) s += static_cast<char>('a' + i % 26);
        return s;
    }();
    // The literal is closed after \x01 because the hex escape would otherwise take the "c" as
    // another digit. The twelve tabs reach column 96, past the 62 shown, and leave a blank row.
    // The last text has no CR LF after it.
    dir.write(crlf({"!t", long_line, "/ a comment is never shown", " / indented shows", "a\tb\x01" "c\tend",
                    "%k x%Index line", "!u", "\t\t\t\t\t\t\t\t\t\t\t\t", "last"}) + "no line end");
    load_help_index(test::ed().help, test::ed().help.program_dir);
    test::headless_screen hs;
    ASSERT_FALSE(hs.run([] { help(test::scr(), test::ed().help, "t"); }));
    // The 300 bytes become two display lines: bytes 0 to 255, cut at 62 columns, and then the
    // remaining 44. Comment, index and topic lines take no row, so the text of "t" runs on into
    // "u". Tabs go to columns 8 and 16, \x01 shows as a blank, and the text without a line end is
    // left out.
    const std::vector<std::string> expected = {
        long_line.substr(0, 62), long_line.substr(256), " / indented shows", "a       b c     end", "", "last",
    };
    const std::vector<std::string> shown = text_area();
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(shown[i], padded(i < expected.size() ? expected[i] : "")) << "row " << 6 + i;
}

TEST(HelpText, BoxAndKeyBar)
{
    help_dir dir;
    dir.write(crlf({"!t", "text"}));
    load_help_index(test::ed().help, test::ed().help.program_dir);
    test::headless_screen hs;
    ASSERT_FALSE(hs.run([] { help(test::scr(), test::ed().help, "t"); }));
    EXPECT_EQ(test::text_at(12, 5, 6), "[Help]");
    // Widths are counted in screen cells, not bytes: each arrow takes one cell, though it is
    // several bytes long in UTF-8.
    EXPECT_EQ(test::text_at(43, 22, 27), "[↑↓] [PgUp/PgDn] [F1] [Esc]");
    EXPECT_EQ(test::text_at(2, 25, 18), "F1/Help Index     ");
    EXPECT_EQ(test::attr_of(10, 6, 62), 0x70);
}

TEST(HelpText, EscRestoresTheScreenExactly)
{
    help_dir dir;
    dir.write(crlf({"%t x%Topic", "!t", "text"}));
    load_help_index(test::ed().help, test::ed().help.program_dir);
    test::headless_screen hs;
    test::scr().textattr(0x07);
    // Rows differ in number, text and attribute, so a row put back in the wrong place or color is
    // noticed. Each text is 72 columns wide, which keeps row 25 from wrapping and scrolling the
    // screen.
    for (int y = 1; y <= 25; ++y) {
        test::scr().gotoxy(1, y);
        test::scr().textattr(static_cast<uint8_t>(y % 2 ? 0x07 : 0x70));
        test::scr().cprintf("%02d row of the screen underneath %-40d", y, y * 7);
    }
    // The bottom row must come back too, since help draws one key bar there for the text and
    // another for the index.
    key_bar(test::scr(), cancel_key_bar);
    test::scr().gotoxy(5, 3);
    test::scr().textattr(0x0F);
    set_cursor_type(test::scr(), con::cursor_shape::block);
    // Taken once everything is drawn. The cursor's place, the current attribute and the cursor
    // shape have checks of their own below.
    const con::screen_cells before = test::scr().cells();
    // The keys pass through both views before leaving: F1 opens the index, Enter goes back to the
    // topic, and Esc closes help from the text. The Down keys have nowhere to go, with one text
    // line and one index entry.
    hs.keys().key(k_down).key(k_f1).key(k_down).key(k_enter).key(k_esc);
    ASSERT_TRUE(hs.run([] { help(test::scr(), test::ed().help, "t"); }));
    EXPECT_TRUE(test::scr().cells() == before);
    EXPECT_EQ(test::scr().wherex(), 5);
    EXPECT_EQ(test::scr().wherey(), 3);
    EXPECT_EQ(test::scr().getattr(), 0x0F);
    EXPECT_EQ(cursor_type(test::scr()), con::cursor_shape::block);
}

// A help file larger than the window, with the display lines it should show.
struct big_file {
    std::string content;
    std::vector<std::string> shown;        // every display line, in file order
    std::vector<size_t> topic_first_line;  // index into shown of each topic's first line
};

// Control lines go into content but not into shown, so an index into shown counts display lines
// only. With 30 lines to a topic, topic 5 starts at 150, whatever comments and index lines lie
// between.
big_file make_big_file(int topics, int lines_per_topic)
{
    big_file f;
    std::vector<std::string> lines;
    for (int t = 0; t < topics; ++t) {
        lines.push_back("!topic" + std::to_string(t));
        lines.push_back("/ comment in topic " + std::to_string(t));
        f.topic_first_line.push_back(f.shown.size());
        for (int i = 0; i < lines_per_topic; ++i) {
            std::string l = "topic " + std::to_string(t) + " line " + std::to_string(i) + " ";
            l += std::string(static_cast<size_t>(i * 7 % 50), '.');
            lines.push_back(l);
            f.shown.push_back(l);
        }
        lines.push_back("%topic" + std::to_string(t) + " x%Topic " + std::to_string(t));
    }
    f.content = crlf(lines);
    return f;
}

struct move_step {
    const char* name;
    std::vector<uint16_t> keys;
    int top_change;  // lines the text moves by, before clamping at the file's ends
};

TEST(HelpText, MovesThroughAFileLargerThanTheWindow)
{
    const big_file f = make_big_file(12, 30);
    // One window must not be able to hold the whole text, or the moves below would never need a
    // reload.
    ASSERT_GT(f.content.size(), 2u * help_reader::window_size);
    help_dir dir;
    dir.write(f.content);
    load_help_index(test::ed().help, test::ed().help.program_dir);
    const int total = static_cast<int>(f.shown.size());

    const std::vector<uint16_t> pgdn12(12, k_pgdn), pgup40(40, k_pgup), pgdn60(60, k_pgdn);
    // A page is 8 lines, half of the 16 rows, so 12 page downs make 96. Step by step the top line
    // goes 150, 149, 146, 147, 155, 147, 243, 244, then 0 and 0, 344 and 344, and at last 342.
    const std::vector<move_step> steps = {
        {"fill", {}, 0},
        {"up into the previous topic", {k_up}, -1},
        {"up past the window start", {k_up, k_up, k_up}, -3},
        {"down after up", {k_down}, 1},
        {"page down", {k_pgdn}, 8},
        {"page up", {k_pgup}, -8},
        {"pages down past the window end", pgdn12, 96},
        {"down, up, down", {k_down, k_up, k_down}, 1},
        {"back to the start of the file", pgup40, -400},
        {"up at the start does nothing", {k_up, k_pgup}, 0},
        {"down to the end of the file", pgdn60, 480},
        {"down at the end does nothing", {k_down, k_pgdn}, 0},
        {"up from the end", {k_up, k_up}, -2},
    };
    const size_t start_topic = 5;
    int top = static_cast<int>(f.topic_first_line[start_topic]);
    std::vector<uint16_t> script;
    for (const move_step& s : steps) {
        SCOPED_TRACE(s.name);
        script.insert(script.end(), s.keys.begin(), s.keys.end());
        // The last possible top line is 360 - 16 = 344, which keeps the text area full. Clamping
        // the sum once per step is enough because no step that meets an end of the file turns back
        // within itself.
        top = std::clamp(top + s.top_change, 0, total - 16);
        test::headless_screen hs;
        for (uint16_t k : script) hs.keys().key(k);
        ASSERT_FALSE(hs.run([&] { help(test::scr(), test::ed().help, "topic" + std::to_string(start_topic)); }));
        const std::vector<std::string> shown = text_area();
        for (int row = 0; row < 16; ++row)
            ASSERT_EQ(shown[row], padded(f.shown[top + row])) << "row " << 6 + row << ", top line " << top;
    }
}

TEST(HelpText, WindowReloads)
{
    // Lines of exactly 40 bytes: the window's edges fall on line starts.
    std::vector<std::string> lines;
    for (int i = 0; i < 400; ++i) {
        // Five characters, three digits and 30 blanks make 38. With the terminator that fits the
        // array, and with CR LF each line takes 40 bytes, so line i starts at byte 40 x i.
        char text[40];
        std::snprintf(text, sizeof text, "line %03d%30s", i, "");
        lines.push_back(text);
    }
    help_dir dir;
    dir.write(crlf(lines));
    test::headless_screen hs;
    hs.run([&] {
        host::read_file file;
        ASSERT_TRUE(open_help_file(test::ed().help, file));
        // The reader gets only a pointer to this buffer, so the buffer is declared first and
        // outlives it.
        std::vector<uint8_t> window(help_reader::window_size);
        help_reader r(file, window.data());
        ASSERT_TRUE(r.start(0));
        std::string line;
        // These 190 lines are 7600 bytes, all served by the load that start() made.
        for (int i = 0; i < 190; ++i) ASSERT_TRUE(r.forward(line));
        EXPECT_EQ(r.window_start(), 0);
        EXPECT_EQ(r.loads(), 1);
        ASSERT_TRUE(r.forward(line));
        EXPECT_EQ(line, lines[190]);
        // Going forward, the new window starts 3040 bytes, or 76 lines, before the byte that was
        // needed, so a few steps back cost no reload.
        EXPECT_EQ(r.window_start(), 7600 - 3040);
        for (int i = 191; i < 400; ++i) {
            ASSERT_TRUE(r.forward(line));
            EXPECT_EQ(line, lines[i]);
        }
        EXPECT_FALSE(r.forward(line)) << "the end of the file";
        // The second window runs from 4560 to 12160, and there the next reload starts 3040 bytes
        // back, at 9120. Another 7600 bytes from 9120 reach past the end of the file at 16000, so
        // no further reload follows.
        EXPECT_EQ(r.window_start(), 12160 - 3040);
        // Back to the line after the one at 9120, the window's first byte:
        // reading the line at 9120 backward needs byte 9119.
        for (int i = 399; i >= 229; --i) {
            ASSERT_TRUE(r.backward(line));
            EXPECT_EQ(line, lines[i]);
        }
        EXPECT_EQ(r.window_start(), 9120);
        ASSERT_TRUE(r.backward(line));
        EXPECT_EQ(line, lines[228]);
        // Going backward, 4560 bytes are placed before the needed one, more than the 3040 kept
        // when going forward, because the lines read next lie there.
        EXPECT_EQ(r.window_start(), 9119 - 4560);
        for (int i = 227; i >= 0; --i) {
            ASSERT_TRUE(r.backward(line));
            EXPECT_EQ(line, lines[i]);
        }
        EXPECT_FALSE(r.backward(line)) << "the start of the file";
        // The window before this one started at 4559. Any byte below that, less 4560, is negative,
        // so the start is held at 0.
        EXPECT_EQ(r.window_start(), 0) << "never before the start of the file";
    });
}

TEST(HelpText, KeysTypedAheadAreKept)
{
    const big_file f = make_big_file(12, 30);
    help_dir dir;
    dir.write(f.content);
    load_help_index(test::ed().help, test::ed().help.program_dir);
    {
        // Loading the window leaves what waits, in order.
        test::headless_screen hs;
        hs.keys().key(k_down).typeahead(k_esc);
        hs.run([&] {
            // Both keys must be waiting before the file is opened and loaded; otherwise a load
            // that emptied the keyboard queue would go unnoticed.
            test::scr().wait_for_input();
            host::read_file file;
            ASSERT_TRUE(open_help_file(test::ed().help, file));
            std::vector<uint8_t> window(help_reader::window_size);
            help_reader r(file, window.data());
            ASSERT_TRUE(r.start(0));
            EXPECT_EQ(read_key(test::scr()), key::down);
            EXPECT_EQ(read_key(test::scr()), key::esc);
        });
    }
    // The view takes every key of a burst: two lines down.
    test::headless_screen hs;
    hs.keys().key(k_down).typeahead(k_down);
    const bool closed = hs.run([] { help(test::scr(), test::ed().help, "topic3"); });
    EXPECT_FALSE(closed);
    EXPECT_EQ(test::text_at(10, 6, 62), padded(f.shown[f.topic_first_line[3] + 2]));
}

TEST(HelpText, ShortTopicAtTheEndOfTheFile)
{
    help_dir dir;
    std::vector<std::string> lines{"!first"};
    // Twenty lines stand in front of a topic of three. The view opens with 13 blank rows below the
    // topic and has more than enough lines above it to fill them.
    for (int i = 0; i < 20; ++i) lines.push_back("first " + std::to_string(i));
    lines.insert(lines.end(), {"!last", "last 0", "last 1", "last 2"});
    dir.write(crlf(lines));
    load_help_index(test::ed().help, test::ed().help.program_dir);
    struct step {
        const char* name;
        std::vector<uint16_t> keys;
        std::vector<std::string> rows;  // the rows from row 6 that are not blank
    };
    // While blank rows remain, Up adds a line at the top and the last line stays in view, so Down
    // has nothing to reveal. One Up and then 12 more add 13 lines, "first 7" to "first 19". With
    // the screen full, another Up pushes "last 2" off the bottom, and the Down after it brings it
    // back.
    const std::vector<step> steps = {
        {"fill shows the three lines", {}, {"last 0", "last 1", "last 2"}},
        {"down does nothing", {k_down, k_pgdn}, {"last 0", "last 1", "last 2"}},
        {"up shows the line just above", {k_up}, {"first 19", "last 0", "last 1", "last 2"}},
        {"down still does nothing", {k_down}, {"first 19", "last 0", "last 1", "last 2"}},
        {"up until the screen is full",
         std::vector<uint16_t>(12, k_up),
         {"first 7", "first 8", "first 9", "first 10", "first 11", "first 12", "first 13", "first 14", "first 15",
          "first 16", "first 17", "first 18", "first 19", "last 0", "last 1", "last 2"}},
        {"down at the end does nothing", {k_down},
         {"first 7", "first 8", "first 9", "first 10", "first 11", "first 12", "first 13", "first 14", "first 15",
          "first 16", "first 17", "first 18", "first 19", "last 0", "last 1", "last 2"}},
        {"up once more, then down", {k_up, k_down},
         {"first 7", "first 8", "first 9", "first 10", "first 11", "first 12", "first 13", "first 14", "first 15",
          "first 16", "first 17", "first 18", "first 19", "last 0", "last 1", "last 2"}},
    };
    std::vector<uint16_t> script;
    for (const step& s : steps) {
        SCOPED_TRACE(s.name);
        script.insert(script.end(), s.keys.begin(), s.keys.end());
        test::headless_screen hs;
        for (uint16_t k : script) hs.keys().key(k);
        ASSERT_FALSE(hs.run([] { help(test::scr(), test::ed().help, "last"); }));
        const std::vector<std::string> shown = text_area();
        for (size_t row = 0; row < 16; ++row)
            EXPECT_EQ(shown[row], padded(row < s.rows.size() ? s.rows[row] : "")) << "row " << 6 + row;
    }
}

TEST(HelpText, MissingTopicShowsTheStartOfTheFile)
{
    help_dir dir;
    // The plain line stands before the first "!" line and so belongs to no topic; it shows only
    // when the view starts at the beginning of the file. The comment and the "%" line take no row.
    dir.write(crlf({"/ header", "%a x%Alpha", "start of the file", "!a", "alpha"}));
    load_help_index(test::ed().help, test::ed().help.program_dir);
    test::headless_screen hs;
    EXPECT_FALSE(hs.run([] { help(test::scr(), test::ed().help, "edit_nothing"); }));
    EXPECT_TRUE(test::screen_contains("No help message in the subject."));
    EXPECT_TRUE(test::screen_contains("[ OK ]"));
    hs.keys().key(k_enter);
    EXPECT_FALSE(hs.run([] { help(test::scr(), test::ed().help, "edit_nothing"); }));
    EXPECT_EQ(test::text_at(10, 6, 62), padded("start of the file"));
    EXPECT_EQ(test::text_at(10, 7, 62), padded("alpha"));
}

// ---- the index view -----------------------------------------------------------

TEST(HelpIndexView, ChoosesAndScrolls)
{
    help_dir dir;
    std::vector<std::string> lines{"%t0 x%Title 0", "%"};
    for (int i = 1; i < 30; ++i) lines.push_back("%t" + std::to_string(i) + " x%Title " + std::to_string(i));
    // An entry without a "!" line to match, placed last so that it is entry 31 and is reached at
    // the very end of the list.
    lines.push_back("%ghost x%No such topic");
    for (int i = 0; i < 30; ++i) {
        lines.push_back("!t" + std::to_string(i));
        lines.push_back("text " + std::to_string(i));
    }
    dir.write(crlf(lines));
    load_help_index(test::ed().help, test::ed().help.program_dir);
    ASSERT_EQ(test::ed().help.index.size(), 32u);

    // entries: 0 "Title 0", 1 a separator, 2 to 30 "Title 1" to "Title 29", 31 "No such topic"
    auto title_of = [&](int entry) { return padded(test::ed().help.index[entry].title); };
    struct step {
        const char* name;
        std::vector<uint16_t> keys;
        // The top is the entry shown on row 6 and sel is the highlighted row counted from 0, so
        // the chosen entry is top + sel.
        int top, sel;
    };
    // The highlight moves first, and the list scrolls once it is on the last row: 14 downs reach
    // row 15, and two more bring the top to 2. Pages move the list by 8 and leave the highlight on
    // its row: 10, then 16 instead of 18, because 32 entries less 16 rows make 16 the last
    // possible top.
    const std::vector<step> steps = {
        {"opens at the top", {}, 0, 0},
        {"up at the top", {k_up, k_pgup}, 0, 0},
        {"down to the separator", {k_down}, 0, 1},
        {"enter on a separator does nothing", {k_enter}, 0, 1},
        {"down to the last row", std::vector<uint16_t>(14, k_down), 0, 15},
        {"down scrolls", {k_down, k_down}, 2, 15},
        {"page down", {k_pgdn}, 10, 15},
        {"page down stops with the last entry on the last row", {k_pgdn}, 16, 15},
        {"down at the last entry", {k_down}, 16, 15},
        {"page up", {k_pgup}, 8, 15},
        {"up within the page", {k_up}, 8, 14},
    };
    // help() opens on the text, so the script needs F1 first to reach the index.
    std::vector<uint16_t> script{k_f1};
    for (const step& s : steps) {
        SCOPED_TRACE(s.name);
        script.insert(script.end(), s.keys.begin(), s.keys.end());
        test::headless_screen hs;
        for (uint16_t k : script) hs.keys().key(k);
        ASSERT_FALSE(hs.run([] { help(test::scr(), test::ed().help, "t0"); }));
        EXPECT_EQ(test::text_at(12, 5, 12), "[Help Index]");
        EXPECT_EQ(test::text_at(37, 22, 33), "[↑↓] [PgUp/PgDn] [Enter] [Esc/F1]");
        EXPECT_EQ(test::text_at(2, 25, 18), "F1/Cancel         ");
        for (int row = 0; row < 16; ++row) {
            EXPECT_EQ(test::text_at(10, 6 + row, 62), title_of(s.top + row)) << "row " << 6 + row;
            // Exactly one row has its colors swapped, and it is the one Enter acts on. A separator
            // can hold the highlight as well.
            EXPECT_EQ(test::attr_of(10, 6 + row, 62), row == s.sel ? 0x07 : 0x70) << "row " << 6 + row;
        }
    }

    // Enter on "Title 21" (entry 22: top 8, row 14) shows its topic, with the
    // help key bar back.
    script.push_back(k_enter);
    {
        test::headless_screen hs;
        for (uint16_t k : script) hs.keys().key(k);
        ASSERT_FALSE(hs.run([] { help(test::scr(), test::ed().help, "t0"); }));
        EXPECT_EQ(test::text_at(12, 5, 6), "[Help]");
        EXPECT_EQ(test::text_at(10, 6, 62), padded("text 21"));
        EXPECT_EQ(test::text_at(2, 25, 18), "F1/Help Index     ");
    }
    // Back in the index, the place is kept; Esc there closes help.
    script.push_back(k_f1);
    {
        test::headless_screen hs;
        for (uint16_t k : script) hs.keys().key(k);
        ASSERT_FALSE(hs.run([] { help(test::scr(), test::ed().help, "t0"); }));
        EXPECT_EQ(test::text_at(10, 6, 62), title_of(8));
        EXPECT_EQ(test::attr_of(10, 6 + 14, 62), 0x07);
        hs.keys().key(k_esc);
        EXPECT_TRUE(hs.run([] { help(test::scr(), test::ed().help, "t0"); }));
    }
    // An entry whose key has no topic.
    {
        test::headless_screen hs;
        // Three page downs take the top to 8, 16 and again 16, and 15 downs take the highlight
        // from row 0 to row 15. That is entry 31, the one without a topic.
        hs.keys().key(k_f1).key(k_pgdn).key(k_pgdn).key(k_pgdn);
        for (int i = 0; i < 15; ++i) hs.keys().key(k_down);
        hs.keys().key(k_enter);
        EXPECT_FALSE(hs.run([] { help(test::scr(), test::ed().help, "t0"); }));
        EXPECT_TRUE(test::screen_contains("No help message in the subject."));
        // The run before used up its keys, so the whole way to the entry is queued again, now with
        // a second Enter for the message box.
        hs.keys().key(k_f1).key(k_pgdn).key(k_pgdn).key(k_pgdn);
        for (int i = 0; i < 15; ++i) hs.keys().key(k_down);
        hs.keys().key(k_enter).key(k_enter);
        EXPECT_FALSE(hs.run([] { help(test::scr(), test::ed().help, "t0"); }));
        EXPECT_EQ(test::text_at(10, 6, 62), padded("text 0")) << "the start of the file";
    }
    // A new help call starts the index at the top again.
    {
        test::headless_screen hs;
        hs.keys().key(k_f1);
        ASSERT_FALSE(hs.run([] { help(test::scr(), test::ed().help, "t0"); }));
        EXPECT_EQ(test::attr_of(10, 6, 62), 0x07);
    }
}

}  // namespace

namespace {

// F1 and "H" on the main screen open the topic of the column under the
// cursor, in the help file that ships with the program.
TEST(HelpFromTheMainScreen, OpensTheColumnsTopic)
{
    struct row {
        const char* name;
        uint16_t code;
        // Goes into cursor_col, which selects the help topic; the key pressed only opens it.
        int column;
        const char* heading;
    };
    // The letter codes hold ASCII in the low byte, 0x68 for h and 0x48 for H, under the same high
    // byte. Upper and lower case are therefore two codes, and both have to open help.
    const row rows[] = {
        {"F1 on Rx Freq.", k_f1, 1, " RX FREQ.: RECEIVE FREQUENCY"},
        {"h on PRI Scan", 0x2368, 7, " PRI SCAN: PRIORITY SCAN AND THE PRIORITY CHANNEL"},
        {"H on ANI", 0x2348, 11, " ANI: PTT IDENTIFICATION (RZ-351)"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        test::ed().help.program_dir = std::string(RZ35X_SOURCE_DIR) + "/data/";
        load_help_index(test::ed().help, test::ed().help.program_dir);
        test::headless_screen hs;
        main_loop_state s;
        s.cursor_col = r.column;
        hs.keys().key(r.code);
        // Starts as false, so the true expected at the end can only come from main_loop_key
        // returning. The first run stops inside help and leaves it as it is.
        bool go_on = false;
        ASSERT_FALSE(hs.run([&] {
            // Drawn before the key is handled, so that its return to row 25 can be checked once
            // help has closed.
            key_bar(test::scr(), main_key_bar);
            discard_keys(test::scr());
            go_on = main_loop_key(test::ed(), s, wait_key(test::scr()));
        }));
        EXPECT_EQ(test::text_at(10, 6, 62), padded(r.heading));
        // The first run ended inside help, so the key is given again, now followed by Esc, to let
        // main_loop_key return.
        hs.keys().key(r.code).key(k_esc);
        ASSERT_TRUE(hs.run([&] {
            key_bar(test::scr(), main_key_bar);
            discard_keys(test::scr());
            go_on = main_loop_key(test::ed(), s, wait_key(test::scr()));
        }));
        EXPECT_TRUE(go_on);
        EXPECT_EQ(test::line(25), " F1/Help Info(H)     F2/File & Quit(F)   F3/Option(O)        F4/Transfer(T)     ");
        // The editor state is shared between tests, so the shipped file's path and tables are
        // dropped before the next one.
        test::ed().help.program_dir.clear();
        test::ed().help.topics.clear();
        test::ed().help.index.clear();
    }
}

}  // namespace
