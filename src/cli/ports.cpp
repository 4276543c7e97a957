// rz35xc ports: where a radio cable can be.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "cli.h"
#include "host/files.h"
#include "port_names.h"
#include "transfer.h"
#include "host/serial_ports.h"
#include "host/stop_signals.h"

namespace cli {

namespace {

const char* use_text(host::port_use use)
{
    switch (use) {
    case host::port_use::free: return "free";
    case host::port_use::held: return "held by another program";
    case host::port_use::unknown: return "not open to this user";
    }
    return "";
}

struct ports_args {
    bool probe = false;
    transfer_options transfer;
    bool ports_given = false;
};

// The USB adapters and the ports named, each device once.
std::vector<port_job> probe_jobs(const common_options& options, const ports_args& args)
{
    std::vector<std::string> ports;
    for (const host::serial_port_entry& a : host::list_usb_adapters()) ports.push_back(a.path);
    if (args.ports_given) ports.insert(ports.end(), args.transfer.ports.begin(), args.transfer.ports.end());
    std::vector<port_job> jobs;
    std::vector<std::string> devices;
    for (const std::string& port : ports) {
        const std::string device = host::device_of(port_device(options, port));
        if (std::find(devices.begin(), devices.end(), device) != devices.end()) continue;
        devices.push_back(device);
        port_job job;
        job.port = port;
        job.kind = job_kind::probe;
        jobs.push_back(std::move(job));
    }
    return jobs;
}

int probe_command(const common_options& options, const ports_args& args)
{
    host::install_stop_signals();
    if (!wait_for_start(args.transfer)) return stop_status();
    std::vector<port_job> jobs = probe_jobs(options, args);
    if (jobs.empty()) {
        report_error("ports --probe", "no USB serial adapter found and no -p given");
        return status_radio;
    }
    run_jobs(options, jobs, args.transfer.bps);
    if (const int stopped = stop_status()) return stopped;
    bool found = false;
    for (const port_job& job : jobs) {
        if (job.status != status_ok) continue;
        found = true;
        if (job.name == job.port) std::printf("%s: a radio answered\n", job.port.c_str());
        else std::printf("%s (%s): a radio answered\n", job.port.c_str(), job.name.c_str());
    }
    std::fflush(stdout);
    return found ? status_ok : status_radio;
}

int ports_command(const common_options& options, const ports_args& args)
{
    std::vector<std::string> paths, devices;
    const std::vector<host::serial_port_entry> adapters = host::list_usb_adapters();
    for (const host::serial_port_entry& a : adapters) {
        paths.push_back(a.path);
        devices.push_back(a.device);
    }
    const std::vector<std::string> names = port_names(paths, devices, adapters);
    if (args.probe) return probe_command(options, args);
    if (args.ports_given) {
        report_error("--port", "names a port to probe: give --probe too");
        return status_usage;
    }
    const std::vector<host::serial_port_entry> ports = host::list_serial_ports();
    const std::string com[] = {port_device(options, "COM1"), port_device(options, "COM2")};
    if (ports.empty() && !options.quiet) std::fputs("no serial ports found\n", stderr);
    for (const host::serial_port_entry& p : ports) {
        std::printf("%s\n", p.path.c_str());
        if (p.device != p.path) std::printf("    device: %s\n", p.device.c_str());
        if (p.usb) {
            std::printf("    vendor: %s\n", p.vendor.c_str());
            std::printf("    model: %s\n", p.model.c_str());
            std::printf("    serial number: %s\n", p.serial_number.c_str());
        } else {
            std::printf("    built-in\n");
        }
        std::printf("    %s\n", use_text(p.use));
        for (int n = 0; n < 2; ++n)
            if (host::same_file(com[n], p.path) || host::same_file(com[n], p.device))
                std::printf("    COM%d\n", n + 1);
        for (size_t i = 0; i < paths.size(); ++i)
            if (p.usb && paths[i] == p.path) std::printf("    name: %s\n", names[i].c_str());
    }
    return status_ok;
}

}  // namespace

void add_ports_command(CLI::App& app, command_run& run)
{
    const auto args = std::make_shared<ports_args>();
    CLI::App* c = add_command(
        app, "ports", "list the serial ports a radio cable can be on, or find the radios on them",
        "Lists the serial ports a radio cable can be on: USB adapters by their /dev/serial/by-id names "
        "(RZ35X_SERIAL_BY_ID names another directory) with the device, vendor, model and serial number, "
        "then the built-in ports that have a UART, each marked free or held by another program (found out by "
        "opening the port for a moment), an adapter's name in progress bars and summaries (its serial number "
        "where no other adapter has it, else its /dev/serial/by-path name, else its device; -p takes it too), "
        "and COM1 or COM2 where it is the device they stand for. With --probe, "
        "sends the wake-up to every USB serial adapter and every port given with -p (a built-in port only when "
        "named), all at once, and prints the ports where a radio answered with its identification; each session "
        "ends as a write of no blocks does, so the radios are left as they were. A radio answers only when it "
        "is switched on, its cable plugged in, and it is in its programming state, as for a read. Exit status 0 "
        "when a radio answered, 4 when none did.",
        takes_port::yes);
    c->add_flag("--probe", args->probe, "find the radios: the wake-up to every USB adapter and every -p port");
    c->add_option("-p,--port", args->transfer.ports,
                  "with --probe: a port to probe besides the USB adapters (a built-in port only so); give it several "
                  "times for several")
        ->option_text("PORT");
    c->add_option("-s,--speed", args->transfer.bps, "with --probe: the line's speed in bps: 9600 (default) or 2400")
        ->check(CLI::IsMember({9600, 2400}))
        ->option_text("9600|2400");
    c->callback([&run, args, c] {
        args->ports_given = c->count("--port") > 0;
        run = [args](command_context& context) { return ports_command(context.options, *args); };
    });
}

}  // namespace cli
