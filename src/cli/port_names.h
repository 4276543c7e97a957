// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The names progress bars, summaries and backups give the ports of a run,
// and the devices the names given lead to.
#pragma once

#include <string>
#include <vector>

#include "cli.h"
#include "host/serial_ports.h"

namespace cli {

// A USB adapter by what tells it from the other adapters: its serial number
// where no other adapter has it, else its /dev/serial/by-path name, else its
// device's short name ("ttyUSB0"); never by its by-id name, whose head all
// adapters of a make share. Any other port as given. devices[i] is the
// device given[i] leads to, links followed.
std::vector<std::string> port_names(const std::vector<std::string>& given, const std::vector<std::string>& devices,
                                    const std::vector<host::serial_port_entry>& adapters);

// The names of the adapters themselves, in their order.
std::vector<std::string> adapter_names(const std::vector<host::serial_port_entry>& adapters);

// The device a PORT argument names: COM1 and COM2 as the editor resolves
// them, a USB adapter's name (port_names: "A50285BI") as its by-id path,
// anything else as a device path.
std::string port_device(const common_options& options, const std::string& port);
// The same among adapters as they were just listed (list_usb_adapters):
// many ports resolved at once list them once.
std::string port_device(const common_options& options, const std::string& port,
                        const std::vector<host::serial_port_entry>& adapters);

}  // namespace cli
