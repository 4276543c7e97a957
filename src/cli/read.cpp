// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// rz35xc read: the radio's memory into a channel data file.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "cli.h"
#include "radio_files.h"
#include "transfer.h"
#include "records.h"
#include "host/files.h"
#include "host/stop_signals.h"

namespace cli {

namespace {

// Reads one or more radios and saves each into its own file. Each job gets its output name from
// the pattern, and every name is checked before any radio is read, so that a bad one costs no
// transfer. The read step then runs over all jobs, the reads are kept as backups, and the
// successful ones are saved one after another. Failures and the summary come last, when each job's
// outcome is settled.
struct read_args {
    transfer_options transfer;
    std::string output;
    std::string format;
};

// What would make the save fail whatever the radio sends, found before the
// radio is read; empty when there is nothing.
std::string unusable_output(const std::string& path)
{
    // Standard output has no path to check.
    if (path == "-") return "";
    return save_check(path).reason;
}

// {port} of an output pattern: the port's name as a file name's part.
std::string port_field(const std::string& port)
{
    // "/dev/serial/by-id/x" becomes "serial-by-id-x". Every slash has to go, or the name would
    // point into a directory.
    std::string name = port.rfind("/dev/", 0) == 0 ? port.substr(5) : port;
    std::replace(name.begin(), name.end(), '/', '-');
    return name;
}

// OUT with {port} and {n} (from 1) put in.
std::string output_for(const std::string& pattern, const std::string& port, size_t n)
{
    std::string out;
    // One pass from left to right: text put in is not searched again, so a port name holding "{n}"
    // stays as it is. An unknown or unclosed brace is copied as plain text.
    for (size_t i = 0; i < pattern.size();) {
        if (pattern.compare(i, 6, "{port}") == 0) {
            out += port_field(port);
            i += 6;
        } else if (pattern.compare(i, 3, "{n}") == 0) {
            out += std::to_string(n);
            i += 3;
        } else {
            out += pattern[i++];
        }
    }
    return out;
}

int read_command(command_context& context, const read_args& args)
{
    const common_options& options = context.options;
    std::optional<std::vector<port_job>> jobs = jobs_for_ports(options, args.transfer.ports);
    if (!jobs) return status_usage;
    // Links and ".." can make two names of one file: each name resolved
    // once, the first radio given each file.
    std::unordered_map<std::string, size_t> first_with;
    for (size_t i = 0; i < jobs->size(); ++i) {
        port_job& job = (*jobs)[i];
        job.file = output_for(args.output, job.name, i + 1);
        if (const auto [earlier, added] = first_with.try_emplace(host::target_identity(job.file), i); !added) {
            const port_job& other = (*jobs)[earlier->second];
            // Where the names differ the pattern already tells radios apart.
            const std::string advice = other.file == job.file ? "put {port} or {n} in it"
                                                              : other.file + " and " + job.file + " are the same file";
            report_error(args.output, "gives " + other.port + " and " + job.port + " one file: " + advice);
            return status_usage;
        }
        if (const std::string reason = unusable_output(job.file); !reason.empty()) {
            report_error(job.file, reason);
            return status_file;
        }
    }
    host::install_stop_signals();
    if (!wait_for_start(args.transfer)) return stop_status();
    run_step(options, *jobs, args.transfer.bps, job_step::read);
    if (const int stopped = stop_status()) return stopped;
    keep_reads(*jobs, backup_kind::read, false);
    // Every radio's file in one batch. Only a whole read is saved: a failed
    // one leaves no file behind.
    std::vector<port_job*> read;
    std::vector<std::string> paths;
    std::vector<radio_file> files;
    for (port_job& job : *jobs) {
        job.line.reset();
        if (job.failed()) continue;
        read.push_back(&job);
        paths.push_back(job.file);
        files.push_back(radio_of_read(options, *job.image_read));
    }
    const std::vector<bool> saved = save_radios(options, paths, args.format, files);
    for (size_t i = 0; i < read.size(); ++i) {
        read[i]->note = saved[i] ? "read" : "not saved";
        if (!saved[i]) read[i]->status = status_file;
    }
    const int status = report_failures(*jobs);
    print_summary(options, *jobs, "read", args.output == "-");
    print_tally(options, *jobs, "read", args.output == "-");
    return status;
}

}  // namespace

void add_read_command(CLI::App& app, command_run& run)
{
    // Held by the callbacks as well, since parsing and the command itself come after this function
    // returns.
    const auto args = std::make_shared<read_args>();
    CLI::App* c = add_command(
        app, "read", "read the radio into a file",
        "Reads the radio's memory into a channel data file (or, by OUT's extension or --to, a YAML radio or a "
        "CSV channel list). The radio must be on and connected; the read "
        "starts at once (--wait waits for Enter first). Blocks the radio does not send (the factory part "
        "of most radios) are zeros in the file. OUT is written only when the read succeeds, and never "
        "half-written. Several -p read several radios at once, each into its own file: OUT is then a pattern "
        "with {port} (the port's name, without /dev/ and with - for /) or {n} (the port's place among the -p, "
        "from 1), such as -o 'radio-{port}.yaml'. A radio does not tell its model over the line (both answer "
        "KT407): give --model 350 for an RZ-350, whose name a YAML OUT and the backup carry.",
        takes_port::yes);
    c->add_option("-o,--output", args->output,
                  "the file to write: .350/.351 channel data (also any other name), .yaml/.yml, .csv; '-' "
                  "standard output; with several -p a pattern with {port} or {n}")
        ->required()
        ->check(CLI::Validator(
            [](const std::string& s) { return s.empty() ? std::string("an empty file name") : std::string(); }, ""))
        ->option_text("OUT");
    add_format_option(*c, "--to", args->format, "the format of OUT (else by its extension)");
    add_transfer_options(*c, args->transfer, true);
    c->callback([&run, args] {
        run = [args](command_context& context) { return read_command(context, *args); };
    });
}

}  // namespace cli
