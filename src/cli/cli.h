// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// What the commands of rz35xc share: the exit statuses, the options every
// command takes, how a command is added, and error lines.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "radio/model.h"
#include "radio/radio_data.h"

namespace CLI {
class App;
}

namespace host {
class serial_trace;
class job_log;
}

namespace cli {

// The exit statuses, worst last.
enum status : int {
    status_ok = 0,
    status_differences = 1,  // diff or verify found differences
    status_usage = 2,
    status_file = 3,   // a file could not be read, written or parsed
    status_radio = 4,  // the radio or the line failed
};

struct common_options {
    radio_model model = radio_model::rz351;  // which fields the texts show
    bool model_given = false;  // --model was given; else a *.350 file is an RZ-350
    std::optional<std::string> com1, com2;
    std::optional<std::string> trace;  // the serial trace's file
    host::serial_trace* trace_log = nullptr;  // main's, open for a command that uses a port
    bool quiet = false;
    bool json = false;               // JSON objects in place of the summaries
    std::optional<std::string> log;  // the job log the summaries are appended to
    host::job_log* job_log = nullptr;  // main's, open for a command that uses a port
    // The arguments as given, without the program's name: what a rerun of
    // the ports that failed repeats.
    std::vector<std::string> command_line;
};

// What a command runs in: the options every command shares, and what its
// inputs have used up so far. Each run has its own; nothing of a run is
// kept anywhere else.
struct command_context {
    common_options options;
    bool standard_input_taken = false;  // holds one file; a second "-" would read it empty
    std::optional<radio_data> base;     // the radio a CSV lands on, read once for every input
};

// Every command adds itself to the program and sets run when it is chosen;
// what its options were parsed into is the run's own.
using command_run = std::function<int(command_context&)>;
void add_ports_command(CLI::App& app, command_run& run);
void add_read_command(CLI::App& app, command_run& run);
void add_write_command(CLI::App& app, command_run& run);
void add_verify_command(CLI::App& app, command_run& run);
void add_show_command(CLI::App& app, command_run& run);
void add_diff_command(CLI::App& app, command_run& run);
void add_dump_command(CLI::App& app, command_run& run);
void add_backups_command(CLI::App& app, command_run& run);
void add_convert_command(CLI::App& app, command_run& run);
void add_clone_command(CLI::App& app, command_run& run);
void add_check_command(CLI::App& app, command_run& run);
void add_report_command(CLI::App& app, command_run& run);
void add_station_command(CLI::App& app, command_run& run);

// Said under every command's help: output, environment, exit statuses.
extern const char* const help_footer;

enum class takes_port : bool { no, yes };

// Adds a command: summary for the command list, details for its own help,
// and the PORT paragraph where it takes a port.
CLI::App* add_command(CLI::App& app, const char* name, const char* summary, const char* details, takes_port port);

// A line on out through the one escape: every line that may hold what a
// file, a name or a device gave goes out so, whatever the stream.
void print_line(std::FILE* out, const std::string& text);

// "rz35xc: WHAT: REASON" on standard error.
void report_error(const std::string& what, const std::string& reason);

// A date as the --since options take it: YYYY-MM-DD, with the time of day
// or without ("T" or a blank, then HH:MM or HH:MM:SS); in whatever zone the
// option says. Nothing when text is no such date.
struct date_time {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
std::optional<date_time> parse_date_time(std::string_view text);

}  // namespace cli
