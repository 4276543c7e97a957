// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "files/file_formats.h"

#include <algorithm>

#include "files/ch_data_format.h"
#include "radio/codec.h"
#include "files/csv_form.h"
#include "files/value_texts.h"
#include "files/yaml_form.h"

namespace {

std::string_view text_of(std::span<const uint8_t> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::vector<uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

// The checksum is not looked at here, so a damaged file of the right length and signature is still
// taken as channel data and from_ch_data can name the fault.
bool looks_like_ch_data(std::span<const uint8_t> bytes)
{
    return static_cast<int64_t>(bytes.size()) == ch_data_file_size && text_of(bytes).starts_with(ch_data_signature);
}

// format_by_content tries the entries in this order and takes the first match. Each file_format
// value needs an entry here, because format_entry_of takes for granted that its search finds one.
const std::array<format_entry, 3> formats = {{
    {file_format::ch_data, "ch-data", "a channel data file", {".350", ".351"}, true, looks_like_ch_data, to_ch_data, from_ch_data,
     ch_data_file_bytes},
    {file_format::yaml, "yaml", "a YAML radio", {".yaml", ".yml"}, true,
     [](std::span<const uint8_t> b) { return looks_like_yaml(text_of(b)); },
     [](const radio_data& r) { return bytes_of(to_yaml(r)); },
     [](std::span<const uint8_t> b, std::string_view file, const radio_data& base) {
         return from_yaml(text_of(b), file, base);
     },
     nullptr},
    {file_format::csv, "csv", "a CSV channel list", {".csv", ""}, false,
     [](std::span<const uint8_t> b) { return looks_like_csv(text_of(b)); },
     [](const radio_data& r) { return bytes_of(to_csv(r)); },
     [](std::span<const uint8_t> b, std::string_view file, const radio_data& base) {
         return from_csv(text_of(b), file, base);
     },
     nullptr},
}};

}  // namespace

std::span<const format_entry> file_formats() { return formats; }

const format_entry& format_entry_of(file_format format)
{
    return *std::find_if(formats.begin(), formats.end(), [&](const format_entry& e) { return e.format == format; });
}

// The comparison is on the end of path, case-blind: radio.YML ends in .yml and gives the YAML
// entry. The empty second extension of CSV is skipped, as it would match any path, and a path that
// is only the extension does not match.
const format_entry* format_by_extension(std::string_view path)
{
    for (const format_entry& e : formats)
        for (std::string_view ext : e.extensions)
            if (!ext.empty() && path.size() > ext.size() && same_word(path.substr(path.size() - ext.size()), ext))
                return &e;
    return nullptr;
}

const format_entry* format_by_name(std::string_view name)
{
    for (const format_entry& e : formats)
        if (same_word(name, e.name)) return &e;
    return nullptr;
}

const format_entry* format_by_content(std::span<const uint8_t> bytes)
{
    for (const format_entry& e : formats)
        if (e.looks_like(bytes)) return &e;
    return nullptr;
}

// The image is encoded afresh from the fields. save_data_files takes write_image instead where
// there is one, so that bits outside the fields are kept.
std::vector<uint8_t> to_ch_data(const radio_data& radio) { return ch_data_file_bytes(encode_image(radio)); }

format_result from_ch_data(std::span<const uint8_t> bytes, std::string_view file, const radio_data& base)
{
    // result starts as base, so a refusal returns base untouched beside its error.
    format_result result{base, {}, {}};
    auto refuse = [&](std::string reason) {
        result.errors.push_back({std::string(file), 0, 0, std::move(reason)});
        return result;
    };
    if (static_cast<int64_t>(bytes.size()) != ch_data_file_size)
        return refuse(std::string("wrong length ") + std::to_string(bytes.size()) + " (a channel data file is " +
                      std::to_string(ch_data_file_size) + " bytes)");
    if (!text_of(bytes).starts_with(ch_data_signature))
        return refuse("not a channel data file (it does not begin with KT407)");
    image_buffer image;
    // Length and signature have passed by now, so a failure here is reported as the checksum's.
    if (!parse_ch_data_file({bytes.begin(), bytes.end()}, image)) return refuse("bad checksum");
    result.radio = decode_image(image, base.model);
    return result;
}
