// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// rz35xc write: a radio's file into one radio or several at once, a plan
// per port, the dry run, and the shop's clone loop (--repeat).
#include <CLI/CLI.hpp>

#include <memory>

#include <algorithm>
#include <cstdio>
#include <map>

#include "cli.h"
#include "backups/backups.h"
#include "plan_check.h"
#include "transfer.h"
#include "host/files.h"
#include "host/stop_signals.h"
#include "link/wire_protocol.h"

namespace cli {

namespace {

struct write_args {
    transfer_options transfer;
    std::string file;
    write_settings settings;
    bool no_backup = false;
    std::string job;  // --job's file
    bool force = false;
    bool all = false;
    file_args files;
};

// A radio's backup goes back into that radio alone (a port may have gone
// to another radio since): false, with the job failed, for another radio.
bool wrong_radio_checked(port_job& job, const plan& p, const write_settings& w)
{
    if (p.backup_of_radio.empty() || w.force) return true;
    const std::string what = job.device == job.name ? job.name : job.name + " (" + job.device + ")";
    if (!job.image_read) {
        report_error("warning: " + what, p.path + " is a backup of radio " + p.backup_of_radio +
                                             "; with --no-backup nothing is read first, so which radio this is "
                                             "is not checked");
        return true;
    }
    if (job.radio_serial.empty() || p.backup_of_radio == "unknown") {
        report_error("warning: " + what, p.path + " is a backup of radio " + p.backup_of_radio + ", and this is radio " +
                                             serial_text(job.radio_serial) + ": not compared");
        return true;
    }
    if (job.radio_serial == p.backup_of_radio) return true;
    job.failure = p.path + " is the backup of radio " + p.backup_of_radio + ", and this is radio " +
                  job.radio_serial + ": not written (--force writes it all the same)";
    job.status = status_file;
    return false;
}

// One pass over every port: read (and back up) where anything needs it,
// then write, or with dry_run name what the write would change.
int write_pass(const common_options& options, std::vector<port_job>& jobs, const std::vector<const plan*>& plans,
               const write_settings& w, const char* command)
{
    const bool lands = std::any_of(plans.begin(), plans.end(), [](const plan* p) { return p->lands_on_radio; });
    if (w.backup || w.dry_run || lands) {
        for (port_job& job : jobs) job.later_line_bytes = w.dry_run ? 0 : write_line_bytes(job.part, job.verify);
        run_step(options, jobs, w.transfer.bps, job_step::read);
        // A dry run writes nothing, so what it read is a plain read.
        keep_reads(jobs, w.dry_run ? backup_kind::read : backup_kind::before_write, w.backup && !w.dry_run);
    }
    for (size_t i = 0; i < jobs.size(); ++i) {
        port_job& job = jobs[i];
        if (job.failed()) continue;
        if (!wrong_radio_checked(job, *plans[i], w)) continue;
        if (!job.image_read) {
            job.image = plans[i]->file.image;
        } else if (std::string error; const auto image = plan_on_read(options, *plans[i], *job.image_read, error)) {
            job.image = *image;
        } else {
            job.failure = error;
            job.status = status_file;
            continue;
        }
        if (job.part == write_part::all && factory_part_zero(job.image)) {
            job.failure = "the factory part is all zeros (the radio sends none); not written with --all";
            job.status = status_file;
            continue;
        }
        if (w.dry_run) {
            job.differences =
                differences(*job.image_read, with_part_from(*job.image_read, job.image, job.part), job.model);
            job.note = job.differences.empty() ? "nothing to change" : "would change";
            if (!job.differences.empty()) job.status = status_differences;
        }
    }
    if (!w.dry_run && !stop_status()) {
        run_step(options, jobs, w.transfer.bps, job_step::write);
        if (w.verify) keep_reads(jobs, backup_kind::read_back, false);
    }
    for (port_job& job : jobs) job.line.reset();
    const int status = report_failures(jobs);
    print_differences(options, jobs, true);
    print_summary(options, jobs, command);
    print_tally(options, jobs, command);
    return status;
}

int write_command(command_context& context, const write_args& args)
{
    const common_options& options = context.options;
    const std::optional<std::vector<port_plan>> planned =
        port_plans(args.transfer.ports, args.transfer.ports_given, args.file, args.job);
    if (!planned) return status_usage;
    std::vector<std::string> ports, files;
    for (const port_plan& p : *planned) {
        ports.push_back(p.port);
        files.push_back(p.file);
    }
    write_settings w = args.settings;
    if (args.all) w.part = write_part::all;
    w.transfer = args.transfer;
    w.backup = !args.no_backup;
    w.force = args.force;
    std::optional<std::vector<port_job>> jobs = jobs_for_ports(options, ports);
    if (!jobs) return status_usage;
    const bool reads_enter = w.repeat || args.transfer.wait;
    std::map<std::string, plan> loaded;
    // A plan that is a backup names the radio it came from.
    const std::string dir = backup_dir();
    const std::vector<backup_entry> backups = dir.empty() ? std::vector<backup_entry>{} : list_backups(dir);
    for (const std::string& f : files) {
        if (loaded.count(f)) continue;
        if (!input_leaves_enter(f, reads_enter)) return status_usage;
        std::optional<plan> p = load_plan(context, f, args.files);
        if (!p) return status_file;
        if (w.part == write_part::all && factory_part_zero(p->file.image) && !p->lands_on_radio) {
            report_error(f, "the factory part is all zeros (read from a radio that sends none); not written with --all");
            return status_file;
        }
        // The plan check, before anything is written.
        warn_of_plan(options, f, p->file.radio);
        for (const backup_entry& e : backups)
            if (host::same_file(f, e.path)) p->backup_of_radio = serial_text(e.info.radio_serial);
        loaded.emplace(f, std::move(*p));
    }
    std::vector<const plan*> plans;
    for (size_t i = 0; i < jobs->size(); ++i) {
        plans.push_back(&loaded.at(files[i]));
        (*jobs)[i].given = (*planned)[i].given;
        (*jobs)[i].label = (*planned)[i].label;
        (*jobs)[i].file = files[i];
        (*jobs)[i].sha256 = sha256_hex(plans.back()->bytes);
        (*jobs)[i].model = plans.back()->file.radio.model;
    }
    host::install_stop_signals();
    if (w.repeat) return write_loop(options, *jobs, plans, w, "write");
    if (!wait_for_start(args.transfer)) return stop_status();
    const int status = write_once(options, *jobs, plans, w, "write");
    if (const int stopped = stop_status()) return stopped;
    return status;
}

}  // namespace

int write_once(const common_options& options, std::vector<port_job>& jobs, const std::vector<const plan*>& plans,
               const write_settings& w, const char* command)
{
    for (port_job& job : jobs) {
        job.part = w.part;
        job.verify = w.verify;
    }
    return write_pass(options, jobs, plans, w, command);
}

// Wait for Enter, write, report, again, until the end of input or "q".
int write_loop(const common_options& options, const std::vector<port_job>& fleet,
               const std::vector<const plan*>& plans, const write_settings& w,
               const char* command)
{
    int attempts = 0, radios = 0, succeeded = 0, worst = status_ok;
    std::vector<std::string> failed;
    while (!stop_status()) {
        const std::string prompt = "Attempt " + std::to_string(attempts + 1) +
                                   ": connect the radio, switch it on and press Enter (q or Ctrl-D ends): ";
        if (!wait_for_enter(prompt)) break;
        ++attempts;
        // Each attempt starts from the fleet as planned, none of the last one's results.
        std::vector<port_job> jobs = fleet;
        worst = std::max(worst, write_once(options, jobs, plans, w, command));
        for (const port_job& job : jobs) {
            ++radios;
            if (job.status == status_ok) ++succeeded;
            else failed.push_back("attempt " + std::to_string(attempts) + " on " + job.port + " (" +
                                  (job.failed() ? job.failure : job.note) + ")");
        }
        if (!options.quiet)
            std::fprintf(stderr, "%d programmed, %zu failed so far\n", succeeded, failed.size());
    }
    if (const int stopped = stop_status()) return stopped;
    if (!options.quiet && !options.json) {
        std::printf("%d of %d radios programmed\n", succeeded, radios);
        for (const std::string& f : failed) print_line(stdout, "failed: " + f);
    }
    return worst;
}

void add_write_settings(CLI::App& command, write_settings& w, bool dry_run)
{
    command.add_flag("--verify", w.verify,
                     "read every radio back afterwards and compare the part that was written (exit status 1 "
                     "when it differs)");
    // The clone loop waits for Enter before every radio already.
    command
        .add_flag("--repeat", w.repeat,
                  "the clone loop: wait for Enter, write (and verify), report, and again, until Ctrl-D or q; at "
                  "the end how many radios succeeded and which attempts failed")
        ->excludes(command.get_option("--wait"));
    if (dry_run)
        command.add_flag("--dry-run", w.dry_run,
                         "do everything but write: read each radio and print, per port, the differences the "
                         "write would make (as diff does); exit status 1 when there are any");
}

void add_write_command(CLI::App& app, command_run& run)
{
    const auto args = std::make_shared<write_args>();
    CLI::App* c = add_command(
        app, "write", "write a radio's file into one radio or several at once",
        "Writes FILE into the radio: the option data, the 42 channels and the dialer memories (and the "
        "factory part with --all). The radio must be on and connected; the write starts at once (--wait "
        "waits for Enter first). Each radio is read first and what it held kept as a backup ('before a "
        "write', see rz35xc backups); a radio whose read fails is not written. Several -p write several "
        "radios at the same time, -p PORT=FILE a plan of its own into that port; a summary line per port "
        "(time, port, file, outcome, seconds) follows, and the exit status is the worst outcome. A CSV "
        "brings the channels; the rest comes from --base, else from what the radio held.",
        takes_port::yes);
    c->add_option("FILE", args->file,
                  "the channel data file, YAML radio or CSV to write ('-' standard input); may be left out when "
                  "every -p is PORT=FILE");
    add_input_options(*c, args->files, "the format of FILE (else by its extension)",
                      "what each radio held, from its read before the write");
    add_transfer_options(*c, args->transfer, true);
    c->add_flag("--all", args->all,
                "write the factory part too, as the factory editor's Write All Data does (refused for a file whose "
                "factory part is all zeros)");
    add_write_settings(*c, args->settings, true);
    add_job_option(*c, args->job);
    c->add_flag("--force", args->force,
                "write a file of the backups into a radio whose serial number is not the one it was read from");
    c->add_flag("--no-backup", args->no_backup,
                "write without reading the radio first (a CSV without --base and --dry-run still read it): "
                "faster, but what the radio held is lost");
    c->callback([&run, args, c] {
        args->transfer.ports_given = c->count("--port") > 0;
        run = [args](command_context& context) { return write_command(context, *args); };
    });
}

}  // namespace cli
