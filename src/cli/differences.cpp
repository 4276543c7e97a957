// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "differences.h"

#include <cstdio>

#include "files/value_texts.h"
#include "radio/channel_text.h"
#include "radio/codec.h"
#include "radio/image_layout.h"
#include "link/wire_protocol.h"
#include "radio/option_text.h"

namespace cli {

namespace {

// A stretch of the image and the fields the editor shows from it.
struct image_part {
    // Both the prefix of the part's field names and, where no field differs, the start of its byte
    // lines.
    std::string name;
    int offset, length;
    std::vector<std::pair<std::string, std::string>> fields;  // name, text
};

// A heading is in two pieces; they are joined by a blank and trimmed, so an empty piece leaves no
// stray blank.
std::string column_name(int col)
{
    return std::string(trimmed(std::string(column_headings[col].heading_5) + " " + column_headings[col].heading_6));
}

// The image in the order of its bytes, each part with its fields' texts.
std::vector<image_part> parts_of(const image_buffer& image, radio_model model)
{
    const radio_data radio = decode_image(image, model);
    using namespace image_layout;
    // Dereferenced unchecked: the wire block table must hold an entry for option_block_type.
    const wire_block& option_block = *find_wire_block(option_block_type);
    std::vector<image_part> parts;
    // Everything before the option block. It has no fields, so its differences come out as bytes.
    parts.push_back({"factory data", 0, option_block.offset, {}});
    image_part option{"option data", option_block.offset, option_block.length, {}};
    for (int slot = 0; slot < option_slots; ++slot) {
        const option_field& f = option_fields[slot];
        // A slot without a label has no name to show. A change there can only appear as a byte
        // line.
        if (!f.label) continue;
        // The label's closing colon goes, since the output adds its own: "Tuning step:" becomes
        // "option Tuning step".
        std::string label = f.label;
        if (!label.empty() && label.back() == ':') label.pop_back();
        option.fields.emplace_back("option " + label, option_value_text(radio, slot));
    }
    parts.push_back(std::move(option));
    for (int row = 0; row < channel_rows; ++row) {
        image_part channel{"channel " + row_name(row), channel_block_offset(row), channel_block_size, {}};
        // Column 0 is left out; the row is already named by the part.
        for (int col = 1; col < column_count; ++col)
            channel.fields.emplace_back(channel.name + " " + column_name(col), std::string(trimmed(channel_cell_text(radio, col, row))));
        parts.push_back(std::move(channel));
    }
    for (int m = 0; m < dialer_memories; ++m) {
        const std::string name = "dialer M" + std::to_string(m + 1);
        // The part and its only field share a name, and memories count from 1 for the reader: m =
        // 2 gives "dialer M3".
        parts.push_back({name, dialer_block_offset(m), dialer_block_size, {{name, dialer_text(radio.dialers[m])}}});
    }
    parts.push_back({"tail", tail_block_offset, image_size - tail_block_offset, {}});
    return parts;
}

std::string shown(const std::string& text) { return text.empty() ? "(empty)" : text; }

}  // namespace

// Both images are split with the same model, so the two lists have the same parts and fields in
// the same order. The loops rely on this when they use A's indexes on B.
std::vector<std::string> differences(const image_buffer& a, const image_buffer& b, radio_model model)
{
    // The same bytes show the same fields; a fleet's radios are mostly so.
    if (a == b) return {};
    const std::vector<image_part> pa = parts_of(a, model);
    const std::vector<image_part> pb = parts_of(b, model);
    std::vector<std::string> lines;
    for (size_t p = 0; p < pa.size(); ++p) {
        // Reset for each part: once a field line is printed, the part's byte lines are left out,
        // as they would mostly repeat it. A spare byte that differs beside a changed option is
        // thus not listed.
        bool shown_field = false;
        for (size_t f = 0; f < pa[p].fields.size(); ++f) {
            const auto& [name, text_a] = pa[p].fields[f];
            const std::string& text_b = pb[p].fields[f].second;
            if (text_a == text_b) continue;
            lines.push_back(name + ": " + shown(text_a) + " -> " + shown(text_b));
            shown_field = true;
        }
        if (shown_field) continue;
        // Bytes that no field shows (the factory part, spare bits) still differ.
        for (int at = pa[p].offset; at < pa[p].offset + pa[p].length; ++at) {
            if (a[at] == b[at]) continue;
            char text[96];
            // Offsets count from the start of the image, not of the part. Three digits suffice,
            // the last of 1688 bytes being at 697.
            std::snprintf(text, sizeof text, "%s byte %03X: %02X -> %02X", pa[p].name.c_str(), at, a[at], b[at]);
            lines.push_back(text);
        }
    }
    return lines;
}

}  // namespace cli
