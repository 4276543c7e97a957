// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// rz35xc verify: reads the radio and compares it with a file; changes nothing.
#include <CLI/CLI.hpp>

#include <memory>

#include <cstdio>
#include <map>

#include "cli.h"
#include "radio_files.h"
#include "differences.h"
#include "transfer.h"
#include "records.h"
#include "host/stop_signals.h"

namespace cli {

namespace {

// Filled by the parser through references that add_verify_command hands out, and read only when
// the command runs; a shared pointer keeps it alive in between.
struct verify_args {
    transfer_options transfer;
    std::string file;
    std::string job;  // --job's file
    bool all = false;
    file_args files;
};

// A file to compare radios with, loaded once however many ports it is for.
struct compared_file {
    radio_file file;
    bool channels_only = false;  // a CSV without --base: only its memory channels are its own
};

// Turns the plans into one job a port, loads each file, runs a single read step and compares every
// job that came through. Usage and file errors return before any port is read.
int verify_command(command_context& context, const verify_args& args)
{
    const common_options& options = context.options;
    const std::optional<std::vector<port_plan>> planned =
        port_plans(args.transfer.ports, args.transfer.ports_given, args.file, args.job);
    if (!planned) return status_usage;
    std::vector<std::string> ports;
    for (const port_plan& p : *planned) ports.push_back(p.port);
    std::optional<std::vector<port_job>> jobs = jobs_for_ports(options, ports);
    if (!jobs) return status_usage;
    // Keyed by the path as given, so several ports with one file share one load, and its warning
    // appears once.
    std::map<std::string, compared_file> loaded;
    for (const port_plan& p : *planned) {
        if (loaded.count(p.file)) continue;
        // FILE may be '-' and --wait reads Enter from standard input too, so the pair is checked
        // before the file is loaded.
        if (!input_leaves_enter(p.file, args.transfer.wait)) return status_usage;
        compared_file c;
        std::optional<radio_file> file = load_radio(context, p.file, args.files, &c.channels_only);
        if (!file) return status_file;
        if (c.channels_only && !options.quiet)
            report_error(p.file, "a CSV without --base holds the memory channels only; only they are compared");
        c.file = std::move(*file);
        loaded.emplace(p.file, std::move(c));
    }
    // Jobs and plans are matched by index: ports was filled in the order of planned, and that
    // order must hold up to here.
    for (size_t i = 0; i < jobs->size(); ++i) {
        (*jobs)[i].file = (*planned)[i].file;
        (*jobs)[i].label = (*planned)[i].label;
        (*jobs)[i].given = (*planned)[i].given;
    }
    // Installed before the wait and the read, so that a signal during either shows in
    // stop_status().
    host::install_stop_signals();
    // When the wait ends without Enter and no signal came, stop_status() is 0, so leaving at the
    // prompt counts as success.
    if (!wait_for_start(args.transfer)) return stop_status();
    run_step(options, *jobs, args.transfer.bps, job_step::read);
    // Not required here: nothing gets overwritten, so a backup that cannot be made costs a warning
    // and the compare goes on.
    keep_reads(*jobs, backup_kind::read, false);
    const write_part part = args.all ? write_part::all : write_part::user;
    for (port_job& job : *jobs) {
        // The read is the only step, so the line kept open for a next one is let go, before the
        // failed jobs are skipped so that theirs goes too.
        job.line.reset();
        if (job.failed()) continue;
        const compared_file& c = loaded.at(job.file);
        const image_buffer& image = c.file.image;
        // Starts as the file's image and takes only the compared part from the radio. Bytes
        // outside the part are then equal on both sides: without --all, a factory byte that
        // differs is not reported.
        const image_buffer radio = with_part_from(image, *job.image_read, part);
        job.differences =
            differences(image, c.channels_only ? memory_channels_only(radio, image) : radio, c.file.radio.model);
        // A difference is not a failure: the failure text stays empty and only the status tells of
        // it.
        job.note = job.differences.empty() ? "same" : "differs";
        if (!job.differences.empty()) job.status = status_differences;
    }
    const int status = report_failures(*jobs);
    // One radio's lines as diff prints them; several say whose.
    print_differences(options, *jobs, false);
    print_summary(options, *jobs, "verify");
    print_tally(options, *jobs, "verify");
    // Asked after the printing, so a stopped run still shows what each port came to; the signal's
    // status then goes before the worst of the ports.
    if (const int stopped = stop_status()) return stopped;
    return status;
}

}  // namespace

void add_verify_command(CLI::App& app, command_run& run)
{
    const auto args = std::make_shared<verify_args>();
    CLI::App* c = add_command(
        app, "verify", "read the radio and compare it with a radio's file",
        "Reads the radio and compares it with FILE, field by field, in the part a write writes (the "
        "factory part too with --all); changes nothing in the radio or the file. Prints the differences "
        "as diff does (FILE first, the radio second), under the names of the ports that share them when several "
        "-p read several radios at once; exit status 1 when there are any. -p PORT=FILE compares that port "
        "with a file of its own, --job takes the ports and their files from a job. A CSV without --base is "
        "compared by its 40 memory channels only.",
        takes_port::yes);
    c->add_option("FILE", args->file,
                  "the channel data file, YAML radio or CSV to compare with ('-' standard input); may be left out "
                  "when every -p is PORT=FILE, or with --job");
    add_input_options(*c, args->files, "the format of FILE (else by its extension)");
    c->add_flag("--all", args->all, "compare the factory part too");
    add_transfer_options(*c, args->transfer, true);
    add_job_option(*c, args->job);
    // Parsing only stores the work in run; the command runs later, with its context. The count
    // tells a given "-p COM1" from the default of the same name, which the ports list alone cannot
    // show.
    c->callback([&run, args, c] {
        args->transfer.ports_given = c->count("--port") > 0;
        run = [args](command_context& context) { return verify_command(context, *args); };
    });
}

}  // namespace cli
