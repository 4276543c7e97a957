// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// rz35xc ports: where a radio cable can be.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "cli.h"
#include "records.h"
#include "host/files.h"
#include "host/serial_ports.h"
#include "host/stop_signals.h"
#include "port_names.h"
#include "probe_notes.h"
#include "transfer.h"

namespace cli {

namespace {

const char* use_text(host::port_use use)
{
    switch (use) {
    case host::port_use::free: return "free";
    case host::port_use::held: return "held by another program";
    case host::port_use::unknown: return "not open to this user";
    }
    // Reached only by a value outside the three above. The switch has no default, so a compiler
    // can point out an enumerator added later.
    return "";
}

// Filled by the parser and read when the command runs, which is after add_ports_command has
// returned. ports_given tells whether -p was on the command line; transfer.ports is used only
// then.
struct ports_args {
    bool probe = false;
    transfer_options transfer;
    bool ports_given = false;
};

// The USB adapters and the ports named, each device once.
std::vector<std::string> probed_ports(const common_options& options, const ports_args& args)
{
    // Adapters come first, so a -p that leads to an adapter already listed is dropped and the
    // adapter's own path stays.
    std::vector<std::string> ports;
    for (const host::serial_port_entry& a : host::list_usb_adapters()) ports.push_back(a.path);
    if (args.ports_given) ports.insert(ports.end(), args.transfer.ports.begin(), args.transfer.ports.end());
    std::vector<std::string> distinct, devices;
    for (const std::string& port : ports) {
        // Compared by the device reached, not by the text: COM1 and a by-id path may be one
        // device, and it must not be probed twice. The port is returned as it was written; the
        // device serves only for the comparison.
        const std::string device = host::device_of(port_device(options, port));
        if (std::find(devices.begin(), devices.end(), device) != devices.end()) continue;
        devices.push_back(device);
        distinct.push_back(port);
    }
    return distinct;
}

int probe_command(const common_options& options, const ports_args& args)
{
    // Installed before the wait and the probe, since stop_status is asked after both.
    host::install_stop_signals();
    if (!wait_for_start(args.transfer)) return stop_status();
    // Listed only after the wait, so an adapter plugged in meanwhile is probed too.
    const std::vector<std::string> ports = probed_ports(options, args);
    if (ports.empty()) {
        report_error("ports --probe", "no USB serial adapter found and no -p given");
        return status_radio;
    }
    std::optional<std::vector<port_job>> jobs = jobs_for_ports(options, ports);
    if (!jobs) return status_usage;
    run_step(options, *jobs, args.transfer.bps, job_step::probe);
    // A stopped probe prints none of its results, not even for ports that had already answered.
    if (const int stopped = stop_status()) return stopped;
    // Only the ports that answered are printed here; the failed ones follow together in
    // report_failures, after the loop.
    for (port_job& job : *jobs) {
        if (job.failed()) continue;
        json_line json;
        json.add("port", job.port).add("name", job.name).add("device", job.device).add("outcome", job.note);
        // The name is put in brackets only where it adds something: a port given as /dev/ttyUSB0
        // and named A50285BI prints as "/dev/ttyUSB0 (A50285BI): a radio answered; ...".
        const std::string text = (job.name == job.port ? job.port : job.port + " (" + job.name + ")") +
                                 ": a radio answered; " + power_cycle_text;
        emit(options, text, json, record::listing);
    }
    // One answer is enough: with three ports probed and one radio found the status is status_ok,
    // though the other two are still reported as failures.
    const bool found = std::any_of(jobs->begin(), jobs->end(), [](const port_job& j) { return !j.failed(); });
    report_failures(*jobs);
    return found ? status_ok : status_radio;
}

int ports_command(const common_options& options, const ports_args& args)
{
    if (args.probe) return probe_command(options, args);
    // Without --probe a -p would have no effect on the list, so it is refused rather than ignored.
    if (args.ports_given) {
        report_error("--port", "names a port to probe: give --probe too");
        return status_usage;
    }
    // All adapters are named together, because whether a serial number can serve as a name depends
    // on the others having a different one.
    const std::vector<host::serial_port_entry> adapters = host::list_usb_adapters();
    const std::vector<std::string> names = adapter_names(adapters);
    // Finds the name by path, as the ports come from a separate listing. A built-in port, or an
    // adapter missing from the first listing, gets an empty name.
    auto name_of = [&](const host::serial_port_entry& p) {
        for (size_t i = 0; i < adapters.size(); ++i)
            if (p.usb && adapters[i].path == p.path) return names[i];
        return std::string();
    };
    const std::vector<host::serial_port_entry> ports = host::list_serial_ports();
    // Resolved once for the whole list; the loop below compares every port with both.
    const std::string com[] = {port_device(options, "COM1"), port_device(options, "COM2")};
    // An empty list is no error: the note goes to standard error and the status stays status_ok.
    // With --json the output is simply empty.
    if (ports.empty() && !options.quiet && !options.json) std::fputs("no serial ports found\n", stderr);
    for (const host::serial_port_entry& p : ports) {
        // A list, because COM1 and COM2 may be set to the same device, and the port is then marked
        // with both. Either the path or the device may match, as a COM port can be given as a
        // link.
        std::vector<std::string> coms;
        for (int n = 0; n < 2; ++n)
            if (host::same_file(com[n], p.path) || host::same_file(com[n], p.device))
                coms.push_back("COM" + std::to_string(n + 1));
        // held_by is in every object, while held_by_pid comes only with a known holder and vendor,
        // model and serial only with a USB adapter. A reader of the output has to expect those to
        // be absent.
        if (options.json) {
            json_line json;
            json.add("port", p.path).add("device", p.device).add("usb", p.usb ? "yes" : "no");
            if (p.usb) json.add("vendor", p.vendor).add("model", p.model).add_or_null("serial", p.serial_number);
            json.add("use", use_text(p.use)).add_or_null("held_by", p.holder ? p.holder->program : "");
            if (p.holder) json.add("held_by_pid", static_cast<long long>(p.holder->pid));
            json.add("com", coms).add_or_null("name", name_of(p));
            emit(options, "", json, record::listing);
            continue;
        }
        print_line(stdout, p.path);
        // Shown only where the path is another name for the device, as a by-id link is; otherwise
        // the line would repeat the one above.
        if (p.device != p.path) print_line(stdout, "    device: " + p.device);
        if (p.usb) {
            print_line(stdout, "    vendor: " + p.vendor);
            print_line(stdout, "    model: " + p.model);
            print_line(stdout, "    serial number: " + p.serial_number);
        } else {
            print_line(stdout, "    built-in");
        }
        // A known holder says more than the state, so it takes its place. The explicit std::string
        // is needed because two character pointers cannot be joined with +.
        print_line(stdout, p.holder ? "    held by " + host::holder_text(*p.holder) : std::string("    ") + use_text(p.use));
        for (const std::string& c : coms) print_line(stdout, "    " + c);
        if (p.usb) print_line(stdout, "    name: " + name_of(p));
    }
    return status_ok;
}

}  // namespace

void add_ports_command(CLI::App& app, command_run& run)
{
    // The options keep references to these fields, which are written when main parses, after this
    // function has returned. The shared pointer held by the callback, and then by run, keeps them
    // alive until the command ends.
    const auto args = std::make_shared<ports_args>();
    CLI::App* c = add_command(
        app, "ports", "list the serial ports a radio cable can be on, or find the radios on them",
        "Lists the serial ports a radio cable can be on: USB adapters by their /dev/serial/by-id names "
        "(RZ35X_SERIAL_BY_ID names another directory) with the device, vendor, model and serial number, "
        "then the built-in ports that have a UART, each marked free or held by another program (the program that "
        "has it open, as fuser finds it, else its lock or exclusive mode; such a port is never probed nor opened for "
        "a transfer), an adapter's name in progress bars and summaries (its serial number "
        "where no other adapter has it, else its /dev/serial/by-path name, else its device; -p takes it too), "
        "and COM1 or COM2 where it is the device they stand for. With --probe, "
        "sends the wake-up to every USB serial adapter and every port given with -p (a built-in port only when "
        "named), all at once, and prints the ports where a radio answered with its identification; each session "
        "ends as a write of no blocks does. A radio counts a session at each wake-up it answers, so a probe that "
        "sees an answer has used one: a radio that answers once a power-up must then be turned off and on before "
        "the next transfer (a transfer that gets no answer after a probe of its port says so). A radio answers "
        "only when it "
        "is switched on, its cable plugged in, and it is in its programming state, as for a read. Exit status 0 "
        "when a radio answered, 4 when none did.",
        takes_port::yes);
    c->add_flag("--probe", args->probe, "find the radios: the wake-up to every USB adapter and every -p port");
    c->add_option("-p,--port", args->transfer.ports,
                  "with --probe: a port to probe besides the USB adapters (a built-in port only so); give it several "
                  "times for several")
        ->option_text("PORT");
    add_speed_option(*c, args->transfer.bps, "with --probe: ");
    // Called only if this command was chosen, once its options are parsed. It just stores the work
    // in run, a variable of main's, so that the list or the probe starts after the logs are
    // opened.
    c->callback([&run, args, c] {
        args->ports_given = c->count("--port") > 0;
        run = [args](command_context& context) { return ports_command(context.options, *args); };
    });
}

}  // namespace cli
