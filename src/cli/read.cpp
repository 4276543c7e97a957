// rz35xc read: the radio's memory into a channel data file.
#include <CLI/CLI.hpp>

#include "cli.h"
#include "host/paths.h"
#include "transfer.h"
#include "host/files.h"

namespace cli {

namespace {

struct read_args {
    transfer_options transfer;
    std::string output;
    std::string format;
};
read_args args;

// What would make the save fail whatever the radio sends, found before the
// radio is read; empty when there is nothing.
std::string unusable_output(const std::string& path)
{
    if (path == "-") return "";
    if (host::type_of(host::dir_part(path)) != host::file_type::directory) return "no such directory";
    return save_check(path).reason;
}

int read_command()
{
    if (const std::string reason = unusable_output(args.output); !reason.empty()) {
        report_error(args.output, reason);
        return status_file;
    }
    port_job job;
    if (const int status = read_one_radio(args.transfer, job)) return status;
    // Only a whole read is saved: a failed one leaves no file behind.
    if (!save_radio(args.output, args.format, radio_of_read(job.image))) return status_file;
    // Standard output holds the file then.
    if (args.output != "-") print_summary({job});
    return status_ok;
}

}  // namespace

void add_read_command(CLI::App& app, command_run& run)
{
    CLI::App* c = add_command(
        app, "read", "read the radio into a file",
        "Reads the radio's memory into a channel data file (or, by OUT's extension or --to, a YAML radio or a "
        "CSV channel list). The radio must be on and connected; the read "
        "starts at once (--wait waits for Enter first). Blocks the radio does not send (the factory part "
        "of most radios) are zeros in the file. OUT is written only when the read succeeds, and never "
        "half-written.");
    c->add_option("-o,--output", args.output,
                  "the file to write: .350/.351 channel data (also any other name), .yaml/.yml, .csv; '-' "
                  "standard output")
        ->required()
        ->check(CLI::Validator(
            [](const std::string& s) { return s.empty() ? std::string("an empty file name") : std::string(); }, ""))
        ->option_text("OUT");
    add_format_option(*c, "--to", args.format, "the format of OUT (else by its extension)");
    add_transfer_options(*c, args.transfer, false);
    c->callback([&run] { run = read_command; });
}

}  // namespace cli
