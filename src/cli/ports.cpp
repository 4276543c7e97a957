// rz35xc ports: where a radio cable can be.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "cli.h"
#include "host/files.h"
#include "host/serial_ports.h"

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

int ports_command()
{
    const std::vector<host::serial_port_entry> ports = host::list_serial_ports();
    const std::string com[] = {port_device("COM1"), port_device("COM2")};
    if (ports.empty() && !options.quiet && !options.json) std::fputs("no serial ports found\n", stderr);
    for (const host::serial_port_entry& p : ports) {
        std::vector<std::string> coms;
        for (int n = 0; n < 2; ++n)
            if (host::same_file(com[n], p.path) || host::same_file(com[n], p.device))
                coms.push_back("COM" + std::to_string(n + 1));
        if (options.json) {
            json_line json;
            json.add("port", p.path).add("device", p.device).add("usb", p.usb ? "yes" : "no");
            if (p.usb) json.add("vendor", p.vendor).add("model", p.model).add_or_null("serial", p.serial_number);
            json.add("use", use_text(p.use)).add("com", coms);
            emit("", json, record::listing);
            continue;
        }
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
        for (const std::string& c : coms) std::printf("    %s\n", c.c_str());
    }
    return status_ok;
}

}  // namespace

void add_ports_command(CLI::App& app, command_run& run)
{
    CLI::App* c = add_command(
        app, "ports", "list the serial ports a radio cable can be on",
        "Lists the serial ports a radio cable can be on: USB adapters by their /dev/serial/by-id names "
        "(RZ35X_SERIAL_BY_ID names another directory) with the device, vendor, model and serial number, "
        "then the built-in ports that have a UART, each marked free or held by another program (found out by "
        "opening the port for a moment), and COM1 or COM2 where it is the device they stand for.");
    c->callback([&run] { run = ports_command; });
}

}  // namespace cli
