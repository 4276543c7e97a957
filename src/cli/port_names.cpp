// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "port_names.h"

#include <algorithm>
#include <optional>

#include "host/serial_ports.h"
#include "host/settings.h"

namespace cli {

// Gives a port the label it is shown by. A given port is matched to an adapter by its path, then
// by its device; one that matches none keeps its own text. Listing the adapters themselves goes
// through the same matching, so an adapter gets the same name either way from the same list. The
// result holds one name per given port, in order, and devices must be at least as long as given.
std::vector<std::string> port_names(const std::vector<std::string>& given, const std::vector<std::string>& devices,
                                    const std::vector<host::serial_port_entry>& adapters)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < given.size(); ++i) {
        // By its by-id path first: two links may lead to one device.
        auto adapter = std::find_if(adapters.begin(), adapters.end(),
                                    [&](const host::serial_port_entry& a) { return a.path == given[i]; });
        if (adapter == adapters.end())
            adapter = std::find_if(adapters.begin(), adapters.end(),
                                   [&](const host::serial_port_entry& a) { return a.device == devices[i]; });
        if (adapter == adapters.end()) {
            names.push_back(given[i]);
            continue;
        }
        const std::string& serial = adapter->serial_number;
        // The adapter counts itself, so 1 means unique: two adapters that both report "0001" give
        // 2 and fall through to by_path.
        const auto sharing = std::count_if(adapters.begin(), adapters.end(),
                                           [&](const host::serial_port_entry& a) { return a.serial_number == serial; });
        if (!serial.empty() && sharing == 1)
            names.push_back(serial);
        else if (!adapter->by_path.empty())
            names.push_back(adapter->by_path);
        else
            names.push_back(adapter->device.substr(adapter->device.rfind('/') + 1));
    }
    return names;
}

std::vector<std::string> adapter_names(const std::vector<host::serial_port_entry>& adapters)
{
    std::vector<std::string> paths, devices;
    for (const host::serial_port_entry& a : adapters) {
        paths.push_back(a.path);
        devices.push_back(a.device);
    }
    return port_names(paths, devices, adapters);
}

namespace {

std::optional<host::com_port> com_of(const std::string& port)
{
    if (port == "COM1" || port == "com1") return host::com_port::com1;
    if (port == "COM2" || port == "com2") return host::com_port::com2;
    return std::nullopt;
}

}  // namespace

std::string port_device(const common_options& options, const std::string& port)
{
    // Only an adapter's name or serial number needs the adapters listed.
    const bool named = !com_of(port) && port.find('/') == std::string::npos;
    return port_device(options, port, named ? host::list_usb_adapters() : std::vector<host::serial_port_entry>{});
}

std::string port_device(const common_options& options, const std::string& port,
                        const std::vector<host::serial_port_entry>& adapters)
{
    if (const std::optional<host::com_port> com = com_of(port))
        return host::com_device_path(*com, *com == host::com_port::com1 ? options.com1 : options.com2);
    // An adapter by the name the progress bars give it.
    if (port.find('/') == std::string::npos) {
        const std::vector<std::string> names = adapter_names(adapters);
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == port) return adapters[i].path;
        // A job names an adapter by the serial number on its label, which
        // two adapters of one make may share: only where it is one adapter's.
        const host::serial_port_entry* by_serial = nullptr;
        for (const host::serial_port_entry& a : adapters)
            if (!a.serial_number.empty() && a.serial_number == port) {
                if (by_serial) return port;
                by_serial = &a;
            }
        if (by_serial) return by_serial->path;
    }
    return port;
}

}  // namespace cli
