// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// rz35xc clone: one radio's contents into others, read once and written
// into every -p at once.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "cli.h"
#include "records.h"
#include "radio_files.h"
#include "plan_check.h"
#include "transfer.h"
#include "write_loop.h"
#include "host/stop_signals.h"
#include "link/wire_protocol.h"

namespace cli {

namespace {

// The source is kept apart from transfer.ports, which names the targets only.
struct clone_args {
    std::string from;
    transfer_options transfer;
    write_settings settings;
    bool all = false;
    bool no_backup = false;
};

// Reads the source, keeps that read as a backup, checks it and then writes it into all targets.
// Until the read has succeeded and passed the checks, no target is written.
int clone_command(command_context& context, const clone_args& args)
{
    const common_options& options = context.options;
    std::vector<std::string> ports = args.transfer.ports;
    ports.insert(ports.begin(), args.from);
    // The source among the targets would be written while it is read.
    std::optional<std::vector<port_job>> all_jobs = jobs_for_ports(options, ports);
    if (!all_jobs) return status_usage;
    // jobs_for_ports was given the source first, so the first job is the source and the rest are
    // the targets.
    std::vector<port_job> source(1), targets(all_jobs->begin() + 1, all_jobs->end());
    source[0] = std::move(all_jobs->front());
    // Installed before the wait, so that a stop during the wait or the read is seen by
    // stop_status.
    host::install_stop_signals();
    if (!wait_for_start(args.transfer)) return stop_status();

    run_step(options, source, args.transfer.bps, job_step::read);
    // A stopped read ends here, before keep_reads could store it as a backup.
    if (const int stopped = stop_status()) return stopped;
    keep_reads(source, backup_kind::read, false);
    port_job& from = source.front();
    // The source needs its line no more. What was read stays in image_read, which the plan is made
    // from below.
    from.line.reset();
    // The source's own line, so that a job log says which radio was copied.
    from.file = from.backup;
    from.note = "read (the source)";
    const int read_status = report_failures(source);
    print_summary(options, source, "clone");
    // Returned only now, so that a failed read still gets its error and its summary line.
    if (from.failed()) return read_status;
    // The targets are given pointers to this one plan, so it must live until the write returns.
    plan p;
    p.path = from.backup;
    // The plan carries both the decoded radio, for the plan check and the model, and the image
    // just as it was read.
    p.file = radio_of_read(options, *from.image_read);
    p.file.image = *from.image_read;
    // Matters only with --all, since otherwise the factory part is not written. Refused here,
    // while every target is still as it was.
    if (args.all && factory_part_zero(*from.image_read)) {
        report_error(args.from, "sent no factory part (all zeros); not cloned with --all");
        return status_file;
    }
    // The plan check on the radio read, before anything is written.
    warn_of_plan(options, from.name, p.file.radio);
    // One pointer for each target, all to the same plan: three targets get three times &p.
    const std::vector<const plan*> plans(targets.size(), &p);
    const std::string sha256 = file_sha256(from.backup);
    for (port_job& job : targets) {
        // With no backup file to name, the port of the source stands in for it.
        job.file = from.backup.empty() ? from.port : from.backup;
        job.sha256 = sha256;
        job.model = p.file.radio.model;
    }
    // A copy, as args is const: the options filled in the settings, and the transfer, the part and
    // the backup choice are joined to them here.
    write_settings w = args.settings;
    w.transfer = args.transfer;
    w.part = args.all ? write_part::all : write_part::user;
    w.backup = !args.no_backup;
    if (w.repeat) return write_loop(options, targets, plans, w, "clone");
    const int status = write_once(options, targets, plans, w, "clone");
    // A stop outranks the result of the write, so the exit status tells of the signal.
    if (const int stopped = stop_status()) return stopped;
    return status;
}

}  // namespace

// Only registers the command; clone_command runs later through run.
void add_clone_command(CLI::App& app, command_run& run)
{
    CLI::App* c = add_command(
        app, "clone", "read one radio and write what it holds into others",
        "Reads the radio on --from (and keeps that read as a backup), then writes the part a write sends "
        "(the option data, the channels and the dialer memories; the factory part too with --all) into "
        "every -p at once, each read and backed up first as write does. The RZ-350 and the RZ-351 cannot "
        "be told apart over the line: clone only between radios of one model. The plan check of check runs "
        "on what was read, its warnings on standard error.",
        takes_port::yes);
    const auto args = std::make_shared<clone_args>();
    c->add_option("--from", args->from, "the port of the radio to copy: a device path, COM1 or COM2")
        ->required()
        ->option_text("PORT");
    // The -p options given here become the targets; the source has its own --from, which is
    // required.
    add_transfer_options(*c, args->transfer, true);
    c->add_flag("--all", args->all, "write the factory part too (refused when the source sends none)");
    add_write_settings(*c, args->settings, false);
    c->add_flag("--no-backup", args->no_backup,
                "write without reading the target radios first: faster, but what they held is lost");
    // The copied pointer keeps the parsed options alive until the clone has run.
    c->callback([&run, args] {
        run = [args](command_context& context) { return clone_command(context, *args); };
    });
}

}  // namespace cli
