// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The serial ports a radio cable can be on: USB adapters by their stable
// /dev/serial/by-id names, and the built-in ports that have a UART.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/port_holders.h"

namespace host {

enum class port_use { free, held, unknown };  // unknown: the user may not open it

struct serial_port_entry {
    std::string path;    // the name to give: a by-id link or /dev/ttyS0
    std::string device;  // the device it leads to
    bool usb = false;
    std::string vendor, model, serial_number;  // USB adapters only
    std::string by_path;  // USB adapters: the /dev/serial/by-path link to the device, "" where none
    port_use use = port_use::free;
    std::optional<port_holder> holder;  // held: the program, where it can be found out
};

// The directory of by-id links: RZ35X_SERIAL_BY_ID, else /dev/serial/by-id.
std::string serial_by_id_dir();
// The device a path leads to, links followed; the path itself where it
// leads nowhere.
std::string device_of(const std::string& path);

// The directory of by-path links: RZ35X_SERIAL_BY_PATH, else /dev/serial/by-path.
std::string serial_by_path_dir();

// The by-id links of the USB serial adapters, sorted by name: where COM1 and
// COM2 are when nothing else names them.
std::vector<std::string> usb_serial_adapters();

// The USB adapters, sorted by their by-id name, with what names them; no
// port is opened.
std::vector<serial_port_entry> list_usb_adapters();

// USB adapters first, sorted by their by-id name, then the built-in ports.
// Finding out whether another program holds a port looks for a process
// that has it open, and where there is none opens it for a moment.
std::vector<serial_port_entry> list_serial_ports();

// The serial number of the USB adapter that device (any name of it) is,
// "" for a port that is no USB adapter or has none. Opens no port.
std::string adapter_serial_number(const std::string& device);

// Vendor, model and serial number from a by-id name such as
// "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", for adapters the device
// database knows nothing of.
void split_by_id_name(const std::string& name, serial_port_entry& entry);

}  // namespace host
