// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// YAML radios as people write them by hand, and the slips they make.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files/data_files.h"
#include "files/file_formats.h"
#include "files/yaml_form.h"

namespace {

// Checks from_yaml on hand-written YAML, mostly by taking the text to_yaml gives for a radio,
// changing a small piece with replaced and reading it back over fresh start-up data. A good text
// must give the expected fields or an equal radio; a bad one must give the expected message, often
// with a line worked out by line_of or count_of. The last test builds its texts from scratch to
// pass the bounds on nesting, on the number of values and on text repeated through aliases. The
// edits rely on the writer's spelling and indentation, so a change to to_yaml's layout can break
// them.
radio_data startup_radio() { return start_up_radio_data(radio_model::rz351); }

// The search goes on one character after the last match, so overlapping matches count too: "aa" is
// found twice in "aaa". Counting "\n" gives the number of lines in a text that ends with a line
// break.
int count_of(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The text with the first "from" replaced by "to".
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    // A gtest ASSERT cannot be used in a function that returns a value. A missing piece is
    // therefore recorded as a failure and the text comes back unchanged.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// 1-based line of the first "what".
int line_of(const std::string& text, const std::string& what)
{
    // Counts the line breaks before the match, so a match on the first line gives 1. The piece
    // looked for has to be in the text.
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(text.find(what)), '\n'));
}

TEST(YamlAsWritten, RowsLeftOutAreBlankAsAtStartUpAndTheWriterLeavesThemOut)
{
    radio_data radio = startup_radio();
    radio.factory.freq_range3_min = 140'000'000;  // the file's own range gives the blank rows
    // Must follow the change to the factory data, since the blank rows are derived from it; row 30
    // is checked for the new 140 MHz below.
    for (int row = 0; row < memory_channels; ++row) radio.channels[row] = start_up_blank_row(radio.factory, static_cast<uint8_t>(row));
    for (int row = 0; row < 16; ++row) {
        radio.channels[row].blank = 0;
        // Rows 0 to 15 run from 145.000 MHz to 145.375 MHz in steps of 25 kHz.
        radio.channels[row].rxfreq = radio.channels[row].txfreq = 145'000'000 + row * 25'000;
    }
    // Like the rows in use, these two lie above the lower end just raised to 140 MHz.
    radio.channels[cal_row].rxfreq = radio.channels[vfo_row].rxfreq = 145'000'000;
    radio.channels[cal_row].txfreq = radio.channels[vfo_row].txfreq = 145'000'000;
    radio.channels[20].rxfreq = 150'000'000;  // blank, but not as at start-up: written whole
    const std::string yaml = to_yaml(radio);
    // 16 rows in use, row 20 and the two special rows, CAL and VFO. The other blank rows are as at
    // start-up and are left out.
    EXPECT_EQ(count_of(yaml, "- row:"), 16 + 1 + 2) << yaml;
    EXPECT_EQ(count_of(yaml, "blank: true"), 1);
    const format_result back = from_yaml(yaml, "plan.yaml", startup_radio());
    ASSERT_TRUE(back.ok()) << back.errors.front().text();
    EXPECT_EQ(back.radio, radio);
    // Row 30 is not in the text. Its frequency comes from the factory section of the file, not
    // from the base passed in, where freq_range3_min was not changed.
    EXPECT_EQ(back.radio.channels[30].rxfreq, 140'000'000);

    // A blank row as just its row and "blank: true", a row written whole
    // and one left out read alike.
    const std::string hand = replaced(yaml, "channels:\n", "channels:\n  - row: \"30\"\n    blank: true\n");
    // The new row stands at the head of the list, before rows with lower numbers, so this also
    // shows that rows need not come in order.
    const format_result short_form = from_yaml(hand, "hand.yaml", startup_radio());
    ASSERT_TRUE(short_form.ok()) << short_form.errors.front().text();
    EXPECT_EQ(short_form.radio, radio);
    // A blank row with some keys keeps them; a row in use needs all of them.
    const format_result some = from_yaml(
        replaced(yaml, "channels:\n", "channels:\n  - row: \"31\"\n    blank: true\n    power: Low\n"), "s.yaml",
        startup_radio());
    ASSERT_TRUE(some.ok()) << some.errors.front().text();
    // The word Low is stored as 1.
    EXPECT_EQ(some.radio.channels[31].power, 1);
    const format_result in_use = from_yaml(
        replaced(yaml, "channels:\n", "channels:\n  - row: \"31\"\n    blank: false\n    rx: \"145.5000\"\n"),
        "u.yaml", startup_radio());
    // Row 31 is marked as in use but gives only rx, so it is refused where the blank row above was
    // accepted.
    ASSERT_FALSE(in_use.ok());
    EXPECT_EQ(in_use.errors.front().reason, "channel 31 has no tx_off");
}

TEST(YamlAsWritten, ValuesAsOtherToolsWriteThem)
{
    const std::string yaml = to_yaml(startup_radio());
    struct row {
        const char* name;
        std::string from, to;
        int decoder, decoder_tone, prich_ch;
    };
    // decoder_tone holds a number for the tone, not its value: 100 reads as 12 and 88.50 as 8. A
    // row that leaves priority_ch alone still expects the VFO row written there.
    const std::vector<row> rows = {
        {"a tone by value", "decoder: off", "decoder: 100", 1, 12, vfo_row},
        {"a tone with two decimals", "decoder: off", "decoder: 88.50", 1, 8, vfo_row},
        {"false for off, as a YAML 1.1 tool writes it back", "decoder: off", "decoder: false", 0, 0, vfo_row},
        {"a row by number", "priority_ch: \"VFO\"", "priority_ch: 5", 0, 0, 5},
    };
    // replaced changes only the first match, which belongs to row 0, so the checks look at
    // channels[0].
    for (const row& c : rows) {
        const format_result r = from_yaml(replaced(yaml, c.from, c.to), "t.yaml", startup_radio());
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.errors.front().text();
        EXPECT_EQ(r.radio.channels[0].decoder, c.decoder) << c.name;
        EXPECT_EQ(r.radio.channels[0].decoder_tone, c.decoder_tone) << c.name;
        EXPECT_EQ(r.radio.channels[0].prich_ch, c.prich_ch) << c.name;
    }
    const std::string both_off = replaced(replaced(yaml, "decoder: off", "decoder: false"), "encoder: off", "encoder: false");
    EXPECT_TRUE(from_yaml(both_off, "t.yaml", startup_radio()).ok());
}

TEST(YamlAsWritten, SlipsAreSaidInPlainWordsOnTheirLine)
{
    const std::string yaml = to_yaml(startup_radio());
    // Both lines are found in the unchanged text. They stay right for the edits below because
    // those edits add or remove no line above them.
    const int rx = line_of(yaml, "    rx:");
    const int tx = line_of(yaml, "    tx:");
    struct row {
        const char* name;
        std::string text;
        std::string error;
    };
    // 175 MHz is just past the upper end of 174, so the fault lies in the value alone and the line
    // ends decide whether its line is counted right.
    std::string cr_only = replaced(yaml, "    rx: \"130.0000\"", "    rx: \"175.0000\"");
    std::replace(cr_only.begin(), cr_only.end(), '\n', '\r');
    std::string crlf;
    for (char c : replaced(yaml, "    rx: \"130.0000\"", "    rx: \"175.0000\"")) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // Columns count from 1. With four blanks of indentation a key starts in column 5 and the value
    // after "rx: " in column 9. A bad value is reported where it starts, a missing one at its key,
    // as there is nothing else to point at. A second document is reported at its "---", hence the
    // number of lines in the first one plus 1.
    const std::vector<row> rows = {
        {"a tab for indenting", replaced(yaml, "    tx: ", "\ttx: "),
         "t.yaml:" + std::to_string(tx) + ":1: a tab is used for indenting; use spaces"},
        {"an unclosed quote, on the line where it opens", replaced(yaml, "rx: \"130.0000\"", "rx: \"130.0000"),
         "t.yaml:" + std::to_string(rx) + ":9: the quote \" opened here is not closed on its line"},
        {"a missing colon", replaced(yaml, "    tx: ", "    tx "),
         "t.yaml:" + std::to_string(tx) + ":5: no colon after the key (write it as \"key: value\")"},
        {"a key indented more", replaced(yaml, "    tx: ", "      tx: "),
         "t.yaml:" + std::to_string(tx) + ":7: the indentation of this line does not line up with the lines above"},
        {"a list item's key without its colon", replaced(yaml, "  - row: \"CAL\"", "  - row \"CAL\""),
         "t.yaml:" + std::to_string(line_of(yaml, "  - row: \"CAL\"")) +
             ":5: no colon after the key (write it as \"key: value\")"},
        {"a dash without its blank", replaced(yaml, "  - row: \"CAL\"", "  -row: \"CAL\""),
         "t.yaml:" + std::to_string(line_of(yaml, "  - row: \"CAL\"")) +
             ":3: a list's \"-\" needs a blank after it (\"- row:\")"},
        {"a key one blank short", replaced(yaml, "  time_out_timer:", " time_out_timer:"),
         "t.yaml:" + std::to_string(line_of(yaml, "  time_out_timer:")) +
             ":2: the indentation of this line does not line up with the lines above"},
        {"a key indented more after a plain value", replaced(yaml, "    decoder: off", "      decoder: off"),
         "t.yaml:" + std::to_string(line_of(yaml, "    decoder: off")) +
             ":7: this line is indented more than the one above; keys of one map line up"},
        {"a key indented less", replaced(yaml, "    tx: ", "   tx: "),
         "t.yaml:" + std::to_string(tx) + ":4: the indentation of this line does not line up with the lines above"},
        {"a second document", yaml + "---\nmodel: RZ-350\n",
         "t.yaml:" + std::to_string(count_of(yaml, "\n") + 1) +
             ":1: a second document begins here (after \"---\"); a radio's file holds one"},
        {"a list before the sections, no \"---\" anywhere", "# a club's radio\n- row: \"00\"\n  rx: \"145.5000\"\n" + yaml,
         "t.yaml:2:1: a list at the top of the file, where the radio's sections belong (model:, factory:, option:, "
         "channels:, dialer:, each at the start of its line; the rows are a list under channels:)"},
        {"a list, then \"---\" and the radio", "- x\n---\n" + yaml,
         "t.yaml:2:1: a second document begins here (after \"---\"); a radio's file holds one"},
        {"~ for a value", replaced(yaml, "    tx: \"130.0000\"", "    tx: ~"),
         "t.yaml:" + std::to_string(tx) + ":5: tx has no value"},
        {"an empty value", replaced(yaml, "    tx: \"130.0000\"", "    tx:"), "t.yaml:" + std::to_string(tx) + ":5: tx has no value"},
        {"CR-only line ends give positions", cr_only,
         "t.yaml:" + std::to_string(rx) + ":9: rx \"175.0000\" is outside the permitted range 130.0000-174.0000"},
        {"CR LF line ends", crlf,
         "t.yaml:" + std::to_string(rx) + ":9: rx \"175.0000\" is outside the permitted range 130.0000-174.0000"},
        {"an error through an alias names the alias",
         replaced(replaced(yaml, "    rx: \"130.0000\"", "    rx: &f \"175.0000\""), "tx: \"130.0000\"", "tx: *f"),
         "t.yaml:" + std::to_string(rx) + ":9: rx \"175.0000\" is outside the permitted range 130.0000-174.0000"},
        {"nothing at all", "# only a comment\n", "t.yaml:1:1: the document is empty"},
    };
    for (const row& c : rows) {
        const radio_data base = startup_radio();
        const format_result r = from_yaml(c.text, "t.yaml", base);
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.errors.front().text(), c.error) << c.name;
        // A refused text must leave the base as it was, with nothing half read in it.
        EXPECT_EQ(r.radio, base) << c.name;
    }
    // Through an alias: the alias's own line, not the anchor's.
    const std::string aliased =
        replaced(replaced(yaml, "    tx_off: off", "    tx_off: &bad maybe"), "    bclo: off", "    bclo: *bad");
    const format_result r = from_yaml(aliased, "t.yaml", startup_radio());
    // The bad word is reported once where it is anchored, at tx_off, and once where bclo refers to
    // it. The count is asserted because errors[1] is used next.
    ASSERT_EQ(r.errors.size(), 2u);
    EXPECT_EQ(r.errors[1].line, line_of(aliased, "    bclo: *bad")) << r.errors[1].text();
}

TEST(YamlAsWritten, DocumentsPastTheBoundsAreRefusedBeforeAnythingIsBuilt)
{
    // 17 levels, one past the bound, at the place where it goes too deep.
    std::string deep = "model: RZ-351\nfactory: ";
    // The top map is level 1 and these 16 lists are levels 2 to 17. "factory: " takes nine
    // columns, so the sixteenth bracket stands in column 25, as the message says.
    for (int i = 0; i < 16; ++i) deep += "[";
    const format_result r = from_yaml(deep + "1" + std::string(16, ']') + "\n", "d.yaml", startup_radio());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.errors.front().text(), "d.yaml:2:25: nesting too deep (more than 16 levels)");

    // 4 MiB of "[": refused before the parser's scanner reads them all ahead.
    const format_result tower = from_yaml("model: " + std::string(largest_data_file - 8, '['), "t.yaml", startup_radio());
    // The text is one byte shorter than largest_data_file, so its size is no reason to refuse it.
    // "model: " takes seven columns, which puts the sixteenth bracket in column 23.
    ASSERT_FALSE(tower.ok());
    EXPECT_EQ(tower.errors.front().text(), "t.yaml:1:23: nesting too deep (more than 16 levels)");

    // Near the 4 MiB limit: a flat list of a million values and a tower of
    // aliases, each refused at the node bound.
    std::string flat = "model: RZ-351\nfactory: [";
    while (flat.size() < largest_data_file - 4) flat += "1,";
    // The loop stops four bytes below the limit and this adds three, so the text ends one byte
    // short of it and is refused for its values, not its size.
    flat += "1]\n";
    const format_result wide = from_yaml(flat, "w.yaml", startup_radio());
    ASSERT_FALSE(wide.ok());
    EXPECT_EQ(wide.errors.front().reason, "too many values (more than 20000; a radio's file has about 1 500)");

    // Ten values in a, then ten lines that each hold four aliases of the line before: b stands for
    // 40 values, c for 160 and k for 10 * 4^10, over ten million, from less than 300 bytes of
    // text.
    std::string laughs = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
    for (char c = 'b'; c <= 'k'; ++c)
        laughs += std::string(1, c) + ": &" + c + " [*" + static_cast<char>(c - 1) + ", *" + static_cast<char>(c - 1) +
                  ", *" + static_cast<char>(c - 1) + ", *" + static_cast<char>(c - 1) + "]\n";
    // One long text and aliases of it: few values, much text.
    std::string copies = "a: &a \"" + std::string(1 << 20, 'x') + "\"\nb: [";
    // With the last one added below there are 21 aliases of a 1 MiB text. That is far under the
    // bound of 20000 values, so only a bound on the repeated text can refuse it.
    for (int i = 0; i < 20; ++i) copies += "*a, ";
    const format_result text = from_yaml(copies + "*a]\n", "c.yaml", startup_radio());
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.errors.front().reason, "aliases repeat more text than a radio's file can hold");

    // Written out, the text has fewer than a hundred nodes, so this message can only come from
    // counting what the aliases stand for.
    const format_result bomb = from_yaml(laughs, "b.yaml", startup_radio());
    ASSERT_FALSE(bomb.ok());
    EXPECT_EQ(bomb.errors.front().reason, "too many values (more than 20000; a radio's file has about 1 500)");
}

}  // namespace
