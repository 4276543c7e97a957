// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "fields/text_field.h"

#include "terminal/cp437.h"

// Edits a line held as a vector of characters, each a whole UTF-8 sequence, with the cursor as an
// index from 0 to the vector's size. Editing keys go to edit, and text to type, which alone
// consults the caller's limit.
bool text_field::edit(key k)
{
    switch (k) {
    case key::left:
        if (cursor > 0) --cursor;
        return true;
    case key::right:
        if (cursor < chars.size()) ++cursor;
        return true;
    case key::ins:
        insert = !insert;
        return true;
    case key::del:
        // Past the last character there is nothing to delete, yet the key still counts as taken.
        if (cursor < chars.size()) chars.erase(chars.begin() + static_cast<long>(cursor));
        return true;
    case key::backspace:
        if (cursor > 0) chars.erase(chars.begin() + static_cast<long>(--cursor));
        return true;
    case key::ctrl_u:
        chars.clear();
        cursor = 0;
        return true;
    default:
        return false;
    }
}

void text_field::type(const std::string& c, bool (*fits)(const text_field&, const std::string&))
{
    // Overwriting keeps the number of characters, so fits is not asked; at the end of the text
    // even overwrite mode adds one and must ask.
    if (!insert && cursor < chars.size()) {
        chars[cursor++] = c;
    } else if (fits(*this, c)) {
        chars.insert(chars.begin() + static_cast<long>(cursor++), c);
    }
}

std::string text_field::text(size_t from) const
{
    std::string out;
    for (size_t i = from; i < chars.size(); ++i) out += chars[i];
    return out;
}

text_field text_field_of(std::string_view text)
{
    text_field f;
    for (size_t pos = 0; pos < text.size();) {
        const size_t start = pos;
        // Moves pos past one character, which makes the bytes from start to pos one element.
        cp437::next_code_point(text, pos);
        f.chars.emplace_back(text.substr(start, pos - start));
    }
    f.cursor = f.chars.size();
    return f;
}
