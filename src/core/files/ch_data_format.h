// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The bytes of a channel data file: "KT407", the 1688-byte image and its
// checksum, 1694 bytes with no header besides.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "radio/model.h"

constexpr std::string_view ch_data_signature = radio_id;
constexpr int64_t ch_data_file_size = static_cast<int64_t>(ch_data_signature.size()) + image_size + 1;

// The ones' complement of the 8-bit sum of the image bytes.
uint8_t image_checksum(const image_buffer& image);

std::vector<uint8_t> ch_data_file_bytes(const image_buffer& image);

// True with image filled when bytes are a whole channel data file: exact
// length, signature (case matters) and checksum.
bool parse_ch_data_file(const std::vector<uint8_t>& bytes, image_buffer& image);
