// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "radio/dump_text.h"

#include <cstdio>

// Builds the line from left to right: offset, sixteen byte cells with a wider gap after the
// eighth, and the low eight bits of their sum.
std::string dump_line_text(std::span<const uint8_t> image, int offset)
{
    char text[16];
    std::snprintf(text, sizeof text, "%03X: ", static_cast<unsigned>(offset));
    std::string line = text;
    unsigned sum = 0;
    for (int i = 0; i < line_bytes; ++i) {
        const int at = offset + i;
        // Testing the lower bound too lets a negative offset show zeros.
        const uint8_t byte = at >= 0 && at < static_cast<int>(image.size()) ? image[at] : 0;
        sum += byte;
        std::snprintf(text, sizeof text, i == 7 ? "%02X  " : "%02X ", byte);
        line += text;
    }
    std::snprintf(text, sizeof text, "| %02X", sum & 0xFF);
    return line + text;
}
