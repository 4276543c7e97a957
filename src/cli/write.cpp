// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// rz35xc write: a radio's file into one radio or several at once, a plan
// per port, the dry run, and the shop's clone loop (--repeat).
#include <CLI/CLI.hpp>

#include <memory>

#include <map>

#include "cli.h"
#include "records.h"
#include "radio_files.h"
#include "backups/backups.h"
#include "plan_check.h"
#include "transfer.h"
#include "write_loop.h"
#include "host/files.h"
#include "host/stop_signals.h"
#include "link/wire_protocol.h"

namespace cli {

namespace {

// add_write_settings binds its flags straight into settings; transfer, all, no_backup and force
// are bound on their own and copied over by write_command.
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

// Loads and checks every plan before the first port is opened, so a bad file for one port stops
// the run for all of them while no radio has been touched. The jobs then go to write_once or, with
// --repeat, to write_loop.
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
    // A copy, since args is const. It has to be complete before the plans are loaded, as the check
    // of the factory part reads w.part.
    write_settings w = args.settings;
    if (args.all) w.part = write_part::all;
    w.transfer = args.transfer;
    w.backup = !args.no_backup;
    w.force = args.force;
    std::optional<std::vector<port_job>> jobs = jobs_for_ports(options, ports);
    if (!jobs) return status_usage;
    // The clone loop asks for Enter before each attempt, so it needs standard input just as --wait
    // does; a plan read from '-' would compete with it.
    const bool reads_enter = w.repeat || args.transfer.wait;
    // Holds each distinct path once. Pointers to its values are handed to the writing below, which
    // works because a std::map does not move its elements when others are added.
    std::map<std::string, plan> loaded;
    // A plan that is a backup names the radio it came from.
    const std::string dir = backup_dir();
    // With no backup directory the list is empty, so no plan is recognised as a backup and the
    // check of the radio's serial number does not apply.
    const std::vector<backup_entry> backups = dir.empty() ? std::vector<backup_entry>{} : list_backups(dir);
    for (const std::string& f : files) {
        if (loaded.count(f)) continue;
        if (!input_leaves_enter(f, reads_enter)) return status_usage;
        std::optional<plan> p = load_plan(context, f, args.files);
        if (!p) return status_file;
        // A plan that lands on the radio is let through here because its final image is known only
        // after the read; prepare_write makes the same test on that image.
        if (w.part == write_part::all && factory_part_zero(p->file.image) && !p->lands_on_radio) {
            report_error(f, "the factory part is all zeros (read from a radio that sends none); not written with --all");
            return status_file;
        }
        // The plan check, before anything is written.
        warn_of_plan(options, f, p->file.radio);
        // Compares files, not the spelling of their paths. A backup without a serial number is
        // marked "unknown", which later leads to a warning instead of a refusal.
        for (const backup_entry& e : backups)
            if (host::same_file(f, e.path)) p->backup_of_radio = serial_text(e.info.radio_serial);
        loaded.emplace(f, std::move(*p));
    }
    std::vector<const plan*> plans;
    for (size_t i = 0; i < jobs->size(); ++i) {
        // plans[i], files[i] and jobs[i] belong to the same port, and write_once relies on that.
        // Ports that share a file point to the same plan.
        plans.push_back(&loaded.at(files[i]));
        (*jobs)[i].given = (*planned)[i].given;
        (*jobs)[i].label = (*planned)[i].label;
        (*jobs)[i].file = files[i];
        (*jobs)[i].sha256 = sha256_hex(plans.back()->bytes);
        (*jobs)[i].model = plans.back()->file.radio.model;
    }
    host::install_stop_signals();
    // The loop does its own waiting and looks at the stop signals itself, so it returns before the
    // single wait below.
    if (w.repeat) return write_loop(options, *jobs, plans, w, "write");
    // Without Enter nothing is written; the status is the signal's, or 0 when the input just
    // ended.
    if (!wait_for_start(args.transfer)) return stop_status();
    const int status = write_once(options, *jobs, plans, w, "write");
    // A stop by signal outranks the worst status of the ports, which were already reported inside
    // write_once.
    if (const int stopped = stop_status()) return stopped;
    return status;
}

}  // namespace

void add_write_command(CLI::App& app, command_run& run)
{
    // Shared by the parser's bindings and the stored run, so the values outlive this function.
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
    // Has to follow add_transfer_options: it looks up --wait on the command to exclude it from
    // --repeat, and CLI11 throws when an option asked for is not there.
    add_write_settings(*c, args->settings, true);
    add_job_option(*c, args->job);
    c->add_flag("--force", args->force,
                "write a file of the backups into a radio whose serial number is not the one it was read from");
    c->add_flag("--no-backup", args->no_backup,
                "write without reading the radio first (a CSV without --base and --dry-run still read it): "
                "faster, but what the radio held is lost");
    // Runs while the command line is parsed and only stores the work; args is captured by value
    // again so that run holds its own share of it.
    c->callback([&run, args, c] {
        args->transfer.ports_given = c->count("--port") > 0;
        run = [args](command_context& context) { return write_command(context, *args); };
    });
}

}  // namespace cli
