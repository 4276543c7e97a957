// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// What a reader says about a text it cannot take: where, and why.
#pragma once

#include <string>
#include <vector>

#include "radio/radio_data.h"

struct format_error {
    std::string file;  // the name the caller gave for the text
    int line = 0;      // 1-based; 0 when the fault is the whole text
    int column = 0;    // 1-based; 0 when the reader knows only the line
    std::string reason;

    // "file:line:column: reason", the parts that are known.
    std::string text() const;
};

// The radio read, or the errors that kept it from being read (then radio is
// the base the reader was given, untouched). notes name what a read that
// went through left out (a CSV's channel names, say), once per column.
struct format_result {
    radio_data radio;
    std::vector<format_error> errors;
    std::vector<format_error> notes;

    bool ok() const { return errors.empty(); }
};
