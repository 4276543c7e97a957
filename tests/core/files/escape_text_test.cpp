// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// What a message may show of a file's bytes.
#include <gtest/gtest.h>

#include <string>

#include "files/escape_text.h"

namespace {

// Checks that escape_text turns control characters, DEL and bytes that are not valid UTF-8 into \x
// and two hex digits, and leaves printable text and valid UTF-8 alone. A backslash is doubled, so
// a text that already contains "\x1b" cannot be mistaken for an escaped byte.
TEST(EscapeText, ControlsAndBrokenUtf8EscapedValidUtf8Kept)
{
    struct escape_case {
        const char* name;
        // A std::string, so that a case can contain a NUL; that case gives its length of 8, since
        // a plain literal would end at the zero byte.
        std::string text;
        std::string shown;
    };
    const escape_case cases[] = {
        {"plain", "rx 145.5000", "rx 145.5000"},
        {"UTF-8 as it is", "Z\xc3\xbcrich \xe2\x82\xac \xf0\x9f\x93\xbb", "Z\xc3\xbcrich \xe2\x82\xac \xf0\x9f\x93\xbb"},
        {"a window title and a cleared screen", "\x1b]0;owned\x07\x1b[2J", "\\x1b]0;owned\\x07\\x1b[2J"},
        {"NUL, tab, newline, DEL", std::string("a\0b\tc\nd\x7f", 8), "a\\x00b\\x09c\\x0ad\\x7f"},
        {"the backslash itself", "C:\\x1b", "C:\\\\x1b"},
        {"C1 controls as UTF-8", "\xc2\x9b" "2J \xc2\x80 \xc2\x9f \xc2\xa0", "\\xc2\\x9b2J \\xc2\\x80 \\xc2\\x9f \xc2\xa0"},
        {"a lone C1 byte", "\x9b" "2J", "\\x9b2J"},
        {"overlong forms", "\xc0\xaf \xe0\x80\xaf", "\\xc0\\xaf \\xe0\\x80\\xaf"},
        {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"above U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"cut short at the end", "ab\xe2\x82", "ab\\xe2\\x82"},
        {"a lead byte before ASCII", "\xc3(", "\\xc3("},
    };
    for (const escape_case& c : cases) EXPECT_EQ(escape_text(c.text), c.shown) << c.name;
}

}  // namespace
