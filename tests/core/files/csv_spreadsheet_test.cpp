// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// CSV lists as spreadsheets and other tools save them, and the faults a
// hand edit leaves in one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "files/csv_form.h"
#include "files/file_formats.h"

namespace {

radio_data startup_radio() { return start_up_radio_data(radio_model::rz351); }

// The text as a spreadsheet's "Unicode text" saves it: UTF-16 with its mark.
std::string utf16(const std::string& ascii, bool little)
{
    // The mark holds no zero byte, so it can start the string from a plain literal; the text after
    // it does hold zeros and is added byte by byte.
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char c : ascii) {
        // For ASCII the high byte of a unit is zero: "L" becomes 4C 00 with the little end first
        // and 00 4C otherwise. Input beyond ASCII would come out wrong, as each of its bytes would
        // become a unit of its own.
        out += little ? c : '\0';
        out += little ? '\0' : c;
    }
    return out;
}

// Turns errors or notes into plain strings, so that one EXPECT_EQ compares the whole list, its
// length and order included.
std::vector<std::string> texts(const std::vector<format_error>& list)
{
    std::vector<std::string> out;
    for (const format_error& e : list) out.push_back(e.text());
    return out;
}

TEST(CsvSpreadsheet, ListsAsToolsSaveThemAreRead)
{
    struct row {
        const char* name;
        std::string text;
        // Gets the radio after the read. It does not know which row it belongs to; the loop adds
        // the name.
        std::function<void(const radio_data&)> check;
    };
    const std::vector<row> rows = {
        {"numbers without leading zeros", "Location,Frequency,RZPriority,RZSquelch\r\n5,146.52,7,45\r\n",
         [](const radio_data& r) {
             EXPECT_EQ(r.channels[5].blank, 0);
             // The radio holds Hz while the list gives MHz, so 146.52 has to come out as
             // 146'520'000 exactly, with no rounding error.
             EXPECT_EQ(r.channels[5].rxfreq, 146'520'000);
             EXPECT_EQ(r.channels[5].prich, 1);
             EXPECT_EQ(r.channels[5].prich_ch, 7);
             EXPECT_EQ(r.channels[5].sqlcode, 45);
         }},
        {"with leading zeros", "Location,Frequency,RZPriority\n05,146.520000,07\n",
         [](const radio_data& r) { EXPECT_EQ(r.channels[5].prich_ch, 7); }},
        {"tones by value", "Location,Frequency,Tone,rToneFreq,cToneFreq\n0,146.52,Cross,100,88.50\n1,146.52,TSQL,,100.00\n",
         [](const radio_data& r) {
             // Tones are kept as places in the tone list, not as values: 100 is place 12 and 88.50
             // is place 8. With Cross, rToneFreq sets the encoder and cToneFreq the decoder.
             EXPECT_EQ(r.channels[0].encoder_tone, 12);
             EXPECT_EQ(r.channels[0].decoder_tone, 8);
             // TSQL takes its tone from cToneFreq, so the empty rToneFreq before it is no fault.
             EXPECT_EQ(r.channels[1].decoder_tone, 12);
         }},
        {"frequencies with seven decimals and none", "Location,Frequency,Duplex,Offset\n0,146.0125000,-,0.6000000\n1,146,,\n",
         [](const radio_data& r) {
             EXPECT_EQ(r.channels[0].rxfreq, 146'012'500);
             // Duplex "-" subtracts the offset: 146.0125 - 0.6 = 145.4125 MHz.
             EXPECT_EQ(r.channels[0].txfreq, 145'412'500);
             EXPECT_EQ(r.channels[1].rxfreq, 146'000'000);
         }},
        {"the empty rows a spreadsheet leaves at the end",
         "Location,Frequency,Name\r\n0,146.52,\r\n,,\r\n,,\r\n\r\n", [](const radio_data& r) {
             EXPECT_EQ(r.channels[0].blank, 0);
             // The rows of bare commas name no Location and are skipped, so channel 1 stays blank
             // as at start-up.
             EXPECT_EQ(r.channels[1].blank, 1);
         }},
        {"semicolons and decimal commas", "Location;Frequency;Tone;rToneFreq;Power\r\n3;146,0125;Tone;88,5;0,5 W\r\n",
         [](const radio_data& r) {
             // With semicolons between the fields a comma can only be a decimal sign, so 146,0125
             // is one number and not two fields.
             EXPECT_EQ(r.channels[3].rxfreq, 146'012'500);
             EXPECT_EQ(r.channels[3].encoder_tone, 8);
             // Power 1 is Low, which is where half a watt lands.
             EXPECT_EQ(r.channels[3].power, 1);
         }},
        {"tabs", "Location\tName\tFrequency\n3\tClub, north\t146.52\n",
         [](const radio_data& r) { EXPECT_EQ(r.channels[3].rxfreq, 146'520'000); }},
        {"UTF-16, little end first", utf16("Location;Frequency\r\n3;146,52\r\n", true),
         [](const radio_data& r) { EXPECT_EQ(r.channels[3].rxfreq, 146'520'000); }},
        {"UTF-16, big end first", utf16("Location,Frequency\n3,146.52\n", false),
         [](const radio_data& r) { EXPECT_EQ(r.channels[3].rxfreq, 146'520'000); }},
        {"a BOM and lone CRs, as old spreadsheets end lines", "\xEF\xBB\xBFLocation,Frequency\r3,146.52\r4,146.55\r",
         [](const radio_data& r) {
             EXPECT_EQ(r.channels[3].rxfreq, 146'520'000);
             EXPECT_EQ(r.channels[4].rxfreq, 146'550'000);
         }},
        {"a quoted field over two lines", "Location,Comment,Frequency\n3,\"two\r\nlines\",146.52\n",
         [](const radio_data& r) { EXPECT_EQ(r.channels[3].rxfreq, 146'520'000); }},
    };
    for (const row& c : rows) {
        const format_result r = from_csv(c.text, "sheet.csv", startup_radio());
        // Errors are reported without stopping, so the check below and the remaining rows still
        // run.
        for (const format_error& e : r.errors) ADD_FAILURE() << c.name << ": " << e.text();
        // The trace puts the row's name on failures raised inside the check, which would otherwise
        // show only a line of the lambda.
        SCOPED_TRACE(c.name);
        c.check(r.radio);
    }
}

TEST(CsvSpreadsheet, FaultsAreNamedWithLineAndColumn)
{
    struct row {
        const char* name;
        std::string text;
        // The complete list wanted, in order; one more error than listed fails the row as well.
        std::vector<std::string> errors;
    };
    // The column is where the field or the faulty character begins. In the header with Frequency
    // twice, "Location," takes 9 characters, so the first one is at column 10; "Frequency," and
    // "Name," take 15 more, which puts the second at column 25.
    const std::vector<row> rows = {
        {"only a header", "Location,Frequency\r\n", {"f.csv:1:1: no channel rows under the header"}},
        {"a header and empty rows", "Location,Frequency\n,\n\n", {"f.csv:1:1: no channel rows under the header"}},
        {"lone CRs are line ends, not one header", "Location,Frequency\r3,146.52\r3,146.55\r",
         {"f.csv:3:1: Location 3 is given twice (first on line 2)"}},
        {"no comment lines", "Location,Frequency\n#1 Club,146.52\n",
         {"f.csv:2:1: Location #1 Club is not a memory channel 0-39"}},
        {"a header without Location says what it found", "Name;Freq\n",
         {"f.csv:1:1: the header has no Location column (found: Name, Freq)",
          "f.csv:1:1: the header has no Frequency column (found: Name, Freq)"}},
        {"a column given twice", "Location,Frequency,Name,Frequency\n0,146.52,,146.55\n",
         {"f.csv:1:25: column Frequency is given twice (first at column 10)"}},
        {"power of a point", "Location,Frequency,Power\n0,146.52,.\n", {"f.csv:2:10: Power . is not a power in watts"}},
        {"Power and RZPower that disagree", "Location,Frequency,Power,RZPower\n4,146.52,5.0W,Low\n",
         {"f.csv:2:10: Location 4: Power 5.0W (Hi) and RZPower Low disagree; delete one of the two columns and the "
          "other one counts"}},
        {"an unterminated quote, where it opens", "Location,Name,Frequency\n0,\"Club,146.52\n1,x,146.55\n",
         {"f.csv:2:3: the quote opened here is never closed"}},
        {"a quote inside a field", "Location,Name,Frequency\n0,Club \"A\",146.52\n",
         {"f.csv:2:8: a quote inside a field that does not begin with one (quote the whole field and double the "
          "quote)"}},
        {"text after a closing quote", "Location,Name,Frequency\n0,\"Club\"A,146.52\n",
         {"f.csv:2:9: text after a closing quote (a quote inside a quoted field is doubled: \"\")"}},
        {"a frequency off the raster, as written", "Location,Frequency\n0,146.01251\n",
         {"f.csv:2:3: Frequency 146.01251 is off the channel raster (multiples of 5 kHz or 12.5 kHz)"}},
        {"an unknown Skip", "Location,Frequency,Skip\n0,146.52,X\n", {"f.csv:2:10: Skip X is not one of: empty, S, P"}},
        {"half a UTF-16 unit", utf16("Location,Frequency\n", true) + "x",
         {"f.csv:1:1: not UTF-16 text although it begins with a byte order mark"}},
    };
    for (const row& c : rows) {
        // Kept apart from the result, so that the radio of a refused list can be compared with the
        // one that went in.
        const radio_data base = startup_radio();
        const format_result r = from_csv(c.text, "f.csv", base);
        EXPECT_EQ(texts(r.errors), c.errors) << c.name;
        EXPECT_EQ(r.radio, base) << c.name << ": nothing changes";
    }
}

// Values the radio has no place for are notes, not errors: the list is still loaded. Rows with the
// same loss share one note, which counts them and points at the first.
TEST(CsvSpreadsheet, WhatTheRadioCannotKeepIsNamedOncePerColumn)
{
    const std::string text =
        "Location,Name,Frequency,Mode,Skip,Comment\n"
        "0,Club,146.52,NFM,P,\n"
        "1,Home,146.55,FM,S,\n"
        "2,,146.58,NFM,,met on Tuesdays\n";
    const format_result r = from_csv(text, "n.csv", startup_radio());
    // The text after the assertion is put together only when it fails, so front() is not called on
    // the empty error list of a good read.
    ASSERT_TRUE(r.ok()) << r.errors.front().text();
    const std::vector<std::string> want = {
        "n.csv:2:3: Name in 2 rows left out: the radio keeps no channel names",
        "n.csv:4:16: Comment in one row left out: the radio keeps no comments",
        "n.csv:2:15: Mode NFM in 2 rows read as FM: the radio has one deviation for all channels, in its factory data",
        "n.csv:2:19: Skip P in one row read as no skip: the radio's priority scan is the RZPriority column",
    };
    EXPECT_EQ(texts(r.notes), want);
    // Skip P is dropped and leaves channel 0 without a skip, while S on channel 1 is kept.
    EXPECT_EQ(r.radio.channels[0].scanskip, 0);
    EXPECT_EQ(r.radio.channels[1].scanskip, 1);
    // The list this program writes has nothing to drop.
    EXPECT_TRUE(from_csv(to_csv(r.radio), "again.csv", startup_radio()).notes.empty());
}

}  // namespace

namespace {

// A list of 5000 faulty rows must not give 5000 messages: the errors stop at 100, and one last
// entry says that more follow.
TEST(CsvSpreadsheet, ThousandsOfFaultyRowsAreNamedByTheFirstHundred)
{
    std::string text = "Location,Frequency\n";
    // Location 50 is above 39, so each row has a fault of its own; the repeated number is not
    // reported as given twice.
    for (int i = 0; i < 5000; ++i) text += "50,146.52\n";
    const format_result r = from_csv(text, "many.csv", startup_radio());
    ASSERT_EQ(r.errors.size(), 101u);
    EXPECT_EQ(r.errors[99].text(), "many.csv:101:1: Location 50 is not a memory channel 0-39");
    EXPECT_EQ(r.errors[100].text(), "many.csv:102:1: more faults from here on are not listed");
}

TEST(CsvSpreadsheet, UnicodeTextIsKnownByItsHeaderWhereverItsLongCharactersFall)
{
    // A character outside the 16-bit range is two halves; the look at the
    // head of the file must not cut between them.
    const std::string head = "Location,Frequency,Comment\n3,146.52,";
    // With shift 0 the mark and 2046 characters fill 2 + 2 * 2046 = 4094 bytes, so the two halves
    // lie at bytes 4094-4095 and 4096-4097, on either side of the end of the look. With shift 1
    // both lie behind it.
    for (size_t shift : {0, 1}) {
        // Its high half where the look ends (bytes 4094-4095), then just past it.
        std::string text = utf16(head + std::string(2046 + shift - head.size(), 'x'), true);
        // Written as bytes because utf16() can only widen ASCII: the halves D83D and DCFB, each
        // with its low byte first.
        text += "\x3D\xD8\xFB\xDC";  // U+1F4FB
        // Drops the two bytes of the mark that utf16() puts in front, which belong only at the
        // start of a text.
        text += utf16("\n", true).substr(2);
        SCOPED_TRACE(shift);
        EXPECT_TRUE(looks_like_csv(text));
    }
}

}  // namespace
