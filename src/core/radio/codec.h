// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The radio's 1688-byte memory image and the conversions to and from a
// radio_data value. Both are pure: two threads may each convert a radio.
#pragma once

#include <cstdint>
#include <vector>

#include "radio/radio_data.h"

image_buffer encode_image(const radio_data& radio);
// The radio in the image; the model, which an image does not hold, is
// given. Each row's row_tag is its row number.
radio_data decode_image(const image_buffer& image, radio_model model);

// The receive frequencies (Hz) of the memory channels in use in an image, in
// row order, read without decoding the rest.
std::vector<int32_t> channels_in_use(const image_buffer& image);

// Asked by a load and by a read before data_modified changes would be lost.
constexpr const char* load_question = "Data under the current programming not saved. Executing load OK?";
