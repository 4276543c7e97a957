// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The serial devices behind COM1 and COM2, from the command line and the
// environment, and the two speeds of the line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace host {

enum class com_port : uint8_t { com1, com2 };
// Where the port's device stands in a pair of them, COM1 first.
constexpr size_t com_index(com_port port) { return port == com_port::com1 ? 0 : 1; }
// 1 or 2, as the port's name has it.
constexpr int com_number(com_port port) { return static_cast<int>(com_index(port)) + 1; }

enum class com_speed : uint8_t { bps9600, bps2400 };
constexpr int bits_per_second(com_speed speed) { return speed == com_speed::bps2400 ? 2400 : 9600; }

// The built-in ports, the last resort for COM1 and COM2.
constexpr std::array<const char*, 2> builtin_com_devices = {"/dev/ttyS0", "/dev/ttyS1"};

// The device of COM1 or COM2: the one given on the command line, else
// RZ35X_COM1 / RZ35X_COM2, else the first / second USB serial adapter
// (usb_serial_adapters), else the built-in port /dev/ttyS0 / /dev/ttyS1.
std::string com_device_path(com_port port, const std::optional<std::string>& given);

}  // namespace host
