// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Text from a file (or from anyone else) made safe to show on a terminal:
// a YAML value or a CSV field quoted in a message must not set the window
// title, clear the screen or cut the line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// C0 control bytes, DEL, the C1 controls U+0080..U+009F, bytes that are not
// valid UTF-8 and the backslash itself escaped ("\x1b", "\xc2\x9b", "\\");
// valid UTF-8 as it is ("Zürich" stays "Zürich").
std::string escape_text(std::string_view text);

// The length of the valid UTF-8 sequence at the start of text (overlong
// forms, surrogates and code points above U+10FFFF are not), 0 when there
// is none: the one judge of UTF-8 for every text shown or written out.
size_t utf8_length(std::string_view text);

// The code point c (at most U+10FFFF) appended to out as UTF-8.
void append_utf8(std::string& out, uint32_t c);
