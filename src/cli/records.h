// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// What rz35xc reports of each radio: a summary line, or a JSON object a
// line with --json, and the same line appended to --log's job log.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli.h"
#include "transfer.h"

namespace cli {

// One JSON object, keys in the order added.
class json_line {
public:
    json_line& add(const char* key, const std::string& value);
    json_line& add(const char* key, const char* value) { return add(key, std::string(value)); }
    json_line& add_or_null(const char* key, const std::string& value);  // "" as null
    json_line& add(const char* key, double value);
    json_line& add(const char* key, long long value);
    json_line& add(const char* key, bool value);
    json_line& add(const char* key, const std::vector<std::string>& values);
    std::string text() const;

private:
    void add_key(const char* key);
    std::string text_;
};

// A record of a command's output: the JSON object with --json, else the
// text (unless --quiet, for a summary), on standard output (standard error
// when it holds a file), and the same line appended to --log's file.
enum class record { summary, listing };
void emit(const common_options& options, const std::string& text, const json_line& json, record kind,
          bool stdout_taken = false);

// "2026-12-22T11:20:50Z" of calendar seconds.
std::string utc_time_text(int64_t t);
// In lower-case hex; "" for a file that cannot be read (or "-").
std::string sha256_hex(const std::vector<uint8_t>& bytes);
std::string file_sha256(const std::string& path);
// The bytes file_sha256 is of; nothing where it gives "".
std::optional<std::vector<uint8_t>> whole_file(const std::string& path);

// One summary line per port: time, port, file, outcome, seconds (or its
// --json object), and the same line in --log's file. stdout_taken: standard
// output holds a file, so the lines go to standard error.
void print_summary(const common_options& options, const std::vector<port_job>& jobs, const char* command,
                   bool stdout_taken = false);

// After the summaries of a run over several ports: the tally ("22 of 24
// radios written and verified; 2 failed") on standard error (a "tally"
// record with --json), and the one command that runs the failed and
// cancelled ports again with the same plans.
// day: a station's tally of the day, for any number of radios and with no
// command to rerun (a radio is programmed again by plugging it in again).
void print_tally(const common_options& options, const std::vector<port_job>& jobs, const char* command,
                 bool stdout_taken = false, bool day = false);

// The differences of each port, after the ports' names when there are
// several: each distinct set once, under every port that has it.
void print_differences(const common_options& options, const std::vector<port_job>& jobs, bool name_one);

}  // namespace cli
