// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The serial devices behind COM1 and COM2, from the command line and the
// environment.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace host {

// The built-in ports, the last resort for COM1 and COM2.
constexpr std::array<const char*, 2> builtin_com_devices = {"/dev/ttyS0", "/dev/ttyS1"};

// The device of COM1 (port 0) or COM2 (port 1): the one given on the command
// line, else RZ35X_COM1 / RZ35X_COM2, else the first / second USB serial
// adapter (usb_serial_adapters), else the built-in port /dev/ttyS0 /
// /dev/ttyS1.
std::string com_device_path(int port, const std::optional<std::string>& given);

}  // namespace host
