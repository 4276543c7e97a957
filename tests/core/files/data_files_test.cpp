// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/data_files.h"
#include "radio/codec.h"
#include "support/file_fixtures.h"

namespace {

namespace fs = std::filesystem;

// Writes files into temporary directories and checks how load_data_file and save_data_file settle
// on a format and what they report. A load given nullptr as its format goes by the content and
// falls back on the name, while a given format is used as it is. A save takes its format from
// save_format_for, which goes by the extension. The tests share no state: they start from the
// start-up data of one radio model, which is also the base handed to a load.
std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// What a file is comes from what it holds; the name only says why a file of
// no known content cannot be read, and is noted where it says otherwise.
TEST(DataFiles, TheContentDecidesWhatAFileIs)
{
    const radio_data start_up = start_up_radio_data(radio_model::rz351);
    radio_data edited = start_up;
    // Row 0 has to be in use in the start-up data: the loop below knows a loaded file by row 3
    // having blank 0.
    edited.channels[3] = edited.channels[0];  // in every format, a channel list too
    const std::vector<uint8_t> ch_data = format_entry_of(file_format::ch_data).write(edited);
    const std::vector<uint8_t> yaml = format_entry_of(file_format::yaml).write(edited);
    const std::vector<uint8_t> csv = format_entry_of(file_format::csv).write(edited);
    struct row {
        const char* name;
        std::vector<uint8_t> content;
        const char* read_as;  // the format's name, "" when refused
        load_problem problem;
        bool noted;
    };
    // A refused file can still have a format: the text in broken.yaml belongs to no known format,
    // so the name supplies yaml and reading it then fails with content. The same text in notes.txt
    // leaves no format and gives unknown_content.
    const std::vector<row> rows = {
        {"radio.351", ch_data, "ch-data", load_problem::none, false},
        {"radio.yaml", ch_data, "ch-data", load_problem::none, true},
        {"radio.csv", yaml, "yaml", load_problem::none, true},
        {"list.351", csv, "csv", load_problem::none, true},
        {"radio.txt", yaml, "yaml", load_problem::none, false},
        {"broken.yaml", bytes("no radio here\n"), "yaml", load_problem::content, false},
        {"short.351", bytes("KT407"), "ch-data", load_problem::content, false},
        {"notes.txt", bytes("no radio here\n"), "", load_problem::unknown_content, false},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        test::temp_dir dir;
        const std::string path = dir / c.name;
        test::write_bytes(path, c.content);
        const data_file_load load = load_data_file(path, nullptr, start_up);
        EXPECT_EQ(load.problem, c.problem);
        // format is a null pointer when nothing was recognised, so the name is read only behind
        // this check.
        EXPECT_EQ(load.format ? std::string(load.format->name) : "", c.read_as);
        EXPECT_EQ(load.extension_note.has_value(), c.noted);
        if (c.problem == load_problem::none) {
            EXPECT_TRUE(load.ok());
            EXPECT_EQ(load.file.radio.channels[3].blank, 0) << "the file's channels";
        } else {
            ASSERT_FALSE(load.ok());
            EXPECT_EQ(load.errors.front().file, path) << "each error names the file";
        }
    }

    test::temp_dir dir;
    test::write_bytes(dir / "radio.yaml", ch_data);
    const data_file_load noted = load_data_file(dir / "radio.yaml", nullptr, start_up);
    ASSERT_TRUE(noted.extension_note);
    EXPECT_EQ(noted.extension_note->text(),
              dir / "radio.yaml: named like a YAML radio but holds a channel data file, and is read as one");
    // A format asked for by name is taken at its word.
    const data_file_load asked = load_data_file(dir / "radio.yaml", &format_entry_of(file_format::yaml), start_up);
    // The same file loaded as channel data just before. Read as YAML it fails, and since the
    // caller chose the format there is no note about the name.
    EXPECT_EQ(asked.problem, load_problem::content);
    EXPECT_FALSE(asked.extension_note);
}

TEST(DataFiles, FilesThatCannotBeReadSayWhy)
{
    const radio_data start_up = start_up_radio_data(radio_model::rz351);
    test::temp_dir dir;
    fs::create_directory(dir / "sub.351");
    // One byte past the limit: largest_data_file is 4194304, so the message below counts 4194305.
    test::write_bytes(dir / "huge.yaml", std::vector<uint8_t>(largest_data_file + 1, '#'));
    struct row {
        std::string path;
        load_problem problem;
        const char* reason;
    };
    const std::vector<row> rows = {
        {dir / "missing.351", load_problem::not_found, "no such file"},
        {dir / "sub.351", load_problem::not_regular, "not a regular file"},
        {dir / "huge.yaml", load_problem::too_large, "too large for a radio's file (4194305 bytes)"},
    };
    for (const row& c : rows) {
        const data_file_load load = load_data_file(c.path, nullptr, start_up);
        EXPECT_EQ(load.problem, c.problem) << c.path;
        // front() needs an error to be there, so the count is asserted first.
        ASSERT_EQ(load.errors.size(), 1u) << c.path;
        EXPECT_EQ(load.errors.front().reason, c.reason) << c.path;
        EXPECT_EQ(encode_image(load.file.radio), encode_image(start_up)) << c.path << ": the base stays";
    }
}

TEST(DataFiles, TheExtensionDecidesWhatASaveWrites)
{
    const radio_data radio = start_up_radio_data(radio_model::rz351);
    test::temp_dir dir;
    struct row {
        const char* name;
        file_format written;
    };
    for (const row& c : {row{"a.351", file_format::ch_data}, row{"a.yaml", file_format::yaml},
                         row{"a.csv", file_format::csv}, row{"a.txt", file_format::ch_data}}) {
        const std::string path = dir / c.name;
        ASSERT_TRUE(save_data_file(path, save_format_for(path, nullptr), {radio, encode_image(radio)}).ok) << c.name;
        // With nullptr the content decides, so back.format tells what the save really wrote,
        // whatever the extension says.
        const data_file_load back = load_data_file(path, nullptr, radio);
        ASSERT_TRUE(back.ok()) << c.name;
        EXPECT_EQ(back.format->format, c.written) << c.name;
    }
    // The format comes from a name that would do, so the refusal is down to the path, which is the
    // directory itself and not a file in it.
    const data_file_result refused = save_data_file(dir.path(), save_format_for("x.351", nullptr), {radio, {}});
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.status, host::save_status::bad_name);
}

}  // namespace
