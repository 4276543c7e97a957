// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The one table of file formats: the channel data file, the YAML form of
// the whole radio and the CSV channel list. Every reader and writer of
// radio files (the editor's Load and Save, the command-line program) goes
// through this table, never through a format by name.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/format_error.h"

enum class file_format : uint8_t { ch_data, yaml, csv };

struct format_entry {
    file_format format;
    std::string_view name;  // for a choice by name ("ch-data", "yaml", "csv")
    std::string_view kind;  // what a message calls a file of it: "a YAML radio"
    std::array<std::string_view, 2> extensions;  // with the point, lower case; "" for none
    // False for a format that holds only the channel table: reading it needs
    // a base radio for the rest, and writing it drops the rest.
    bool whole_radio;
    bool (*looks_like)(std::span<const uint8_t> bytes);
    std::vector<uint8_t> (*write)(const radio_data& radio);
    // The radio read from bytes, or errors naming file (then radio is base).
    // A channel data file carries no model name: it is base's.
    format_result (*read)(std::span<const uint8_t> bytes, std::string_view file, const radio_data& base);
    // For a format that holds the memory image byte for byte: the file of an
    // image as it stands, bits that no field of the model shows included (a
    // radio's factory part, say). nullptr for the formats of fields.
    std::vector<uint8_t> (*write_image)(const image_buffer& image);
};

std::span<const format_entry> file_formats();
const format_entry& format_entry_of(file_format format);
// By the name's extension, case-blind; nullptr when none matches.
const format_entry* format_by_extension(std::string_view path);
// By name ("yaml"); nullptr when none matches.
const format_entry* format_by_name(std::string_view name);
// By what the bytes hold; nullptr when they look like none.
const format_entry* format_by_content(std::span<const uint8_t> bytes);

// The channel data file's pair, beside the text formats' (to_yaml, to_csv).
std::vector<uint8_t> to_ch_data(const radio_data& radio);
format_result from_ch_data(std::span<const uint8_t> bytes, std::string_view file, const radio_data& base);
