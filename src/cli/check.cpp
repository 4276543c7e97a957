// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// rz35xc check: the plan check of radios' files, before they are written.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "cli.h"
#include "radio_files.h"
#include "plan_check.h"

namespace cli {

namespace {

// The formats hold for every file of the run, not for one of them.
struct check_args {
    std::vector<std::string> files;
    file_args formats;
};

// Checks every file even after one has failed, and returns the worst status met. Problems with one
// file never hide the warnings of the next.
int check_command(command_context& context, const check_args& args)
{
    int worst = status_ok;
    for (const std::string& path : args.files) {
        // The context is passed along because it remembers across files whether standard input is
        // used up and which base radio was read.
        const std::optional<radio_file> file = load_radio(context, path, args.formats);
        if (!file) {
            // The highest status this command gives, so a plain assignment is enough. A bad file
            // followed by one with warnings stays at 3, since max(3, 1) is 3.
            worst = status_file;
            continue;
        }
        const std::string name = path == "-" ? standard_input_name : path;
        const std::vector<plan_warning> warnings = plan_warnings(file->radio);
        for (const plan_warning& w : warnings) print_line(stdout, name + ": " + warning_text(w));
        if (warnings.empty() && !context.options.quiet) print_line(stdout, name + ": no warnings");
        // The braces turn the enumerator into an int, as std::max needs both arguments of one
        // type.
        if (!warnings.empty()) worst = std::max(worst, int{status_differences});
    }
    // Pushes out the buffered findings before the status is handed back.
    std::fflush(stdout);
    return worst;
}

}  // namespace

void add_check_command(CLI::App& app, command_run& run)
{
    const auto args = std::make_shared<check_args>();
    CLI::App* c = add_command(
        app, "check", "check radios' files for mistakes before they are written",
        "Reads each FILE as write would and reports what is wrong with it: its errors (what the readers "
        "refuse, on standard error, as every command gives them) and its warnings, one a line on standard "
        "output as 'FILE: channel 05: REASON': two memory channels alike in frequencies, tones and squelch; a "
        "priority scan whose channel is blank; a transmit frequency outside the permitted range, or more than "
        "10 MHz from the receive one; a tone decoder with no tone encoder; every memory channel in use skipped "
        "by the scan. write runs the same check first: errors refuse the write, warnings go to standard error "
        "(not with --quiet). Exit status 0 when clean, 1 when there are warnings, 3 when a file has errors.",
        takes_port::no);
    c->add_option("FILE", args->files, "the channel data files, YAML radios or CSVs to check ('-' standard input)")
        ->required();
    add_input_options(*c, args->formats, "the format of the files (else by their extensions)");
    // Runs during parsing and only sets run; args is captured by value so that the parsed files
    // outlive this function.
    c->callback([&run, args] {
        run = [args](command_context& context) { return check_command(context, *args); };
    });
}

}  // namespace cli
