// rz35xc verify: reads the radio and compares it with a file; changes nothing.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "cli/cli.h"
#include "cli/transfer.h"
#include "host/stop_signals.h"

namespace cli {

namespace {

struct verify_args {
    transfer_options transfer;
    std::string file;
    bool all = false;
    file_args files;
};
verify_args args;

int verify_command()
{
    if (!input_leaves_enter(args.file, args.transfer.wait)) return status_usage;
    const std::optional<radio_file> file = load_radio(args.file, args.files);
    if (!file) return status_file;
    apply_model(file->radio);
    const image_buffer& image = file->image;
    host::install_stop_signals();
    if (!wait_for_start(args.transfer)) return stop_status();
    std::vector<port_job> jobs(1);
    jobs[0].port = args.transfer.ports.front();
    jobs[0].kind = job_kind::read;
    const int status = run_jobs(jobs, args.transfer.bps);
    if (const int stopped = stop_status()) return stopped;
    if (status != status_ok) return status;
    const write_part part = args.all ? write_part::all : write_part::user;
    const std::vector<std::string> found = differences(image, with_part_from(image, jobs[0].image, part));
    for (const std::string& d : found) std::printf("%s\n", d.c_str());
    if (!found.empty()) {
        jobs[0].note = "differs from " + args.file;
        print_summary(jobs);
        return status_differences;
    }
    jobs[0].note = "same as " + args.file;
    print_summary(jobs);
    return status_ok;
}

}  // namespace

void add_verify_command(CLI::App& app, command_run& run)
{
    CLI::App* c = add_command(
        app, "verify", "read the radio and compare it with a radio's file",
        "Reads the radio and compares it with FILE, field by field, in the part a write writes (the "
        "factory part too with --all); changes nothing in the radio or the file. Prints the differences "
                  "as diff does (FILE first, the radio second); exit status 1 when there are any.");
    c->add_option("FILE", args.file, "the channel data file, YAML radio or CSV to compare with ('-' standard input)")
        ->required();
    add_format_option(*c, "--from", args.files.format, "the format of FILE (else by its extension)");
    add_base_option(*c, args.files.base);
    c->add_flag("--all", args.all, "compare the factory part too");
    add_transfer_options(*c, args.transfer, false);
    c->callback([&run] { run = verify_command; });
}

}  // namespace cli
