// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Channel lists as CSV in the column layout radio users exchange ("generic
// CSV"), with this radio's own columns after the common ones.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "files/format_error.h"

constexpr std::array<std::string_view, 27> csv_columns = {
    "Location", "Name",     "Frequency", "Duplex",     "Offset",        "Tone",       "rToneFreq",
    "cToneFreq", "DtcsCode", "DtcsPolarity", "RxDtcsCode", "CrossMode",  "Mode",       "TStep",
    "Skip",      "Power",    "Comment",   "URCALL",     "RPT1CALL",      "RPT2CALL",   "DVCODE",
    "RZSquelch", "RZBCLO",   "RZBatterySave", "RZPriority", "RZANI",    "RZPower",
};

// The memory channels in use, one line each, CR LF line ends.
std::string to_csv(const radio_data& radio);
// base with its memory channels replaced by the CSV's: rows the CSV does
// not name become blank (as at start-up); CAL, VFO, the option, dialer and
// factory data stay the base's. All or nothing: every faulty line is an
// error and then the result's radio is base.
format_result from_csv(std::string_view text, std::string_view file, const radio_data& base);
// Whether the first line that is no comment is a header naming Location
// and Frequency.
bool looks_like_csv(std::string_view text);

// A CSV text's lines as their fields (the first keep of each), for other
// small tables (a job of ports and plans): the same quoting and separators
// as a channel list; blank lines left out. Errors where quotes do not pair.
struct csv_line {
    int line = 0;  // 1-based
    std::vector<std::string> fields;
};
std::vector<csv_line> csv_lines(std::string_view text, std::string_view file, std::vector<format_error>& errors,
                                size_t keep = 16);
