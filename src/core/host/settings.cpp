// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "host/settings.h"

#include "host/process.h"
#include "host/serial_ports.h"

namespace host {

std::string com_device_path(com_port port, const std::optional<std::string>& given)
{
    if (given) return *given;
    if (auto named = environment(port == com_port::com1 ? "RZ35X_COM1" : "RZ35X_COM2")) return *named;
    // Most radios hang on a USB cable; the built-in port is the last resort.
    const size_t n = com_index(port);
    const std::vector<std::string> adapters = usb_serial_adapters();
    if (adapters.size() > n) return adapters[n];
    return builtin_com_devices[n];
}

}  // namespace host
