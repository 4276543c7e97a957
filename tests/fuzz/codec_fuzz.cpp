// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Any bytes from a file or a radio decode into a model inside its ranges,
// and that model encodes and decodes to itself.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "support/model_ranges.h"
#include "radio/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    image_buffer image{};
    std::memcpy(image.data(), data, size < image.size() ? size : image.size());
    const radio_data radio = decode_image(image, radio_model::rz351);
    const std::string fault = test::model_range_fault(radio);
    if (!fault.empty()) {
        std::fprintf(stderr, "decoded field out of range: %s\n", fault.c_str());
        std::abort();
    }
    const image_buffer once = encode_image(radio);
    const image_buffer twice = encode_image(decode_image(once, radio_model::rz351));
    if (once != twice) {
        std::fprintf(stderr, "decoded model does not encode back to itself\n");
        std::abort();
    }
    return 0;
}
