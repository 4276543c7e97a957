// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The job sheet a shop hands the customer: from the job log's JSON
// records, the radios programmed with each plan, and the plan's channel
// listing as the editor prints it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// A JSON object of the job log, its keys with their values as text:
// strings unescaped, numbers, true and false as written; null and arrays
// are left out. Nothing for a line that is not one JSON object.
using log_record = std::map<std::string, std::string>;
std::optional<log_record> parse_log_record(std::string_view line);

// --since's DATE (YYYY-MM-DD, optionally with [T or blank]HH:MM[:SS] and a
// Z) as the log's times are written ("2027-01-01T09:30:00Z"), so that a
// record's time compares with it as text; nothing when it is no such date.
std::optional<std::string> since_time(std::string_view date);

// The radios of one plan on a sheet: its records, where a radio known by
// its serial failed and was tried again the later record in its place.
struct sheet_plan {
    std::string file;
    std::string sha256;
    std::vector<log_record> radios;
};

// The records of a write, a verify or a station run, at since or later and
// (labels not empty) with one of the labels, by plan in the order met.
std::vector<sheet_plan> sheet_plans(const std::vector<log_record>& records, const std::string& since,
                                    const std::vector<std::string>& labels);

// A plan's head and its radios' lines, CR LF line ends as the listing's:
// the dates of its records, the plan's name and SHA-256, a line per radio
// (time, port, radio serial, label, outcome, seconds) and the count.
std::string sheet_head(const sheet_plan& plan);

}  // namespace cli
