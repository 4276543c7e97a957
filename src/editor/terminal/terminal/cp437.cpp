// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "terminal/cp437.h"

#include <array>

namespace cp437 {

namespace {

// Index: the code page 437 byte; value: its glyph in UTF-8.
constexpr std::array<const char*, 256> glyphs = {
    " ", "\xe2\x98\xba", "\xe2\x98\xbb", "\xe2\x99\xa5", "\xe2\x99\xa6", "\xe2\x99\xa3", "\xe2\x99\xa0", "\xe2\x80\xa2",
    "\xe2\x97\x98", "\xe2\x97\x8b", "\xe2\x97\x99", "\xe2\x99\x82", "\xe2\x99\x80", "\xe2\x99\xaa", "\xe2\x99\xab", "\xe2\x98\xbc",
    "\xe2\x96\xba", "\xe2\x97\x84", "\xe2\x86\x95", "\xe2\x80\xbc", "\xc2\xb6", "\xc2\xa7", "\xe2\x96\xac", "\xe2\x86\xa8",
    "\xe2\x86\x91", "\xe2\x86\x93", "\xe2\x86\x92", "\xe2\x86\x90", "\xe2\x88\x9f", "\xe2\x86\x94", "\xe2\x96\xb2", "\xe2\x96\xbc",
    " ", "!", "\"", "#", "$", "%", "&", "'",
    "(", ")", "*", "+", ",", "-", ".", "/",
    "0", "1", "2", "3", "4", "5", "6", "7",
    "8", "9", ":", ";", "<", "=", ">", "?",
    "@", "A", "B", "C", "D", "E", "F", "G",
    "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W",
    "X", "Y", "Z", "[", "\\", "]", "^", "_",
    "`", "a", "b", "c", "d", "e", "f", "g",
    "h", "i", "j", "k", "l", "m", "n", "o",
    "p", "q", "r", "s", "t", "u", "v", "w",
    "x", "y", "z", "{", "|", "}", "~", "\xe2\x8c\x82",
    "\xc3\x87", "\xc3\xbc", "\xc3\xa9", "\xc3\xa2", "\xc3\xa4", "\xc3\xa0", "\xc3\xa5", "\xc3\xa7",
    "\xc3\xaa", "\xc3\xab", "\xc3\xa8", "\xc3\xaf", "\xc3\xae", "\xc3\xac", "\xc3\x84", "\xc3\x85",
    "\xc3\x89", "\xc3\xa6", "\xc3\x86", "\xc3\xb4", "\xc3\xb6", "\xc3\xb2", "\xc3\xbb", "\xc3\xb9",
    "\xc3\xbf", "\xc3\x96", "\xc3\x9c", "\xc2\xa2", "\xc2\xa3", "\xc2\xa5", "\xe2\x82\xa7", "\xc6\x92",
    "\xc3\xa1", "\xc3\xad", "\xc3\xb3", "\xc3\xba", "\xc3\xb1", "\xc3\x91", "\xc2\xaa", "\xc2\xba",
    "\xc2\xbf", "\xe2\x8c\x90", "\xc2\xac", "\xc2\xbd", "\xc2\xbc", "\xc2\xa1", "\xc2\xab", "\xc2\xbb",
    "\xe2\x96\x91", "\xe2\x96\x92", "\xe2\x96\x93", "\xe2\x94\x82", "\xe2\x94\xa4", "\xe2\x95\xa1", "\xe2\x95\xa2", "\xe2\x95\x96",
    "\xe2\x95\x95", "\xe2\x95\xa3", "\xe2\x95\x91", "\xe2\x95\x97", "\xe2\x95\x9d", "\xe2\x95\x9c", "\xe2\x95\x9b", "\xe2\x94\x90",
    "\xe2\x94\x94", "\xe2\x94\xb4", "\xe2\x94\xac", "\xe2\x94\x9c", "\xe2\x94\x80", "\xe2\x94\xbc", "\xe2\x95\x9e", "\xe2\x95\x9f",
    "\xe2\x95\x9a", "\xe2\x95\x94", "\xe2\x95\xa9", "\xe2\x95\xa6", "\xe2\x95\xa0", "\xe2\x95\x90", "\xe2\x95\xac", "\xe2\x95\xa7",
    "\xe2\x95\xa8", "\xe2\x95\xa4", "\xe2\x95\xa5", "\xe2\x95\x99", "\xe2\x95\x98", "\xe2\x95\x92", "\xe2\x95\x93", "\xe2\x95\xab",
    "\xe2\x95\xaa", "\xe2\x94\x98", "\xe2\x94\x8c", "\xe2\x96\x88", "\xe2\x96\x84", "\xe2\x96\x8c", "\xe2\x96\x90", "\xe2\x96\x80",
    "\xce\xb1", "\xc3\x9f", "\xce\x93", "\xcf\x80", "\xce\xa3", "\xcf\x83", "\xc2\xb5", "\xcf\x84",
    "\xce\xa6", "\xce\x98", "\xce\xa9", "\xce\xb4", "\xe2\x88\x9e", "\xcf\x86", "\xce\xb5", "\xe2\x88\xa9",
    "\xe2\x89\xa1", "\xc2\xb1", "\xe2\x89\xa5", "\xe2\x89\xa4", "\xe2\x8c\xa0", "\xe2\x8c\xa1", "\xc3\xb7", "\xe2\x89\x88",
    "\xc2\xb0", "\xe2\x88\x99", "\xc2\xb7", "\xe2\x88\x9a", "\xe2\x81\xbf", "\xc2\xb2", "\xe2\x96\xa0", "\xc2\xa0",
};

// Decodes one code point at pos and moves pos past it. pos must be below text.size(), as the first
// byte is read unchecked. Malformed input gives 0xFFFD and moves pos by exactly one byte, so a
// loop over the text always gets to its end and picks up again at the next valid character. It is
// constexpr because the code_points table is built with it.
constexpr char32_t decode_at(std::string_view text, size_t& pos)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        // The lead byte gives the length and the top bits. For C3 A9, cp starts as 3 and the loop
        // below makes it (3 << 6) | 0x29 = 0xE9.
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        // A continuation byte (80..BF) with no lead before it, or F8..FF, which start no valid
        // sequence.
        ++pos;
        return 0xFFFD;
    }
    // The last byte needed is at pos + extra, so that index must exist. E2 98 at the end of a text
    // fails with 0 + 2 >= 2, and 98 then fails by itself: two replacements.
    if (pos + extra >= text.size()) {
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            // Only the lead is skipped, so the byte that broke the sequence is read afresh: C3 41
            // gives 0xFFFD and then "A".
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    }
    // The smallest code point each length may carry: a longer form than
    // needed could spoof a "/" in a file name.
    constexpr char32_t least[] = {0, 0x80, 0x800, 0x10000};
    // Also refuses the surrogates D800..DFFF and values above 10FFFF. C0 AF, for one, decodes to
    // 0x2F, which is below the 0x80 that two bytes must reach.
    if (cp < least[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        ++pos;
        return 0xFFFD;
    }
    pos += extra + 1;
    return cp;
}

// The code point of each glyph, for the way back.
constexpr std::array<char32_t, 256> code_points = [] {
    // Filled from glyphs at compile time, so the two directions cannot drift apart when a glyph is
    // changed.
    std::array<char32_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        size_t pos = 0;
        table[b] = decode_at(glyphs[b], pos);
    }
    return table;
}();

}  // namespace

// The view points into a string literal, so it stays valid for the whole run.
std::string_view to_utf8(uint8_t c) { return glyphs[c]; }

char32_t next_code_point(std::string_view text, size_t& pos) { return decode_at(text, pos); }

std::optional<uint8_t> from_code_point(char32_t cp)
{
    // Printable ASCII maps to itself without a search. 0x7F is left out because that byte has a
    // glyph of its own.
    if (cp >= 0x20 && cp < 0x7F) return static_cast<uint8_t>(cp);
    // Starts at 1 because byte 0 is drawn as a space, like 0x20. Control characters such as a line
    // feed match no glyph and end as nullopt.
    for (int b = 1; b < 256; ++b)
        if (code_points[b] == cp) return static_cast<uint8_t>(b);
    return std::nullopt;
}

// Gives one byte for each code point, so the result can be shorter than the input. Whatever has no
// glyph becomes "?", line ends and malformed bytes included, so text of several lines has to be
// split beforehand.
std::string from_utf8(std::string_view text)
{
    std::string out;
    for (size_t pos = 0; pos < text.size();) {
        const char32_t cp = next_code_point(text, pos);
        out += static_cast<char>(from_code_point(cp).value_or('?'));
    }
    return out;
}

// Control bytes come out as their glyphs here, so a line feed in the text does not break the line;
// to_utf8_printout is the variant that keeps it.
std::string to_utf8_text(std::string_view cp437_text)
{
    std::string out;
    for (char c : cp437_text) out += to_utf8(static_cast<uint8_t>(c));
    return out;
}

std::string to_utf8_printout(std::string_view cp437_text)
{
    std::string out;
    for (char c : cp437_text) {
        // CR, LF and form feed go through as they are, so that lines and pages still break; other
        // control bytes become glyphs.
        if (c == '\r' || c == '\n' || c == '\f')
            out += c;
        else
            out += to_utf8(static_cast<uint8_t>(c));
    }
    return out;
}

}  // namespace cp437
