// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Loading and saving a radio in a file of any format the format table
// knows: every command-line command goes through this one pair. "-" names
// standard input or output.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "files/file_formats.h"
#include "host/files.h"

// A radio as a file or the radio itself holds it: its fields, and the memory
// image to program. For a channel data file the image is the file's byte for
// byte (bits no field shows included); for the text formats it is the
// image of the fields.
struct radio_file {
    radio_data radio;
    image_buffer image{};
};

// A channel list or a YAML document is far smaller; a file above this is
// no radio's.
constexpr size_t largest_data_file = 4 << 20;

// The name errors give standard input and output by.
constexpr const char* standard_input_name = "standard input";
constexpr const char* standard_output_name = "standard output";

// Why a file was not read, for a front end that words it its own way.
enum class load_problem {
    none,
    not_found,        // no such file
    unreadable,       // there, but it would not open
    not_regular,      // a directory, a FIFO, a device
    too_large,        // above the largest radio file
    unknown_content,  // looks like none of the formats
    content,          // its format's reader refused it (errors say where)
};

struct data_file_load {
    const format_entry* format = nullptr;  // the format it was read as
    load_problem problem = load_problem::none;
    radio_file file;
    std::vector<format_error> errors;  // each naming the path; then file is base's
    std::vector<format_error> notes;   // what a read that went through left out
    std::vector<uint8_t> bytes;        // as read: what a channel list lands on each radio from
    // Set when the name's extension is another format's than the content's
    // (the content is what it was read as).
    std::optional<format_error> extension_note;

    bool ok() const { return errors.empty(); }
};

// The format a file is read as: the one given, else by what it holds (the
// three cannot be mistaken for each other), else, to say why it cannot be
// read, by the name's extension. A channel list (CSV) lands on base: rows it
// does not name blank, the option, dialer and factory data base's; a
// channel data file takes base's model name.
data_file_load load_data_file(const std::string& path, const format_entry* format, const radio_data& base);
// load_data_file of the bytes already read from path: what was checked by
// its bytes is read as those same bytes.
data_file_load load_data_bytes(const std::string& path, std::vector<uint8_t> bytes, const format_entry* format,
                               const radio_data& base);

// The format a file is written in: the one given, else by the name's
// extension, else the channel data file (as the editor's Save).
const format_entry& save_format_for(const std::string& path, const format_entry* format);

struct data_file_result {
    bool ok = true;
    std::string reason;  // why not: "write protected"
    host::save_status status = host::save_status::ok;
};

// What a save's status says, for its error line.
data_file_result save_result(host::save_status status);

// Written as the editor saves (temporary file, flushed, renamed over the
// old one), so a failure leaves whatever was there untouched; "-" writes
// standard output, all at once.
data_file_result save_data_file(const std::string& path, const format_entry& format, const radio_file& file);

struct data_file_to_save {
    std::string path;
    const format_entry* format;
    const radio_file* file;
};
// save_data_file of many files at once (written in parallel, each
// directory synced once), a result for each in order.
std::vector<data_file_result> save_data_files(const std::vector<data_file_to_save>& files);
// Whether a save of path can be tried, asked before the data is there (a
// read from the radio checks its output first): the reason save_data_file
// would give without writing anything, or ok.
data_file_result save_check(const std::string& path);
