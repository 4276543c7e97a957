// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "radio/radio_data.h"
#include "files/file_formats.h"
#include "files/value_texts.h"
#include "files/yaml_form.h"
#include "support/model_ranges.h"
#include "radio/codec.h"

namespace {

// Checks that a radio's data survives being written as YAML and read back, and that text with bad
// values is refused with its place named. The tests begin with a start-up radio, change its fields
// or its YAML text, and pass the result through to_yaml and from_yaml. Round trips compare channel
// data files byte for byte or, where comments are tested, radios and texts directly. The tests
// that edit the text lean on the exact layout to_yaml writes: its indentation, its quoting and the
// order of its rows and sections.
radio_data startup_radio()
{
    return start_up_radio_data(radio_model::rz351);
}

// file -> YAML -> file, through the table's channel data file pair.
std::vector<uint8_t> through_yaml(const std::vector<uint8_t>& file, const radio_data& base)
{
    const format_result binary = from_ch_data(file, "a.351", base);
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
    // function has one to return.
    EXPECT_TRUE(binary.ok());
    const std::string yaml = to_yaml(binary.radio);
    // The YAML is read over a fresh start-up radio and not over base, so a changed value that the
    // text fails to carry cannot be filled in from base and shows up as a different byte.
    const format_result back = from_yaml(yaml, "radio.yaml", startup_radio());
    for (const format_error& e : back.errors) ADD_FAILURE() << e.text() << "\n" << yaml;
    return to_ch_data(back.radio);
}

TEST(YamlForm, HandMadeFilesComeBackByteForByte)
{
    struct row {
        const char* name;
        std::function<void(radio_data&)> change;
    };
    const std::vector<row> rows = {
        {"start-up data", [](radio_data&) {}},
        {"RZ-350", [](radio_data& r) { r.model = radio_model::rz350; }},
        {"every column set",
         [](radio_data& r) {
             ch_record& c = r.channels[5];
             // The values go to the members of ch_record by position, so a member added or moved
             // there changes what this row sets. Frequencies are whole hertz: 145'500'000 is
             // 145.5000 MHz.
             c = {0, 145'500'000, 1, 8, 1, 45, 1, 1, 1, 1, cal_row, 145'012'500, 0, 1, 49, 2, 1, 5};
         }},
        {"blank row keeps its fields",
         [](radio_data& r) {
             ch_record& c = r.channels[7];
             c = {1, 150'000'000, 1, 3, 1, 999, 0, 1, 0, 1, 4, 151'000'000, 1, 1, 10, 1, 1, 7};
         }},
        {"kept tones and code while off",
         [](radio_data& r) {
             ch_record& c = r.channels[0];
             // The tone numbers and the code stay set although their switches are 0. The text has
             // to carry them all the same, or the bytes differ after the round trip.
             c.decoder = 0, c.decoder_tone = 12, c.encoder = 0, c.encoder_tone = 30;
             c.sqltype = 0, c.sqlcode = 123;
         }},
        {"values only a radio gives",
         [](radio_data& r) {
             r.channels[vfo_row].power = 0;
             r.channels[cal_row].sqltype = 5;
             r.channels[cal_row].sqlcode = 7;
             r.option.kl_fl = 3;
             r.option.time_out_timer = 63;
             r.option.forced_conv_mode = 1;
             r.factory.deviation_adjust = 3;
         }},
        {"tx off with its own frequency",
         [](radio_data& r) {
             r.channels[0].txoff = 1;
             r.channels[0].txfreq = 173'995'000;
         }},
        {"range edges and 12.5 kHz raster",
         [](radio_data& r) {
             r.option.tuning_step = 2;
             r.channels[0].rxfreq = 130'000'000;
             r.channels[0].txfreq = 174'000'000;
             // 145'012'500 Hz is 11601 steps of 12.5 kHz but 29002.5 steps of 5 kHz, so it passes
             // only if the reader accepts the 12.5 kHz raster too.
             r.channels[cal_row].rxfreq = r.channels[cal_row].txfreq = 145'012'500;
         }},
        {"dialer digits and pauses",
         [](radio_data& r) {
             // This is 16 characters, the longest number a dialer memory takes, and it uses each
             // digit except the pause, which the next line covers.
             parse_dialer("0123456789ABCD#*", r.dialers[0]);
             parse_dialer("12-34", r.dialers[8]);
         }},
        {"factory data at the tops",
         [](radio_data& r) {
             factory_record& f = r.factory;
             f.ref_freq = 255, f.vco_shift = 9999, f.model_no = 32767, f.version = 99, f.serial_no = 999'999;
             f.production_date = 261222, f.rated_tx_power = 50, f.if_freq = 999'995'000, f.heterodyne = 0;
         }},
        {"no factory part (read from a radio that sends none)",
         [](radio_data& r) { r.factory = decode_image(image_buffer{}, radio_model::rz351).factory; }},
        {"spare option fields",
         [](radio_data& r) {
             r.option.spare_82_76 = 0, r.option.spare_82_0 = 1, r.option.spare_83_86 = 9876;
             r.option.spare_90_76 = 2, r.option.spare_90_54 = 3;
         }},
    };
    for (const row& c : rows) {
        radio_data radio = startup_radio();
        c.change(radio);
        // The expected bytes come from to_ch_data as well, so the comparison is about what the
        // YAML step keeps, not about whether the binary layout is right.
        const std::vector<uint8_t> file = to_ch_data(radio);
        EXPECT_EQ(through_yaml(file, radio), file) << c.name;
    }
}

TEST(YamlForm, RandomEditorModelsComeBackByteForByte)
{
    // The fixed seed repeats the same engine output on each run. The rounds share one engine, so
    // the model of a round depends on the draws before it, and a failing round is reached by
    // running from round 0.
    std::mt19937 rng(14);
    for (int round = 0; round < 200; ++round) {
        radio_data radio = startup_radio();
        test::random_editor_model(rng, radio);
        // Set after the random fill so that it has the last word: odd rounds are an RZ-350 and
        // even ones an RZ-351, 100 of each.
        radio.model = round % 2 ? radio_model::rz350 : radio_model::rz351;
        const std::vector<uint8_t> file = to_ch_data(radio);
        ASSERT_EQ(through_yaml(file, radio), file) << "round " << round;
    }
}

TEST(YamlForm, ValuesReadAsAPersonWritesThem)
{
    radio_data radio = startup_radio();
    radio.channels[0].decoder = 1;
    // A number into the tone list and not a tone: 8 has to read as "88.5" in the text.
    radio.channels[0].decoder_tone = 8;
    radio.channels[0].rxfreq = 145'500'000;
    radio.channels[0].prich = 1;
    radio.channels[0].prich_ch = cal_row;
    // A blank row that is as at start-up is left out of the text, so the row needs a changed field
    // for "blank: true" to be written.
    radio.channels[5].rxfreq = 145'500'000;  // blank, but not as at start-up
    parse_dialer("0123*#ABCD", radio.dialers[0]);
    const std::string yaml = to_yaml(radio);
    for (const char* expected : {"model: RZ-351", "rx: \"145.5000\"", "decoder: \"88.5\"", "encoder: off",
                                 "priority_ch: \"CAL\"", "M1: \"0123*#ABCD\"", "blank: true", "power: Hi",
                                 "squelch: noise", "tuning_step: 5 kHz"})
        EXPECT_NE(yaml.find(expected), std::string::npos) << expected;
}

// The start-up document with one line's text replaced; the line number of
// the replacement.
struct edited {
    std::string text;
    int line = 0;
};

// Replaces the given occurrence of from, counted from 1 at the top of the text. With "blank:
// false" the first hit is in row 00 and the second in CAL, which is how a test reaches the CAL
// row.
edited edit(const std::string& from, const std::string& to, int occurrence = 1)
{
    std::string text = to_yaml(startup_radio());
    size_t at = std::string::npos;
    for (int i = 0; i < occurrence; ++i) at = text.find(from, at == std::string::npos ? 0 : at + 1);
    // If from is not in the text, this names it, and the replace below then throws
    // std::out_of_range because npos lies past the end. A test therefore never goes on with an
    // unedited text.
    EXPECT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    // The line is one more than the line feeds before the edit. Counting after the replacement is
    // fine, since the text before at has not changed.
    return {text, 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'))};
}

TEST(YamlForm, BadValuesAreRefusedWithWhereAndWhatIsAllowed)
{
    struct row {
        const char* name;
        edited input;
        std::string message;  // after "radio.yaml:LINE:"
    };
    // Each message begins with a column counted from 1: that of the value when the value is wrong,
    // that of the key when the key is unknown or doubled. An rx line has four spaces and then "rx:
    // ", 8 characters, so its value is at column 9, while the key bclox is at column 5. A change
    // to the indentation in to_yaml shifts these numbers.
    const std::vector<row> rows = {
        {"rx above the range", edit("rx: \"130.0000\"", "rx: \"175.0000\""),
         "9: rx \"175.0000\" is outside the permitted range 130.0000-174.0000"},
        {"tx off the raster", edit("tx: \"130.0000\"", "tx: \"145.0010\""),
         "9: tx \"145.0010\" is off the channel raster (multiples of 5 kHz or 12.5 kHz)"},
        {"not a frequency", edit("rx: \"130.0000\"", "rx: 145,5"),
         "9: rx \"145,5\" is not a frequency in MHz (\"145.5000\")"},
        {"tone not in the list", edit("decoder: off", "decoder: \"88.0\""), "14: decoder \"88.0\" is not one of: off, 67.0"},
        {"priority row missing", edit("priority_ch: \"VFO\"", "priority_ch: \"40\""),
         "18: priority_ch \"40\" is not one of: 00-39, CAL, VFO"},
        {"dialer digit", edit("M1: \"\"", "M1: \"12E\""), "7: M1 \"12E\" is not at most 16 of the digits 0-9 A-D # * -"},
        {"dialer too long", edit("M1: \"\"", "M1: \"01234567890123456\""),
         "7: M1 \"01234567890123456\" is not at most 16 of the digits 0-9 A-D # * -"},
        {"power word", edit("power: Hi", "power: max"), "12: power \"max\" is not one of: Hi, Mid, Low, none"},
        {"squelch code", edit("squelch: noise", "squelch: \"1234\""), "14: squelch \"1234\" is not one of: noise, a code 000-999"},
        {"option choice", edit("tuning_step: 5 kHz", "tuning_step: 7 kHz"),
         "16: tuning_step \"7 kHz\" is not one of: 5 kHz, 10 kHz, 12.5 kHz, 15 kHz, 20 kHz, 25 kHz, 30 kHz"},
        {"number too large", edit("tot_penalty: 5", "tot_penalty: 16"),
         "16: tot_penalty \"16\" is not one of: a whole number 0-15"},
        {"unknown key", edit("bclo: off", "bclox: off"), "5: unknown key \"bclox\" in a channel; allowed: row, blank"},
        {"CAL never blank", edit("blank: false", "blank: true", 2), "12: blank: CAL is never blank"},
        {"model name", edit("model: RZ-351", "model: RZ-352"), "8: model \"RZ-352\" is not one of: RZ-350, RZ-351"},
        {"row twice", edit("row: \"CAL\"", "row: \"00\""), "10: row \"00\" is given twice"},
        {"key twice", edit("    scan_skip: off", "    bclo: on"), "5: key \"bclo\" is given twice in a channel"},
        {"not YAML at all", edit("channels:", "channels: ["), ""},
    };
    for (const row& c : rows) {
        const radio_data base = startup_radio();
        const format_result r = from_yaml(c.input.text, "radio.yaml", base);
        // This has to stop the test, since errors.front() below is undefined on an empty list.
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.radio, base) << c.name << ": nothing is loaded";
        // Only the first error is looked at, so the one at the edit must come before others it
        // causes. Turning CAL into a second "00", for example, also leaves the text without a CAL
        // row.
        const std::string got = r.errors.front().text();
        // A syntax error is found where the parser gives up, not where the edit is.
        const std::string prefix =
            c.message.empty() ? "radio.yaml:" : "radio.yaml:" + std::to_string(c.input.line) + ":";
        EXPECT_EQ(got.substr(0, prefix.size()), prefix) << c.name << ": " << got;
        if (!c.message.empty()) {
            // Only the beginning is compared, so an expected message may stop early, as the ones
            // that would list all tones or all channel keys do.
            EXPECT_EQ(got.substr(prefix.size(), c.message.size()), c.message) << c.name << ": " << got;
        }
    }
}

TEST(YamlForm, ARowInUseIsCheckedAgainstTheRangeAndABlankOneIsNot)
{
    radio_data radio = startup_radio();
    radio.channels[1].rxfreq = 100'000'000;  // blank
    radio.channels[0].txoff = 1;
    radio.channels[0].txfreq = 200'000'000;  // not transmitted
    EXPECT_TRUE(from_yaml(to_yaml(radio), "r.yaml", radio).ok());
    // The blank flag is all that changes between the two readings, so the error is due to it. That
    // there is exactly one shows that the 200 MHz of channel 0, whose transmitter is off, still
    // passes.
    radio.channels[1].blank = 0;
    const format_result r = from_yaml(to_yaml(radio), "r.yaml", radio);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].reason.find("rx \"100.0000\" is outside"), std::string::npos) << r.errors[0].text();
}

TEST(YamlForm, MissingRowsAndSectionsAreNamed)
{
    std::string text = to_yaml(startup_radio());
    const size_t dialer = text.find("dialer:");
    // Drops everything from here to the end of the text. The channel rows have to stand before the
    // dialer section, or they would go too and the erase of CAL below would throw.
    text.erase(dialer);
    const size_t cal = text.find("  - row: \"CAL\"");
    const size_t vfo = text.find("  - row: \"VFO\"");
    // CAL is written before VFO, so the difference is the length of the whole CAL row with its
    // fields.
    text.erase(cal, vfo - cal);
    const format_result r = from_yaml(text, "r.yaml", startup_radio());
    // Joined into one string so that the order and the number of the errors do not matter, only
    // that both gaps are named by a single reading.
    std::string all;
    for (const format_error& e : r.errors) all += e.reason + "\n";
    EXPECT_NE(all.find("the document has no dialer"), std::string::npos) << all;
    EXPECT_NE(all.find("channels lack the rows CAL (they are never blank)"), std::string::npos) << all;
}

}  // namespace

namespace {

// The text with line inserted before the first line that begins with at.
std::string inserted(std::string text, const std::string& at, const std::string& line)
{
    // The line feed in front makes at match only at the beginning of a line, and the + 1 then
    // steps over it. The inserted line must bring its own line feed.
    const size_t where = text.find("\n" + at);
    text.insert(where == std::string::npos ? 0 : where + 1, line);
    return text;
}

}  // namespace

TEST(YamlForm, CommentsBeforeSectionsAndRowsComeBackInPlace)
{
    radio_data radio = startup_radio();
    // Put in use so that the row is written at all and there is a place for its comment. Being in
    // use, it also needs frequencies within the range.
    radio.channels[3].blank = 0;
    radio.channels[3].rxfreq = radio.channels[3].txfreq = 145'500'000;
    std::string yaml = to_yaml(radio);
    yaml = inserted(yaml, "model:", "# the club's radio\n# kept in git\n");
    yaml = inserted(yaml, "channels:", "\n# channels as of May\n");
    yaml = inserted(yaml, "  - row: \"03\"", "  # the repeater\n");
    yaml = inserted(yaml, "  - row: \"CAL\"", "# calibration row\n");
    yaml = inserted(yaml, "  tuning_step:", "  # a comment inside a section\n");
    const size_t power = yaml.find("    power: Hi\n");
    yaml.insert(power + std::string("    power: Hi").size(), "  # high");
    // No section or row follows this comment, so it is not kept. With the one inside the option
    // section it makes the 2 in the second note, whose line is that of the first of them.
    yaml += "# the end\n";

    const format_result r = from_yaml(yaml, "c.yaml", startup_radio());
    ASSERT_TRUE(r.ok()) << r.errors.front().text();
    std::vector<std::string> notes;
    for (const format_error& n : r.notes) notes.push_back(n.text());
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "c.yaml:" + std::to_string(std::count(yaml.begin(), yaml.begin() + power, '\n') + 1) +
                             ": one comment at line ends not kept",
                         "c.yaml:" + std::to_string(std::count(yaml.begin(), yaml.begin() + yaml.find("  # a comment"), '\n') + 1) +
                             ": 2 comments not kept: only those on their own lines before a section or a row are",
                     }));

    // Written again: each kept comment before its section or row, indented
    // as that is, and read back to the same radio and comments.
    const std::string again = to_yaml(r.radio);
    // The heading is the writer's own and must appear once, with the user's comments after it. The
    // CAL comment went in without indentation and comes back with the two spaces of its row.
    for (const char* kept : {"# rz35x radio data: the whole memory of one radio\n# the club's radio\n# kept in git\nmodel:",
                             "\n# channels as of May\nchannels:", "\n  # the repeater\n  - row: \"03\"",
                             "\n  # calibration row\n  - row: \"CAL\""})
        EXPECT_NE(again.find(kept), std::string::npos) << kept << "\n" << again;
    EXPECT_EQ(again.find("inside a section"), std::string::npos);
    const format_result back = from_yaml(again, "c.yaml", startup_radio());
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.radio, r.radio);
    // The comments that were dropped are not in the new text, so a second reading has nothing to
    // report.
    EXPECT_TRUE(back.notes.empty());
    EXPECT_EQ(to_yaml(back.radio), again);

    // A row's comment follows its row when rows move, and stays before a
    // blank row that is written for it.
    radio_data moved = r.radio;
    // The swap exchanges whole records, row_tag included, so the tags are out of order until they
    // are renumbered below.
    std::swap(moved.channels[3], moved.channels[7]);
    renumber_row_tags(moved);
    const std::string after = to_yaml(moved);
    EXPECT_NE(after.find("\n  # the repeater\n  - row: \"07\""), std::string::npos) << after;
    EXPECT_EQ(after.find("\n  - row: \"03\""), std::string::npos) << "row 03, blank as at start-up, is left out";
    // A row deleted takes its comment along.
    moved.channels[7] = start_up_blank_row(moved.factory, 255);
    EXPECT_EQ(to_yaml(moved).find("the repeater"), std::string::npos);
}

// A row's comment is keyed by the row's tag, and the base given to the
// reader may tag several rows alike; the comment still belongs to its row
// alone, and the radio read writes back to the same text.
TEST(YamlForm, ARowsCommentIsItsAloneWhateverTheBasesTags)
{
    radio_data tagged_alike = startup_radio();
    for (ch_record& r : tagged_alike.channels) r.row_tag = 0;  // as a radio made in code has them
    struct row {
        const char* name;
        radio_data base;
        // A std::string because one row holds a # and a NUL: a plain C string would end after the
        // #.
        std::string comment;
    };
    const std::vector<row> rows = {
        {"a start-up base", startup_radio(), "# the calibration row"},
        {"a base with its rows tagged alike", tagged_alike, "# the calibration row"},
        // The bytes yaml_fuzz found: 01 26 23 00 put "#\0" before a row.
        {"a NUL in the comment", tagged_alike, std::string("#\0", 2)},
    };
    for (const row& c : rows) {
        // The comment goes in with the two spaces to_yaml itself uses before a row, so the text
        // written back can be compared whole.
        const std::string text = inserted(to_yaml(startup_radio()), "  - row: \"CAL\"", "  " + c.comment + "\n");
        const format_result r = from_yaml(text, "t.yaml", c.base);
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.errors.front().text();
        EXPECT_EQ(to_yaml(r.radio), text) << c.name;
        // Read over the same base as before, so that a difference between the two radios can only
        // come from the text.
        const format_result back = from_yaml(to_yaml(r.radio), "t.yaml", c.base);
        ASSERT_TRUE(back.ok()) << c.name;
        EXPECT_EQ(back.radio, r.radio) << c.name;
    }
}
