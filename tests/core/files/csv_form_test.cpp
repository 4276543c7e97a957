// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "radio/radio_data.h"
#include "files/csv_form.h"
#include "files/value_texts.h"
#include "files/file_formats.h"
#include "files/yaml_form.h"
#include "radio/codec.h"
#include "support/model_ranges.h"

namespace {

// Returns a new object by value, so a test can change its copy without touching another's. Its
// permitted range is 130 to 174 MHz, which the range errors expected further down spell out.
radio_data startup_radio()
{
    return start_up_radio_data(radio_model::rz351);
}

// A memory channel in use as a fresh row has it (130 MHz, Hi, all off).
ch_record fresh_row()
{
    ch_record r;
    // Equal receive and transmit frequencies make the row simplex. The shift cases change txfreq
    // alone, so 146'100'000 means 0.6 MHz up from here.
    r.rxfreq = r.txfreq = 145'500'000;
    // The import gives vfo_row to a channel without priority. Whole records are compared after the
    // round trip, so another value here would fail even in the plain cases.
    r.prich_ch = vfo_row;
    r.power = 3;
    return r;
}

// Splits at each comma and knows nothing of quotes, so it suits only lines whose fields hold no
// comma. A CR is dropped, or it would stick to the last field of a CR LF line.
std::vector<std::string> fields_of(const std::string& line)
{
    // Starting with one empty field keeps out.back() valid from the first character on. An empty
    // line thus gives one empty field, and "a,,b" gives three fields.
    std::vector<std::string> out{""};
    for (char c : line) {
        if (c == ',')
            out.emplace_back();
        else if (c != '\r')
            out.back() += c;
    }
    return out;
}

// The line written for row 3 and the named columns of it.
std::string column(const std::string& csv, std::string_view name)
{
    // The header is the text up to the first newline, and the row looked at is simply the second
    // line. The caller must see to it that the channel it wants is the first one written.
    const size_t first_end = csv.find('\n');
    const std::vector<std::string> header = fields_of(csv.substr(0, first_end));
    // With "A,B\n3,x\n" first_end is 3 and the next newline is at 7, so 7 - 3 - 1 = 3 characters
    // are taken from position 4: "3,x". If there is no second newline, the length is huge and
    // substr stops at the end of the text.
    const std::vector<std::string> row = fields_of(csv.substr(first_end + 1, csv.find('\n', first_end + 1) - first_end - 1));
    for (size_t i = 0; i < header.size(); ++i)
        if (header[i] == name) return i < row.size() ? row[i] : "<missing>";
    // This marker and "<missing>" differ from an empty field on purpose: a lost column or a row
    // cut short then fails even where the expected value is "".
    return "<no column>";
}

// Each case changes one fresh channel, checks the text written for it, then reads that text onto
// an unchanged start-up radio and compares the channel with the one it began with.
TEST(CsvForm, DuplexAndToneCasesBothWays)
{
    struct row {
        const char* name;
        std::function<void(ch_record&)> change;
        // Lists just the columns the case is about; a column left out here is still covered by the
        // comparison after reading back.
        std::vector<std::pair<const char*, const char*>> columns;
    };
    // All shifts count from 145.5 MHz. A shift of 10 MHz is still "+" with the difference as
    // Offset; 14.5 MHz up or 10.5 MHz down becomes "split", where Offset holds the transmit
    // frequency itself. Tones are indexes into the radio's list: 0 is 67.0, 12 is 100.0 and 49 is
    // 254.1. A tone that is switched off is written as 88.5.
    const std::vector<row> rows = {
        {"simplex", [](ch_record&) {}, {{"Duplex", ""}, {"Offset", "0.000000"}, {"Frequency", "145.500000"}}},
        {"tx off", [](ch_record& r) { r.txoff = 1; }, {{"Duplex", "off"}, {"Offset", "0.000000"}}},
        {"shift up", [](ch_record& r) { r.txfreq = 146'100'000; }, {{"Duplex", "+"}, {"Offset", "0.600000"}}},
        {"shift down", [](ch_record& r) { r.txfreq = 144'900'000; }, {{"Duplex", "-"}, {"Offset", "0.600000"}}},
        {"shift of exactly 10 MHz", [](ch_record& r) { r.txfreq = 155'500'000; }, {{"Duplex", "+"}, {"Offset", "10.000000"}}},
        {"split", [](ch_record& r) { r.txfreq = 160'000'000; }, {{"Duplex", "split"}, {"Offset", "160.000000"}}},
        {"split down", [](ch_record& r) { r.txfreq = 135'000'000; }, {{"Duplex", "split"}, {"Offset", "135.000000"}}},
        {"no tones", [](ch_record&) {},
         {{"Tone", ""}, {"rToneFreq", "88.5"}, {"cToneFreq", "88.5"}, {"DtcsCode", "023"}, {"Mode", "FM"}}},
        {"encoder only", [](ch_record& r) { r.encoder = 1, r.encoder_tone = 12; },
         {{"Tone", "Tone"}, {"rToneFreq", "100.0"}, {"cToneFreq", "88.5"}}},
        {"both the same", [](ch_record& r) { r.encoder = r.decoder = 1, r.encoder_tone = r.decoder_tone = 0; },
         {{"Tone", "TSQL"}, {"rToneFreq", "67.0"}, {"cToneFreq", "67.0"}}},
        {"both different", [](ch_record& r) { r.encoder = r.decoder = 1, r.encoder_tone = 49, r.decoder_tone = 1; },
         {{"Tone", "Cross"}, {"CrossMode", "Tone->Tone"}, {"rToneFreq", "254.1"}, {"cToneFreq", "69.3"}}},
        {"decoder only", [](ch_record& r) { r.decoder = 1, r.decoder_tone = 20; },
         {{"Tone", "Cross"}, {"CrossMode", "->Tone"}, {"rToneFreq", "88.5"}, {"cToneFreq", "131.8"}}},
        {"power and skip", [](ch_record& r) { r.power = 2, r.scanskip = 1; },
         {{"Power", "2.5W"}, {"RZPower", "Mid"}, {"Skip", "S"}}},
        {"low power", [](ch_record& r) { r.power = 1; }, {{"Power", "0.5W"}, {"RZPower", "Low"}}},
        {"the radio's own columns",
         [](ch_record& r) { r.sqltype = 1, r.sqlcode = 45, r.bclo = 1, r.btsave = 1, r.prich = 1, r.prich_ch = cal_row, r.pttid = 1; },
         {{"RZSquelch", "045"}, {"RZBCLO", "on"}, {"RZBatterySave", "on"}, {"RZPriority", "CAL"}, {"RZANI", "on"}}},
        {"priority off", [](ch_record&) {}, {{"RZPriority", "off"}, {"RZSquelch", "Nois"}, {"Name", ""}}},
    };
    for (const row& c : rows) {
        radio_data radio = startup_radio();
        // TStep is written from this option of the whole radio, not from the channel: index 2
        // gives 12.50 in every case.
        radio.option.tuning_step = 2;
        ch_record r = fresh_row();
        c.change(r);
        radio.channels[3] = r;
        // A row 0 in use would be written ahead of row 3, and column() would then read the wrong
        // line.
        radio.channels[0].blank = 1;
        const std::string csv = to_csv(radio);
        EXPECT_EQ(column(csv, "Location"), "3") << c.name;
        EXPECT_EQ(column(csv, "TStep"), "12.50") << c.name;
        for (const auto& [name, value] : c.columns) EXPECT_EQ(column(csv, name), value) << c.name << ": " << name;

        const format_result back = from_csv(csv, "list.csv", startup_radio());
        for (const format_error& e : back.errors) ADD_FAILURE() << c.name << ": " << e.text();
        // Comparing the full record catches a field that gets lost on the way even if no listed
        // column mentions it.
        ch_record want = r;
        if (want.txoff) want.txfreq = want.rxfreq;  // a CSV has no transmit frequency when off
        want.row_tag = 3;                           // the editor's, kept from the base
        EXPECT_EQ(back.radio.channels[3], want) << c.name;
    }
}

TEST(CsvForm, ChannelPartComesBackFromBinaryThroughCsv)
{
    // Random editor models, less what a CSV cannot carry: tones and codes
    // kept while switched off, the transmit frequency of a channel that
    // does not transmit, the priority row of a channel without priority,
    // and the hidden data of blank rows.
    std::mt19937 rng(1494);
    // The seed is fixed and the generator runs on from round to round, so the 100 models differ
    // from each other but are the same in each run. The round number in a message is enough to
    // find a failing model again.
    for (int round = 0; round < 100; ++round) {
        radio_data radio = startup_radio();
        test::random_editor_model(rng, radio);
        const radio_data blank_rows = startup_radio();
        for (int row = 0; row < memory_channels; ++row) {
            ch_record& c = radio.channels[row];
            if (c.blank) {
                // Blank rows are not listed in a CSV, so the import has to fill them by itself.
                // They get plain start-up content here, with both frequencies at the lower bound
                // of this round's own radio, so that the bytes can match.
                c = blank_rows.channels[1];
                c.rxfreq = c.txfreq = radio.factory.freq_range3_min;
                continue;
            }
            // The CSV of a channel with only an encoder still has 88.5, index 8, in cToneFreq. The
            // import does not take that as the decoder's tone, so a tone that is off must be 0
            // before the reference bytes are made.
            if (!c.decoder) c.decoder_tone = 0;
            if (!c.encoder) c.encoder_tone = 0;
            if (!c.sqltype) c.sqlcode = 0;
            if (c.txoff) c.txfreq = c.rxfreq;
            if (!c.prich) c.prich_ch = vfo_row;
        }
        // These bytes are the reference. The model is loaded back from them before it goes to CSV,
        // so whatever the binary form itself does not keep is gone from both sides of the
        // comparison.
        const std::vector<uint8_t> file = to_ch_data(radio);
        const radio_data loaded = from_ch_data(file, "a.351", radio).radio;
        // The loaded model is the base as well as the source, so parts of the radio that a CSV has
        // no columns for come from there.
        const format_result back = from_csv(to_csv(loaded), "a.csv", loaded);
        for (const format_error& e : back.errors) ADD_FAILURE() << "round " << round << ": " << e.text();
        ASSERT_EQ(to_ch_data(back.radio), file) << "round " << round;
    }
}

// The base is changed both in parts that a CSV does not cover and in two memory rows that the file
// leaves out. The former must survive the import, the latter must end up blank.
TEST(CsvForm, ImportKeepsTheRestOfTheBaseAndBlanksRowsNotListed)
{
    radio_data base = startup_radio();
    base.option.tuning_step = 4;
    base.dialers[2].dialer_length = 3;
    // cal_row lies in the same array as the memory rows but is not one of them, so it must be kept
    // although the file does not list it.
    base.channels[cal_row].rxfreq = 150'000'000;
    base.channels[0].rxfreq = 140'000'000;
    base.channels[12].blank = 0;
    const format_result r = from_csv("Location,Frequency\n5,146.520000\n", "a.csv", base);
    // The streamed text is evaluated only when the assertion fails, so front() is not called on an
    // empty list of errors.
    ASSERT_TRUE(r.ok()) << r.errors.front().text();
    EXPECT_EQ(r.radio.option, base.option);
    EXPECT_EQ(r.radio.dialers, base.dialers);
    EXPECT_EQ(r.radio.factory, base.factory);
    EXPECT_EQ(r.radio.channels[cal_row], base.channels[cal_row]);
    EXPECT_EQ(r.radio.channels[0].blank, 1);
    EXPECT_EQ(r.radio.channels[12].blank, 1);
    EXPECT_EQ(r.radio.channels[5].blank, 0);
    EXPECT_EQ(r.radio.channels[5].rxfreq, 146'520'000);
    EXPECT_EQ(r.radio.channels[5].power, 3) << "no power column: Hi";
}

TEST(CsvForm, ABaseWithoutFactoryDataHoldsTheStartUpRange)
{
    // What a read of a radio that sends no factory part gives.
    radio_data base = startup_radio();
    // The factory part now comes from an image that no radio has filled. The range named in the
    // expected error is the start-up one all the same.
    base.factory = decode_image(image_buffer{}, radio_model::rz351).factory;
    const format_result r = from_csv("Location,Frequency\n5,146.520000\n6,175.000000\n", "a.csv", base);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].text(), "a.csv:3:3: Frequency 175.000000 is outside the permitted range 130.0000-174.0000");
    // The same base accepts a frequency within the range, so it is the row that was refused and
    // not the base.
    EXPECT_TRUE(from_csv("Location,Frequency\n5,146.520000\n", "a.csv", base).ok());
}

// Equal bounds of range 3 permit that one frequency, in both text forms.
TEST(CsvForm, AOnePointRangePermitsItsFrequency)
{
    radio_data base = startup_radio();
    base.factory.freq_range3_min = base.factory.freq_range3_max = 145'000'000;
    // Every row is moved to the one permitted frequency, so that later only the row changed on
    // purpose lies outside the range.
    for (auto& c : base.channels) c.rxfreq = c.txfreq = 145'000'000;
    EXPECT_TRUE(from_csv("Location,Frequency\n5,145.000000\n", "a.csv", base).ok());
    const format_result csv = from_csv("Location,Frequency\n5,160.000000\n", "a.csv", base);
    ASSERT_EQ(csv.errors.size(), 1u);
    EXPECT_EQ(csv.errors[0].text(), "a.csv:2:3: Frequency 160.000000 is outside the permitted range 145.0000-145.0000");

    radio_data in_use = base;
    in_use.channels[3].blank = 0;
    EXPECT_TRUE(from_yaml(to_yaml(in_use), "r.yaml", base).ok());
    // Only the receive frequency moves. The row passed at 145 MHz just above, so the range is all
    // that can make this one fail, and the message has to speak of rx.
    in_use.channels[3].rxfreq = 160'000'000;
    const format_result yaml = from_yaml(to_yaml(in_use), "r.yaml", base);
    ASSERT_FALSE(yaml.ok());
    EXPECT_NE(yaml.errors[0].text().find("rx \"160.0000\" is outside the permitted range 145.0000-145.0000"),
              std::string::npos)
        << yaml.errors[0].text();
}

TEST(CsvForm, AsASpreadsheetWritesIt)
{
    // BOM, CR LF, quoted fields with commas and doubled quotes, an unknown
    // column, no RxDtcsCode/CrossMode/Power columns, and rows that stop
    // before the last columns.
    const std::string text =
        "\xEF\xBB\xBF"
        "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,Mode,TStep,Skip,"
        "Comment,Extra\r\n"
        "1,\"Repeater, north\",145.600000,-,0.600000,Tone,88.5,88.5,023,NN,FM,12.50,,\"says \"\"hi\"\"\",x\r\n"
        "2,,146.520000,,0.000000,,88.5,88.5\r\n"
        "\r\n"
        "\"3\",Simplex,\"145.500000\",,,TSQL,,100.0,023,NN,NFM,5.00,S\r\n";
    // Row 1 shows that the comma inside the quoted name does not shift the columns: 145.6 MHz less
    // 0.6 gives 145.0 for transmit. Row 2 ends early and becomes simplex. The empty line is passed
    // over without an error.
    const format_result r = from_csv(text, "sheet.csv", startup_radio());
    for (const format_error& e : r.errors) ADD_FAILURE() << e.text();
    const auto& ch = r.radio.channels;
    EXPECT_EQ(ch[1].rxfreq, 145'600'000);
    EXPECT_EQ(ch[1].txfreq, 145'000'000);
    EXPECT_EQ(ch[1].encoder, 1);
    // 88.5 is index 8 of the tone list, counted from 0.
    EXPECT_EQ(ch[1].encoder_tone, 8);
    EXPECT_EQ(ch[2].rxfreq, 146'520'000);
    EXPECT_EQ(ch[2].txfreq, 146'520'000);
    EXPECT_EQ(ch[3].decoder, 1);
    EXPECT_EQ(ch[3].encoder, 1);
    // TSQL takes its tone from cToneFreq, here 100.0 at index 12, and switches on both encoder and
    // decoder. The empty rToneFreq is no error.
    EXPECT_EQ(ch[3].decoder_tone, 12);
    EXPECT_EQ(ch[3].scanskip, 1);
    EXPECT_EQ(ch[4].blank, 1);
}

// UTF-16 little-endian with its byte order mark, as "Unicode text" saves.
std::string utf16le(const std::string& ascii)
{
    std::string out = "\xFF\xFE";
    // Each character is followed by a zero high byte, so "A" becomes 41 00, which is right for
    // ASCII input only. The braces build a string of two characters; a plain literal would end at
    // the zero.
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
}

TEST(CsvForm, DecimalCommasWhereTheSeparatorIsNoComma)
{
    // Tabs separate the fields, so "145,6" can be one number, 145.6 MHz. All the files below hold
    // these same two channels, so one set of checks fits them all.
    const std::string rows = "0\t145,6\t-\t0,6\tTone\t88,5\n1\t146,52\t\t0\t\t88,5\n";
    struct file_case {
        const char* name;
        std::string text;
    };
    // The first file also mixes line ends, CR LF after the header and a bare LF after the rows.
    // The quoted sep= line has empty fields behind it, which must not keep it from being
    // recognised.
    const std::vector<file_case> cases = {
        {"a tab file as Unicode text", utf16le("Location\tFrequency\tDuplex\tOffset\tTone\trToneFreq\r\n" + rows)},
        {"a tab file in UTF-8", "Location\tFrequency\tDuplex\tOffset\tTone\trToneFreq\n" + rows},
        {"Excel's sep=; line", "sep=;\r\nLocation;Frequency;Duplex;Offset;Tone;rToneFreq\r\n0;145,6;-;0,6;Tone;88,5\r\n"
                               "1;146,52;;0;;88,5\r\n"},
        {"sep= quoted, with empty fields", "\"sep=;\";;\nLocation;Frequency;Duplex;Offset;Tone;rToneFreq\n"
                                          "0;145,6;-;0,6;Tone;88,5\n1;146,52;;0;;88,5\n"},
        {"sep= naming a tab", "sep=\t\nLocation\tFrequency\tDuplex\tOffset\tTone\trToneFreq\n" + rows},
    };
    for (const file_case& c : cases) {
        const format_result r = from_csv(c.text, "d.csv", startup_radio());
        for (const format_error& e : r.errors) ADD_FAILURE() << c.name << ": " << e.text();
        EXPECT_EQ(r.radio.channels[0].rxfreq, 145'600'000) << c.name;
        EXPECT_EQ(r.radio.channels[0].txfreq, 145'000'000) << c.name;
        EXPECT_EQ(r.radio.channels[0].encoder, 1) << c.name;
        EXPECT_EQ(r.radio.channels[1].rxfreq, 146'520'000) << c.name;
        EXPECT_TRUE(looks_like_csv(c.text)) << c.name;
    }

    // The sep= line is line 1: errors keep the file's own line numbers.
    const format_result r = from_csv("sep=;\nLocation;Frequency\n0;145,5\n1;999,5\n", "s.csv", startup_radio());
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].text().substr(0, 30), "s.csv:4:3: Frequency 999,5 is ");
}

// A list of many wrong tones gives the 50 tones once, in its first error.
TEST(CsvForm, ToneErrorsListTheTonesOnce)
{
    const std::string list = tone_list_text();
    // An ASSERT that fails in here leaves only this lambda, not the test. It still protects the
    // access to errors[0] that follows.
    auto check = [&](const format_result& r, int first_line) {
        ASSERT_GE(r.errors.size(), 2u);
        EXPECT_NE(r.errors[0].reason.find(list), std::string::npos) << r.errors[0].text();
        for (size_t i = 1; i < r.errors.size(); ++i) {
            EXPECT_EQ(r.errors[i].reason.find(list), std::string::npos) << r.errors[i].text();
            EXPECT_NE(r.errors[i].reason.find("the 50 tones, as listed for line " + std::to_string(first_line)),
                      std::string::npos)
                << r.errors[i].text();
        }
    };
    check(from_csv("Location,Frequency,Tone,rToneFreq,cToneFreq\n0,145.5,Tone,88.0,88.5\n"
                   "1,145.5,TSQL,88.5,12\n2,145.5,Tone,1000,88.5\n",
                   "t.csv", startup_radio()),
          2);

    std::string yaml = to_yaml(startup_radio());
    // Each pass replaces the first "encoder: off" still left, 12 characters long, so the second
    // value lands in the next channel that has one. If none were found, replace would throw.
    for (const char* wrong : {"encoder: \"88.0\"", "encoder: \"12\""}) yaml.replace(yaml.find("encoder: off"), 12, wrong);
    const format_result r = from_yaml(yaml, "t.yaml", startup_radio());
    ASSERT_EQ(r.errors.size(), 2u);
    // The line comes from the first error itself, so the test does not depend on where to_yaml
    // puts the first encoder.
    check(r, r.errors[0].line);
    EXPECT_NE(r.errors[1].text().find("is not one of: off, the 50 tones, as listed for line"), std::string::npos);
}

TEST(CsvForm, PowerInWatts)
{
    struct row {
        const char* power;
        const char* rz_power;
        int want;
    };
    const std::vector<row> rows = {
        {"5.0W", "", 3}, {"4W", "", 3}, {"3.9W", "", 2}, {"1.0W", "", 2}, {"0.9W", "", 1},
        {"0.5", "", 1},  {"", "", 3},   {"5.0W", "Hi", 3}, {"", "Low", 1}, {"0.5W", "???", 0},
    };
    for (const row& c : rows) {
        const std::string text =
            std::string("Location,Frequency,Power,RZPower\n0,145.500000,") + c.power + "," + c.rz_power + "\n";
        const format_result r = from_csv(text, "p.csv", startup_radio());
        ASSERT_TRUE(r.ok()) << c.power << " " << c.rz_power;
        EXPECT_EQ(r.radio.channels[0].power, c.want) << c.power << " " << c.rz_power;
    }

    // Each power in watts says the level it became, once for each value;
    // an RZPower column's level needs no word.
    const format_result r = from_csv("Location,Frequency,Power,RZPower\n0,145.5,3W,\n1,145.5,5.0W,\n2,145.5,3W,\n"
                                     "3,145.5,0.5W,Low\n",
                                     "w.csv", startup_radio());
    std::vector<std::string> notes;
    for (const format_error& n : r.notes) notes.push_back(n.text());
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "w.csv:2:9: Power 3W in 2 rows read as Mid (4 W and more Hi, 1 W and more Mid, less Low)",
                         "w.csv:3:9: Power 5.0W in one row read as Hi (4 W and more Hi, 1 W and more Mid, less Low)",
                     }));
}

// Where the field of that index starts on the line, 1-based.
int column_of_field(const std::string& line, int field)
{
    // For field 2 of "0,145.5,3W" the search steps past two commas to index 8 and returns 9. When
    // a comma is missing, find gives npos, adding 1 wraps to 0, and the result counts from the
    // start of the line again.
    size_t at = 0;
    for (int i = 0; i < field; ++i) at = line.find(',', at) + 1;
    return static_cast<int>(at) + 1;
}

TEST(CsvForm, RowsTheRadioCannotHoldAreAllListedAndNothingChanges)
{
    const std::string header = "Location,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,CrossMode,Mode\n";
    struct row {
        const char* name;
        std::string line;
        int field;  // the column the error points at
        // Compared as the beginning of the error text, so a message may go on after it.
        std::string message;
    };
    const std::vector<row> rows = {
        {"location above 39", "40,145.500000,,0,,88.5,88.5,,FM", 0, "Location 40 is not a memory channel 0-39"},
        {"location not a number", "x,145.500000,,0,,88.5,88.5,,FM", 0, "Location x is not a memory channel 0-39"},
        {"frequency out of range", "0,175.000000,,0,,88.5,88.5,,FM", 1,
         "Frequency 175.000000 is outside the permitted range 130.0000-174.0000"},
        {"frequency off the raster, as written", "0,145.501000,,0,,88.5,88.5,,FM", 1,
         "Frequency 145.501000 is off the channel raster (multiples of 5 kHz or 12.5 kHz)"},
        {"a digit past the hertz", "0,145.5000001,,0,,88.5,88.5,,FM", 1,
         "Frequency 145.5000001 is off the channel raster"},
        {"shift out of range", "0,173.500000,+,1.000000,,88.5,88.5,,FM", 3,
         "transmit frequency 174.5000 is outside the permitted range 130.0000-174.0000"},
        {"tone not in the list", "0,145.500000,,0,Tone,88.0,88.5,,FM", 5, "rToneFreq 88.0 is not a tone of this radio's list"},
        {"DTCS", "0,145.500000,,0,DTCS,88.5,88.5,,FM", 4, "Tone DTCS: this radio has no DTCS"},
        {"cross with DTCS", "0,145.500000,,0,Cross,88.5,88.5,Tone->DTCS,FM", 7,
         "CrossMode Tone->DTCS needs DTCS, which this radio lacks"},
        {"other tone mode", "0,145.500000,,0,Tone2,88.5,88.5,,FM", 4, "Tone Tone2 is a tone mode this radio lacks"},
        {"mode AM", "0,145.500000,,0,,88.5,88.5,,AM", 8, "Mode AM is not FM or NFM"},
        {"duplex word", "0,145.500000,x,0,,88.5,88.5,,FM", 2, "Duplex x is not one of: empty, +, -, split, off"},
        {"a location and no frequency", "7", 1, "Frequency is empty"},
    };
    for (const row& c : rows) {
        const radio_data base = startup_radio();
        const format_result r = from_csv(header + "1,146.000000,,0,,88.5,88.5,,FM\n" + c.line + "\n", "b.csv", base);
        ASSERT_EQ(r.errors.size(), 1u) << c.name;
        // The row "7" has no second field to point at, so its error stands one past the end of the
        // line, at column 2. column_of_field would give 1 there, hence the separate branch.
        const std::string where = "b.csv:3:" + std::to_string(c.field < 1 || c.line.size() > 2 ? column_of_field(c.line, c.field)
                                                                                                : static_cast<int>(c.line.size()) + 1) + ": ";
        EXPECT_EQ(r.errors[0].text().substr(0, where.size() + c.message.size()), where + c.message) << c.name;
        EXPECT_EQ(r.radio, base) << c.name << ": nothing changes";
    }

    // Every faulty line is listed, each with its own line number.
    const format_result r = from_csv(header + "45,145.500000\n1,145.500000,,,,,,,AM\n1,146.000000\n3,999\n",
                                     "many.csv", startup_radio());
    std::vector<std::string> got;
    for (const format_error& e : r.errors) got.push_back(e.text());
    const std::vector<std::string> want = {
        "many.csv:2:1: Location 45 is not a memory channel 0-39",
        "many.csv:3:20: Mode AM is not FM or NFM",
        "many.csv:4:1: Location 1 is given twice (first on line 3)",
        "many.csv:5:3: Frequency 999 is outside the permitted range 130.0000-174.0000",
    };
    EXPECT_EQ(got, want);
}

TEST(CsvForm, HeaderWithoutTheNeededColumns)
{
    const format_result r = from_csv("Name,Comment\nx,y\n", "h.csv", startup_radio());
    // Both missing columns are reported at once, and the data row below the header adds no error
    // of its own.
    ASSERT_EQ(r.errors.size(), 2u);
    EXPECT_EQ(r.errors[0].text(), "h.csv:1:1: the header has no Location column (found: Name, Comment)");
    EXPECT_EQ(r.errors[1].text(), "h.csv:1:1: the header has no Frequency column (found: Name, Comment)");
    // A text without any line is an error at 1:1 too. at(0) throws if the list of errors is empty,
    // where [] would be undefined.
    EXPECT_EQ(from_csv("", "e.csv", startup_radio()).errors.at(0).text().substr(0, 23), "e.csv:1:1: no header li");
}

TEST(CsvForm, DuplicateLocation)
{
    const format_result r = from_csv("Location,Frequency\n2,145.500000\n2,146.500000\n", "d.csv", startup_radio());
    ASSERT_EQ(r.errors.size(), 1u);
    // The error stands at the later row and names the line of the earlier one. Both frequencies
    // are permitted, so the repeated location is the only thing to report.
    EXPECT_EQ(r.errors[0].text(), "d.csv:3:1: Location 2 is given twice (first on line 2)");
}

}  // namespace
