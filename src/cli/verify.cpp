// rz35xc verify: reads the radio and compares it with a file; changes nothing.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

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

int verify_command(command_context& context, const verify_args& args)
{
    if (!input_leaves_enter(args.file, args.transfer.wait)) return status_usage;
    const std::optional<radio_file> file = load_radio(context, args.file, args.files);
    if (!file) return status_file;
    const image_buffer& image = file->image;
    port_job job;
    if (const int status = read_one_radio(context.options, args.transfer, job)) return status;
    const write_part part = args.all ? write_part::all : write_part::user;
    const std::vector<std::string> found = differences(image, with_part_from(image, job.image, part), file->radio.model);
    for (const std::string& d : found) std::printf("%s\n", d.c_str());
    job.note = found.empty() ? "same as " : "differs from ";
    job.note += args.file;
    print_summary(context.options, {job});
    return found.empty() ? status_ok : status_differences;
}

}  // namespace

void add_verify_command(CLI::App& app, command_run& run)
{
    const auto args = std::make_shared<verify_args>();
    CLI::App* c = add_command(
        app, "verify", "read the radio and compare it with a radio's file",
        "Reads the radio and compares it with FILE, field by field, in the part a write writes (the "
        "factory part too with --all); changes nothing in the radio or the file. Prints the differences "
        "as diff does (FILE first, the radio second); exit status 1 when there are any.",
        takes_port::yes);
    c->add_option("FILE", args->file, "the channel data file, YAML radio or CSV to compare with ('-' standard input)")
        ->required();
    add_input_options(*c, args->files, "the format of FILE (else by its extension)");
    c->add_flag("--all", args->all, "compare the factory part too");
    add_transfer_options(*c, args->transfer, false);
    c->callback([&run, args] {
        run = [args](command_context& context) { return verify_command(context, *args); };
    });
}

}  // namespace cli
