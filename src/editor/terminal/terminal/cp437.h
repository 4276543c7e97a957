// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Code page 437 and UTF-8: the one table the screen, the file names and the
// printer share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cp437 {

// UTF-8 text of one code page 437 character (control codes show as their
// graphic glyphs, as the PC display does).
std::string_view to_utf8(uint8_t c);

// Code page 437 byte of a Unicode code point, if it has one.
std::optional<uint8_t> from_code_point(char32_t cp);

// Whole texts: UTF-8 to code page 437 ("?" where no glyph exists) and back.
std::string from_utf8(std::string_view text);
std::string to_utf8_text(std::string_view cp437_text);
// A printout in UTF-8: every character its glyph, but for the carriage
// returns, line feeds and form feeds that a printer obeys.
std::string to_utf8_printout(std::string_view cp437_text);

// Decodes one UTF-8 sequence at text[pos]; advances pos. Invalid bytes
// (overlong forms, surrogates and code points past U+10FFFF among them)
// give U+FFFD and advance by one.
char32_t next_code_point(std::string_view text, size_t& pos);

}  // namespace cp437
