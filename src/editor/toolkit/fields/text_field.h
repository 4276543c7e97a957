// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// A line of text entry with the editing keys every input line shares: the
// file selector's path line and directory name, the dialer entry.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/keys.h"

struct text_field {
    // One UTF-8 sequence (or one stray byte) a character, so that editing
    // never splits one.
    std::vector<std::string> chars;
    size_t cursor = 0;
    bool insert = true;

    // Left, Right, Ins, Del, Backspace and Ctrl-U; false for any other key.
    bool edit(key k);
    // c over the character under the cursor in overwrite mode, else put in
    // at the cursor if fits lets it.
    void type(const std::string& c, bool (*fits)(const text_field&, const std::string&));
    // The characters from the index on, as one text.
    std::string text(size_t from = 0) const;
};

// The field holding text, the cursor after its end.
text_field text_field_of(std::string_view text);
