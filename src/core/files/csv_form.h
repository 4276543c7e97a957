// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Channel lists as CSV in the column layout radio users exchange ("generic
// CSV"), with this radio's own columns after the common ones.
#pragma once

#include <array>
#include <string>
#include <string_view>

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
