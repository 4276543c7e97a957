// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "radio/radio_data.h"
#include "files/file_formats.h"

namespace {

// Checks how a file's format is picked from the format table, by extension, by name or by content,
// and that each format reads back what it wrote. The lookups give a null pointer when nothing
// fits, which the tables here write as an empty string.
std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(FileFormats, ChosenByExtension)
{
    struct row {
        const char* path;
        const char* want;  // "" for none
    };
    // Case does not matter and a directory in front is ignored. A name that is only ".csv" or
    // "csv" has no extension and so no format.
    const std::vector<row> rows = {
        {"a.351", "ch-data"}, {"dir/A.350", "ch-data"}, {"radio.yaml", "yaml"}, {"RADIO.YML", "yaml"},
        {"list.csv", "csv"},  {"list.CSV", "csv"},      {"notes.txt", ""},      {".csv", ""},
        {"csv", ""},
    };
    for (const row& c : rows) {
        const format_entry* e = format_by_extension(c.path);
        EXPECT_EQ(e ? std::string(e->name) : "", c.want) << c.path;
    }
    EXPECT_EQ(format_by_name("YAML")->format, file_format::yaml);
    EXPECT_EQ(format_by_name("bin"), nullptr);
}

TEST(FileFormats, ChosenByContentWhateverTheName)
{
    const radio_data radio = start_up_radio_data(radio_model::rz351);
    // Goes through the table itself, so a format added there is tested here without a change.
    for (const format_entry& e : file_formats()) {
        const std::vector<uint8_t> written = e.write(radio);
        const format_entry* found = format_by_content(written);
        ASSERT_NE(found, nullptr) << e.name;
        EXPECT_EQ(found->format, e.format) << e.name;
        // The name "x" has no extension, so the content alone has led to this reader.
        const format_result back = found->read(written, "x", radio);
        EXPECT_TRUE(back.ok()) << e.name;
        EXPECT_EQ(back.radio, radio) << e.name;
    }
    struct row {
        const char* name;
        std::string text;
        const char* want;
    };
    // The UTF-16 row gives its length because the text is full of zero bytes: 2 for the mark and 2
    // for each of the 18 characters, 38 in all.
    const std::vector<row> rows = {
        {"YAML with a comment first", "# mine\n---\nmodel: RZ-350\n", "yaml"},
        {"CSV with a BOM and an empty line", "\xEF\xBB\xBF\r\nLocation,Name,Frequency\r\n", "csv"},
        {"CSV of a spreadsheet in UTF-16", std::string("\xFF\xFEL\0o\0c\0a\0t\0i\0o\0n\0;\0F\0r\0e\0q\0u\0e\0n\0c\0y\0", 38), "csv"},
        {"a comment is no header", "# list\nLocation,Frequency\n", ""},
        {"CSV header with quotes", "\"Location\",\"Frequency\"\n", "csv"},
        {"plain text", "hello, world\n", ""},
        {"a short KT407 file", "KT407", ""},
        {"nothing", "", ""},
    };
    for (const row& c : rows) {
        const format_entry* e = format_by_content(bytes(c.text));
        EXPECT_EQ(e ? std::string(e->name) : "", c.want) << c.name;
    }
}

TEST(FileFormats, ABrokenChannelDataFileIsRefused)
{
    const radio_data radio = start_up_radio_data(radio_model::rz351);
    std::vector<uint8_t> file = to_ch_data(radio);
    file[100] ^= 1;  // the checksum no longer matches
    const format_result r = from_ch_data(file, "bad.351", radio);
    // Stops here if the file was accepted, since the next line needs a first error to look at.
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.errors[0].file, "bad.351");
}

}  // namespace
