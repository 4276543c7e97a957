// rz35xc write: a channel data file into one radio or several at once, and
// the shop's clone loop (--repeat).
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>

#include "cli.h"
#include "transfer.h"
#include "host/files.h"
#include "host/stop_signals.h"
#include "link/wire_protocol.h"

namespace cli {

namespace {

struct write_args {
    transfer_options transfer;
    std::string file;
    bool all = false;
    bool verify = false;
    bool repeat = false;
    file_args files;
};
write_args args;

std::vector<port_job> jobs_for(const image_buffer& image, radio_model model)
{
    std::vector<port_job> jobs;
    for (const std::string& port : args.transfer.ports) {
        port_job job;
        job.port = port;
        job.kind = job_kind::write;
        job.part = args.all ? write_part::all : write_part::user;
        job.verify = args.verify;
        job.image = image;
        job.model = model;
        jobs.push_back(std::move(job));
    }
    return jobs;
}

int write_once(std::vector<port_job>& jobs)
{
    const int status = run_jobs(jobs, args.transfer.bps);
    for (const port_job& job : jobs)
        for (const std::string& d : job.differences) std::printf("%s: %s\n", job.port.c_str(), d.c_str());
    print_summary(jobs);
    return status;
}

// Wait for Enter, write, report, again, until the end of input or "q".
int clone_loop(const image_buffer& image, radio_model model)
{
    int attempts = 0, radios = 0, succeeded = 0, worst = status_ok;
    std::vector<std::string> failed;
    while (!stop_status()) {
        const std::string prompt = "Attempt " + std::to_string(attempts + 1) +
                                   ": connect the radio, switch it on and press Enter (q or Ctrl-D ends): ";
        if (!wait_for_enter(prompt)) break;
        ++attempts;
        std::vector<port_job> jobs = jobs_for(image, model);
        worst = std::max(worst, write_once(jobs));
        for (const port_job& job : jobs) {
            ++radios;
            if (job.status == status_ok) ++succeeded;
            else failed.push_back("attempt " + std::to_string(attempts) + " on " + job.port + " (" + job.failure + ")");
        }
        if (!options.quiet)
            std::fprintf(stderr, "%d programmed, %zu failed so far\n", succeeded, failed.size());
    }
    if (const int stopped = stop_status()) return stopped;
    if (!options.quiet) {
        std::printf("%d of %d radios programmed\n", succeeded, radios);
        for (const std::string& f : failed) std::printf("failed: %s\n", f.c_str());
    }
    return worst;
}

// A file read from a radio that sends no factory blocks holds zeros there;
// writing those with --all would wipe the radio's alignment.
bool factory_part_zero(const image_buffer& image)
{
    for (const wire_block& b : wire_blocks) {
        if (!b.factory) continue;
        const auto first = image.begin() + b.offset;
        if (std::any_of(first, first + b.length * b.count, [](uint8_t byte) { return byte != 0; })) return false;
    }
    return true;
}

// Two -p for one device would write it once and then find it busy.
bool ports_distinct()
{
    const std::vector<std::string>& ports = args.transfer.ports;
    for (size_t i = 0; i < ports.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (host::same_file(port_device(ports[i]), port_device(ports[j]))) {
                std::string what = ports[j];
                if (ports[i] != ports[j]) what.append(" and ").append(ports[i]);
                report_error(what, "the same port given twice");
                return false;
            }
    return true;
}

int write_command()
{
    if (!ports_distinct()) return status_usage;
    if (!input_leaves_enter(args.file, args.repeat || args.transfer.wait)) return status_usage;
    const std::optional<radio_file> file = load_radio(args.file, args.files);
    if (!file) return status_file;
    const image_buffer& image = file->image;
    if (args.all && factory_part_zero(image)) {
        report_error(args.file,
                     "the factory part is all zeros (read from a radio that sends none); not written with --all");
        return status_file;
    }
    host::install_stop_signals();
    if (args.repeat) return clone_loop(image, file->radio.model);
    if (!wait_for_start(args.transfer)) return stop_status();
    std::vector<port_job> jobs = jobs_for(image, file->radio.model);
    const int status = write_once(jobs);
    if (const int stopped = stop_status()) return stopped;
    return status;
}

}  // namespace

void add_write_command(CLI::App& app, command_run& run)
{
    CLI::App* c = add_command(
        app, "write", "write a radio's file into one radio or several at once",
        "Writes FILE into the radio: the option data, the 42 channels and the dialer memories (and the "
        "factory part with --all). The radio must be on and connected; the write starts at once (--wait "
        "waits for Enter first). Several -p write several radios at the same time; a summary line per "
        "port (port, outcome, time) follows, and the exit status is the worst outcome. A CSV brings the "
        "channels; the rest comes from --base (else the editor's start-up data).");
    c->add_option("FILE", args.file, "the channel data file, YAML radio or CSV to write ('-' standard input)")
        ->required();
    add_input_options(*c, args.files, "the format of FILE (else by its extension)");
    add_transfer_options(*c, args.transfer, true);
    c->add_flag("--all", args.all,
                "write the factory part too, as the factory editor's Write All Data does (refused for a file whose "
                "factory part is all zeros)");
    c->add_flag("--verify", args.verify,
                "read every radio back afterwards and compare the part that was written (exit status 1 when it "
                "differs)");
    // The clone loop waits for Enter before every radio already.
    c->add_flag("--repeat", args.repeat,
                "the clone loop: wait for Enter, write (and verify), report, and again, until Ctrl-D or q; at the "
                "end how many radios succeeded and which attempts failed")
        ->excludes(c->get_option("--wait"));
    c->callback([&run] { run = write_command; });
}

}  // namespace cli
