// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "files/ch_data_format.h"

#include <algorithm>

#include "link/wire_protocol.h"

// Converts between a radio's image and the bytes of its file, with one checksum used for writing
// and reading so that the two agree.
uint8_t image_checksum(const image_buffer& image) { return check_byte(image); }

std::vector<uint8_t> ch_data_file_bytes(const image_buffer& image)
{
    std::vector<uint8_t> bytes(ch_data_file_size);
    auto out = std::copy(ch_data_signature.begin(), ch_data_signature.end(), bytes.begin());
    out = std::copy(image.begin(), image.end(), out);
    *out = image_checksum(image);
    return bytes;
}

bool parse_ch_data_file(const std::vector<uint8_t>& bytes, image_buffer& image)
{
    // The exact length comes first, so the signature and image ranges below stay inside bytes.
    if (static_cast<int64_t>(bytes.size()) != ch_data_file_size) return false;
    if (!std::equal(ch_data_signature.begin(), ch_data_signature.end(), bytes.begin())) return false;
    const auto first = bytes.begin() + static_cast<long>(ch_data_signature.size());
    // image is overwritten before the checksum is compared, so its old contents are lost even when
    // this returns false.
    std::copy(first, first + image_size, image.begin());
    return bytes.back() == image_checksum(image);
}
