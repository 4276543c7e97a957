// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// rz35xc verify: reads the radio and compares it with a file; changes nothing.
#include <CLI/CLI.hpp>

#include <memory>

#include <cstdio>

#include "cli.h"
#include "transfer.h"
#include "host/stop_signals.h"

namespace cli {

namespace {

struct verify_args {
    transfer_options transfer;
    std::string file;
    bool all = false;
    file_args files;
};

int verify_command(command_context& context, const verify_args& args)
{
    const common_options& options = context.options;
    std::optional<std::vector<port_job>> jobs = jobs_for_ports(options, args.transfer.ports);
    if (!jobs) return status_usage;
    if (!input_leaves_enter(args.file, args.transfer.wait)) return status_usage;
    bool channels_only = false;
    const std::optional<radio_file> file = load_radio(context, args.file, args.files, &channels_only);
    if (!file) return status_file;
    if (channels_only && !options.quiet)
        report_error(args.file, "a CSV without --base holds the memory channels only; only they are compared");
    const image_buffer& image = file->image;
    host::install_stop_signals();
    if (!wait_for_start(args.transfer)) return stop_status();
    run_step(options, *jobs, args.transfer.bps, job_step::read);
    keep_reads(*jobs, backup_kind::read, false);
    const write_part part = args.all ? write_part::all : write_part::user;
    for (port_job& job : *jobs) {
        job.line.reset();
        job.file = args.file;
        if (job.failed()) continue;
        const image_buffer radio = with_part_from(image, *job.image_read, part);
        job.differences =
            differences(image, channels_only ? memory_channels_only(radio, image) : radio, file->radio.model);
        job.note = job.differences.empty() ? "same" : "differs";
        if (!job.differences.empty()) job.status = status_differences;
    }
    const int status = report_failures(*jobs);
    // One radio's lines as diff prints them; several say whose.
    print_differences(options, *jobs, false);
    print_summary(options, *jobs, "verify");
    print_tally(options, *jobs, "verify");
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
        "as diff does (FILE first, the radio second), each line after its port's name when several -p read "
        "several radios at once; exit status 1 when there are any. A CSV without --base is compared by its 40 "
        "memory channels only.",
        takes_port::yes);
    c->add_option("FILE", args->file, "the channel data file, YAML radio or CSV to compare with ('-' standard input)")
        ->required();
    add_input_options(*c, args->files, "the format of FILE (else by its extension)");
    c->add_flag("--all", args->all, "compare the factory part too");
    add_transfer_options(*c, args->transfer, true);
    c->callback([&run, args] {
        run = [args](command_context& context) { return verify_command(context, *args); };
    });
}

}  // namespace cli
