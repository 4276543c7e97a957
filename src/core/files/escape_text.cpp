// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "files/escape_text.h"

#include <cstdint>

namespace {

void append_escaped(std::string& out, uint8_t byte)
{
    // Each byte gives two lowercase digits, high half first: 0x1B becomes \x1b.
    static constexpr char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}

}  // namespace

// Only the first sequence is judged, from its lead byte and the range that lead allows for the
// second byte. A sequence cut short by the end of the text gives 0, since follows checks the index
// first. C0 and C1 are no valid leads because they could only spell code points below 0x80.
size_t utf8_length(std::string_view s)
{
    const auto at = [&s](size_t i) { return static_cast<uint8_t>(s[i]); };
    const auto follows = [&](size_t i, uint8_t low, uint8_t high) {
        return i < s.size() && at(i) >= low && at(i) <= high;
    };
    if (s.empty()) return 0;
    const uint8_t lead = at(0);
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return follows(1, 0x80, 0xBF) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // E0 needs A0 or more after it, or the code point would fit two bytes; ED stops at 9F
        // because ED A0 80 would be the surrogate U+D800.
        const uint8_t low = lead == 0xE0 ? 0xA0 : 0x80;
        const uint8_t high = lead == 0xED ? 0x9F : 0xBF;
        return follows(1, low, high) && follows(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // F0 80..8F would be overlong, and F4 90 would go past U+10FFFF.
        const uint8_t low = lead == 0xF0 ? 0x90 : 0x80;
        const uint8_t high = lead == 0xF4 ? 0x8F : 0xBF;
        return follows(1, low, high) && follows(2, 0x80, 0xBF) && follows(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

std::string escape_text(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const uint8_t byte = static_cast<uint8_t>(text[i]);
        if (byte < 0x80) {
            if (byte == '\\') out += "\\\\";
            else if (byte < 0x20 || byte == 0x7F) append_escaped(out, byte);
            else out += static_cast<char>(byte);
            ++i;
            continue;
        }
        const size_t length = utf8_length(text.substr(i));
        // U+0080..U+009F: the C1 controls, which some terminals obey.
        const bool c1 = length == 2 && byte == 0xC2 && static_cast<uint8_t>(text[i + 1]) <= 0x9F;
        if (length == 0 || c1) {
            // A bad byte is escaped alone, so that valid text right after it is still seen; a C1
            // control goes out as both of its bytes.
            const size_t n = length == 0 ? 1 : length;
            for (size_t k = 0; k < n; ++k) append_escaped(out, static_cast<uint8_t>(text[i + k]));
            i += n;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

void append_utf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // The shift binds tighter than the bar. U+00E9 gives 0xC0 | 3 = 0xC3 and then 0x80 | 0x29
        // = 0xA9.
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
