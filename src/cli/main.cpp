// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// rz35xc, the command-line radio programmer: the options every command
// shares, then the chosen command.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli.h"
#include "usage.h"
#include "files/escape_text.h"
#include "host/job_log.h"
#include "host/files.h"
#include "host/serial_trace.h"

namespace {

// A full disk or a closed pipe behind standard output is an error like any
// other file's, not a silent exit 0.
int with_output_checked(int status)
{
    // cout is flushed before stdout is tested: by default it writes through to stdout's buffer, so
    // a failure on its last bytes shows only after both flushes, in this order.
    std::cout.flush();
    const bool cout_failed = !std::cout.good();
    // ferror is asked as well as fflush, because a write that failed earlier may have left nothing
    // to flush; the stream's error mark stays set and still tells of it.
    const bool stdout_failed = std::fflush(stdout) != 0 || std::ferror(stdout);
    if (!cout_failed && !stdout_failed) return status;
    cli::report_error("standard output", "write error");
    // The larger status wins, so a command that already failed with a higher one keeps it.
    return std::max(status, static_cast<int>(cli::status_file));
}

}  // namespace

int main(int argc, char** argv)
{
    CLI::App app{"rz35xc: reads, writes, verifies, shows, compares and converts the channel data of the RZ-350 "
                 "and RZ-351 handheld transceivers, for scripts, shops and fleets.",
                 "rz35xc"};
    // Exactly one command has to be given. The calls of get_subcommands().front() after a
    // successful parse rely on it.
    app.require_subcommand(1);
    // Lets the shared options stand after the command's name too. A subcommand copies this setting
    // when it is created, so it must come before the commands are added.
    app.fallthrough();
    app.set_version_flag("--version", std::string("rz35xc ") + version_text);
    app.footer(std::string(cli::help_footer) + "\nRun 'rz35xc COMMAND --help' for the options of a command.");
    cli::command_context context;
    // The options below store straight into this object while parsing, so it has to live as long
    // as app does.
    cli::common_options& o = context.options;
    // Skips the program's name. With argc 3 this copies argv[1] and argv[2]; with argc 0 both ends
    // are argv and the list is empty, where a plain argv + 1 would start past the end.
    o.command_line.assign(argv + std::min(argc, 1), argv + argc);
    // The check runs before the function that stores the value, so the lambda sees only 350 or 351
    // and its else branch means 351. The option is kept to ask later whether it was given.
    CLI::Option* model = app.add_option_function<int>(
                   "--model", [&o](const int& number) { o.model = number == 350 ? radio_model::rz350 : radio_model::rz351; },
                   "the model of a channel data file, a CSV or a read, which do not name it (a YAML radio names "
                   "its own): 350 or 351 (default: 350 for a file named *.350, else 351)")
        ->check(CLI::IsMember({350, 351}))
        ->option_text("350|351");
    app.add_option("--com1", o.com1,
                   "the device behind COM1 (else RZ35X_COM1, else the first USB serial adapter, else /dev/ttyS0)")
        ->option_text("PATH");
    app.add_option("--com2", o.com2,
                   "the device behind COM2 (else RZ35X_COM2, else the second USB serial adapter, else /dev/ttyS1)")
        ->option_text("PATH");
    app.add_option("--trace", o.trace,
                   "append every event of the serial lines to FILE, for a bug report (else RZ35X_TRACE)")
        ->option_text("FILE");
    app.add_flag("-q,--quiet", o.quiet, "print only errors (no progress, no summary)");
    app.add_flag("--json", o.json,
                 "print one JSON object a line on standard output in place of the summaries and of the lists of "
                 "ports and backups (the fields are in the manual)");
    app.add_option("--log", o.log,
                   "append each radio's summary line (its JSON object with --json) to FILE, a job log")
        ->option_text("FILE");

    // Stays empty until parsing: the callback of the chosen command fills it, as in
    // add_ports_command. Parsing thus only selects the work, which starts at run(context) once the
    // logs are open.
    cli::command_run run;
    cli::add_ports_command(app, run);
    cli::add_read_command(app, run);
    cli::add_write_command(app, run);
    cli::add_verify_command(app, run);
    cli::add_show_command(app, run);
    cli::add_diff_command(app, run);
    cli::add_dump_command(app, run);
    cli::add_backups_command(app, run);
    cli::add_convert_command(app, run);
    cli::add_clone_command(app, run);
    cli::add_check_command(app, run);
    cli::add_station_command(app, run);
    cli::add_report_command(app, run);

    try {
        // CLI11 throws for help and version requests as well, with types derived from ParseError.
        // Their handlers must stand before the general one, or --help would end as a usage error.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return with_output_checked(app.exit(e));
    } catch (const CLI::CallForAllHelp& e) {
        return with_output_checked(app.exit(e));
    } catch (const CLI::CallForVersion& e) {
        return with_output_checked(app.exit(e));
    } catch (const CLI::ParseError& e) {
        const std::vector<CLI::App*> chosen = app.get_subcommands();
        // The text starts inside a quotation that the message below opens with "Run '", and closes
        // it itself. An error after "read" gives: Run 'rz35xc read --help' for its options.
        const std::string help = chosen.empty() ? "rz35xc --help' for the commands and their options."
                                                : "rz35xc " + chosen.front()->get_name() + " --help' for its options.";
        std::fprintf(stderr, "rz35xc: %s\nRun '%s\n", escape_text(cli::usage_error_text(app, e)).c_str(),
                     help.c_str());
        return cli::status_usage;
    }
    // The stored model alone does not show whether the user chose it; the count does.
    o.model_given = model->count() > 0;
    // Only a command that talks to a radio has anything to trace (those
    // are the ones with a line speed): the others never touch the file.
    host::serial_trace trace;
    const bool uses_port = app.get_subcommands().front()->get_option_no_throw("--speed") != nullptr;
    // Opened before any radio is touched: a log that cannot be written
    // from the start is said before anything is done.
    host::job_log job_log;
    if (o.log && uses_port) {
        if (const int error = job_log.open(*o.log)) {
            cli::report_error(*o.log, std::string("cannot write the job log: ") + host::append_open_error_text(error));
            return cli::status_file;
        }
        // Set only after a successful open, so a non-null pointer means a log that can be written
        // to. The trace below follows the same rule.
        o.job_log = &job_log;
    }
    if (const auto path = host::serial_trace_path(o.trace); path && uses_port) {
        if (const int error = trace.open(*path)) {
            cli::report_error(*path, std::string("cannot write the trace: ") + host::append_open_error_text(error));
            return cli::status_file;
        }
        o.trace_log = &trace;
    }
    const int status = run(context);
    // Both pointers lead to locals that are destroyed before context is, and the trace is about to
    // be finished, so nothing may reach them through the options any more.
    o.trace_log = nullptr;
    o.job_log = nullptr;
    // A trace that went wrong is only warned of: the exit status remains the command's own.
    if (const auto warning = trace.finish()) cli::report_error("warning: " + trace.path(), *warning);
    return with_output_checked(status);
}
