// rz35xc verify: reads the radio and compares it with a file; changes nothing.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "cli.h"
#include "transfer.h"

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
    bool channels_only = false;
    const std::optional<radio_file> file = load_radio(args.file, args.files, &channels_only);
    if (!file) return status_file;
    if (channels_only && !options.quiet)
        report_error(args.file, "a CSV without --base holds the memory channels only; only they are compared");
    const image_buffer& image = file->image;
    port_job job;
    if (const int status = read_one_radio(args.transfer, job)) return status;
    const write_part part = args.all ? write_part::all : write_part::user;
    const image_buffer radio = with_part_from(image, job.image, part);
    const std::vector<std::string> found =
        differences(image, channels_only ? memory_channels_only(radio, image) : radio, file->radio.model);
    for (const std::string& d : found) std::printf("%s\n", d.c_str());
    job.note = found.empty() ? "same as " : "differs from ";
    job.note += args.file;
    print_summary({job});
    return found.empty() ? status_ok : status_differences;
}

}  // namespace

void add_verify_command(CLI::App& app, command_run& run)
{
    CLI::App* c = add_command(
        app, "verify", "read the radio and compare it with a radio's file",
        "Reads the radio and compares it with FILE, field by field, in the part a write writes (the "
        "factory part too with --all); changes nothing in the radio or the file. Prints the differences "
        "as diff does (FILE first, the radio second); exit status 1 when there are any. A CSV without --base "
        "is compared by its 40 memory channels only.");
    c->add_option("FILE", args.file, "the channel data file, YAML radio or CSV to compare with ('-' standard input)")
        ->required();
    add_input_options(*c, args.files, "the format of FILE (else by its extension)");
    c->add_flag("--all", args.all, "compare the factory part too");
    add_transfer_options(*c, args.transfer, false);
    c->callback([&run] { run = verify_command; });
}

}  // namespace cli
