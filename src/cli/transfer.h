// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Transfers on one or several ports at once, a few event loops for them all
// (each port on a stack of its own), with the progress shown as it goes and
// the outcome of every port at the end.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backups/backups.h"
#include "host/port_holders.h"
#include "host/settings.h"
#include "cli.h"
#include "link/engine.h"
#include "link/outcome_text.h"
#include "radio/model.h"

namespace CLI {
class App;
class Option;
}

class serial_line;

namespace cli {

struct plan;
struct transfer_progress;

constexpr int default_bps = host::bits_per_second(host::com_speed::bps9600);

struct transfer_options {
    std::vector<std::string> ports{"COM1"};
    bool ports_given = false;  // -p was given, not the default
    int bps = default_bps;
    bool wait = false;  // wait for Enter on the terminal first
};

// -s SPEED: one of the line's speeds, the default first; lead goes before
// what the help says of it.
void add_speed_option(CLI::App& command, int& bps, const std::string& lead = "");

// -p PORT (once, or many times with several), -s SPEED, --wait.
void add_transfer_options(CLI::App& command, transfer_options& o, bool several_ports);

// What a step does on each port: a read brings image_read, a write sends
// image (and, verifying, brings image_back), a probe sends the wake-up and
// the end byte after the identification.
enum class job_step { read, write, probe };

struct port_job {
    std::string port;  // as given on the command line
    std::string given;  // its -p as given (PORT or PORT=FILE), "" for port: what a rerun names
    std::string name;  // in progress, summaries, errors and backups (port_names)
    std::string file;  // the file written into the radio, or read into; "" for none
    std::string label;  // the job's for this radio, "" for none
    std::string radio_serial;  // the radio's own, from the factory blocks of a read; "" unknown
    std::string sha256;  // of file's bytes, "" to be found from file
    write_part part = write_part::user;
    bool verify = false;   // a write reads the radio back and compares
    int later_line_bytes = 0;  // of the steps after the next one: "time left" is the whole run's
    int stops_to_cancel = 1;  // the stop signals that cancel its transfers (a station lets the first pass)
    // The caller's, in place of run_step's own, that it may watch the steps
    // go by (a station's table); run_step then shows none itself.
    transfer_progress* progress = nullptr;
    image_buffer image{};  // to write
    radio_model model = radio_model::rz351;  // names the fields of the differences

    // The results.
    std::string device;  // the port resolved
    std::shared_ptr<serial_line> line;  // kept open from one step to the next
    std::optional<host::port_holder> holder;  // another program that had the port just before the step opened it
    transfer_outcome outcome;
    std::string failure;  // empty on success: what went wrong, for a person
    std::optional<image_buffer> image_read;  // what a read step brought
    std::optional<image_buffer> image_back;  // what a verifying write read back
    std::vector<std::string> differences;    // of a verify, a dry run or a read-back
    std::string backup;      // the backup of what the radio held, "" for none
    std::string note;        // the outcome in the summary: "written", "read", "differs"...
    bool wrote = false;      // the write step began sending blocks
    bool written = false;    // and sent every one (its read-back may still fail)
    double seconds = 0;
    int64_t ended = 0;  // calendar seconds
    int status = 0;     // the exit status this port asks for

    bool failed() const { return !failure.empty(); }
};

// Why -p PORT=FILE is refused by a command that does not take a plan per port.
extern const char* const port_plan_elsewhere_text;

// A port of a run with its plan and the customer's label for the radio.
struct port_plan {
    std::string port;   // as a port is given to -p
    std::string file;   // its plan
    std::string label;  // "" for none
    std::string given;  // what a rerun gives -p: PORT=FILE where the plan is the port's own
};

// The ports and plans of a write or a verify: each -p PORT with file, or
// PORT=FILE with its own, or (job_file) the lines of a job, whose ports
// must not also be given and whose plans must all be there. Nothing when
// that is a usage error (already reported), before any radio is touched.
std::optional<std::vector<port_plan>> port_plans(const std::vector<std::string>& ports, bool ports_given,
                                                 const std::string& file, const std::string& job_file);

// --job FILE.
void add_job_option(CLI::App& command, std::string& job_file);

// One job a port; two -p for one device, and a PORT=FILE that names no
// device, are refused (already reported).
std::optional<std::vector<port_job>> jobs_for_ports(const common_options& options,
                                                    const std::vector<std::string>& ports);

// Runs the step on every job that has not failed, all at once, showing
// progress on standard error. A stop signal cancels all of them.
void run_step(const common_options& options, std::vector<port_job>& jobs, int bps, job_step step);

// The radio's serial number (six digits) in what a read brought, "" where
// the factory blocks that hold it did not come.
std::string radio_serial_of(const image_buffer& image, const transfer_outcome& read);
// The serial as a summary and a listing say it: "unknown" for "".
std::string serial_text(const std::string& radio_serial);

// A file read from a radio that sends no factory blocks holds zeros there;
// writing those with --all would wipe the radio's alignment.
bool factory_part_zero(const image_buffer& image);

// Keeps what each job's read step brought as a backup of the kind.
// required: a job whose backup cannot be made fails (it is not to be
// written); else that costs a warning.
void keep_reads(std::vector<port_job>& jobs, backup_kind kind, bool required);

// The errors on standard error, one line a failed port, and the worst
// status. A failed write names the backup that puts the radio back.
int report_failures(std::vector<port_job>& jobs);

// Waits for Enter on standard input with the prompt on standard error;
// false at the end of input or on "q".
bool wait_for_enter(const std::string& prompt);

// With --wait, waits for Enter; false when the input ended first.
bool wait_for_start(const transfer_options& o);

// The image with the bytes of the part (a write's part) taken from source:
// what a compare of that part looks at.
image_buffer with_part_from(const image_buffer& base, const image_buffer& source, write_part part);

// The bytes on the line of a read, and of a write of the part (its
// read-back too when verifying).
int read_line_bytes();
int write_line_bytes(write_part part, bool verify);

// Where rz35xc sets the speed, for the failure texts.
constexpr const char* speed_option = "-s";

// The exit status for a stop by signal, or 0 while none has come.
int stop_status();

// A write that was done whose read-back got no answer: the radio holds the file.
extern const char* const read_back_no_answer_text;

// The message of a write that got no answer just after a read of the same
// radio: some radios need turning off and on between two sessions.
extern const char* const no_answer_after_read_text;

}  // namespace cli
