// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// What the commands of rz35xc share: the exit statuses, the options every
// command takes, error lines, and the one way in and out of data files.
#pragma once

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/data_files.h"
#include "radio/model.h"

namespace CLI {
class App;
class ParseError;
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

// Said under the help of the commands that take a port: what PORT names.
extern const char* const port_help;
// Said under every command's help: output, environment, exit statuses.
extern const char* const help_footer;

enum class takes_port : bool { no, yes };

// Adds a command: summary for the command list, details for its own help,
// and the PORT paragraph where it takes a port.
CLI::App* add_command(CLI::App& app, const char* name, const char* summary, const char* details, takes_port port);

// A usage error in plain words ("a command is needed: ports, read, ...",
// "--speed takes 9600 or 2400, not '1200'"), not the parser's own.
std::string usage_error_text(const CLI::App& app, const CLI::ParseError& error);

// A line on out through the one escape: every line that may hold what a
// file, a name or a device gave goes out so, whatever the stream.
void print_line(std::FILE* out, const std::string& text);

// "rz35xc: WHAT: REASON" on standard error.
void report_error(const std::string& what, const std::string& reason);

// How a command reads or writes its files: --from / --to name a format
// (else the extension says), --base the radio a CSV lands on.
struct file_args {
    std::string format;  // "" by the extension
    std::string base;    // "" for the editor's start-up data
};
// The format table's names, in its order.
std::vector<std::string> format_names();
// --from FMT (input) or --to FMT (output), one of the format table's names.
void add_format_option(CLI::App& command, const char* name, std::string& format, const char* what);
// --from FMT (from_text says of what) and --base FILE: how an input is read.
// base_default says what a CSV lands on without --base, where that is not
// the start-up data.
void add_input_options(CLI::App& command, file_args& files, const char* from_text,
                       const char* base_default = nullptr);

// The radio in a data file ("-" standard input), or nothing (already
// reported, one line per error). The model name, which a channel data file
// or a CSV does not hold, is --model's, else a channel data file's by its
// extension (*.350 an RZ-350), else a CSV's base's. What the radio cannot
// keep (a CSV's names) is noted on standard error unless --quiet.
// channels_only, when given, tells whether the file was a CSV without
// --base: only its memory channels are its own.
std::optional<radio_file> load_radio(command_context& context, const std::string& path, const file_args& args,
                                     bool* channels_only = nullptr);
// Says on standard error (unless --quiet) what of a CSV without --base came
// from the start-up data.
void note_start_up_parts(const common_options& options, const std::string& path);
// The image with every byte outside the 40 memory channels taken from rest:
// what a CSV without --base is compared by.
image_buffer memory_channels_only(const image_buffer& image, const image_buffer& rest);
// False when the file could not be written (already reported); the old
// file, if any, is then as it was. A CSV gets the channel table alone, which
// a note on standard error says unless --quiet.
bool save_radio(const common_options& options, const std::string& path, const std::string& format,
                const radio_file& file);
// save_radio of many files in one batch (save_data_files), in FORMAT or
// each by its name; whether each was written, in order.
std::vector<bool> save_radios(const common_options& options, const std::vector<std::string>& paths,
                              const std::string& format, const std::vector<radio_file>& files);
// False (already reported) when the file is standard input and Enter is to
// be read there too (--wait, --repeat).
bool input_leaves_enter(const std::string& path, bool reads_enter);
// The radio of an image that a read brought, under --model's name.
radio_file radio_of_read(const common_options& options, const image_buffer& image);

// The device a PORT argument names: COM1 and COM2 as the editor resolves
// them, a USB adapter's name (port_names: "A50285BI") as its by-id path,
// anything else as a device path.
std::string port_device(const common_options& options, const std::string& port);

// A file to write into radios. A CSV read without --base lands on each
// radio's own data from the read before the write: its bytes are kept.
struct plan {
    std::string path;
    radio_file file;  // on --base, else on the start-up data
    const format_entry* format = nullptr;
    std::vector<uint8_t> bytes;  // the file's
    bool lands_on_radio = false;
    // A file of the backups: the serial number of the radio it was read
    // from ("unknown" where that radio sent no factory data); "" for a file
    // that is no backup.
    std::string backup_of_radio;
};
// The plan in path, or nothing (already reported).
std::optional<plan> load_plan(command_context& context, const std::string& path, const file_args& args);
// The image to write into a radio that held read: a CSV landing on the
// radio has its channels on what the radio held (rows it does not list
// blank, all else as the radio had it); any other plan as it is. Nothing,
// with the first error, when the file does not fit that radio (a frequency
// outside the range it permits).
std::optional<image_buffer> plan_on_read(const common_options& options, const plan& p, const image_buffer& read,
                                         std::string& error);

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
// emit of many records, texts[i] with jsons[i]: a fleet's lines reach the
// job log in a few writes.
void emit_all(const common_options& options, const std::vector<std::string>& texts,
              const std::vector<json_line>& jsons, record kind, bool stdout_taken = false);

// "2026-12-22T11:20:50Z" of calendar seconds.
std::string utc_time_text(int64_t t);
// In lower-case hex; "" for a file that cannot be read (or "-").
std::string sha256_hex(const std::vector<uint8_t>& bytes);
std::string file_sha256(const std::string& path);

// The model --model names (the RZ-351 when it is not given).
radio_model model_of_options(const common_options& options);

}  // namespace cli
