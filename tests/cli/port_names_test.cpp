// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port_names.h"

namespace {

// Checks how the ports of a run get short names and how such a name leads back to a port. An
// adapter goes by its serial number if no other adapter shares it, else by its USB path, else by
// its bare device name; a port that is no adapter keeps the text it was given. port_device takes
// the same names the other way and returns the adapter's path. The adapters are made up here, so
// no hardware is needed.
host::serial_port_entry adapter(const std::string& device, const std::string& serial, const std::string& by_path)
{
    host::serial_port_entry e;
    // One interface a device, as a many-port adapter has.
    e.path = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_" + serial + "-if0" + device.back() + "-port0";
    e.device = device;
    e.usb = true;
    e.serial_number = serial;
    e.by_path = by_path;
    return e;
}

TEST(PortNames, WhatTellsTheAdaptersApart)
{
    // The two paths differ only in the USB port, 1 against 2, as for two alike adapters plugged in
    // side by side.
    const std::string path0 = "pci-0000:00:14.0-usb-0:1:1.0-port0", path1 = "pci-0000:00:14.0-usb-0:2:1.0-port0";
    struct fleet {
        const char* name;
        std::vector<host::serial_port_entry> adapters;
        std::vector<std::string> expected;
    };
    const std::vector<fleet> fleets = {
        {"serial numbers of their own",
         {adapter("/dev/ttyUSB0", "A50285BI", path0), adapter("/dev/ttyUSB1", "A9XK2M1Q", path1)},
         {"A50285BI", "A9XK2M1Q"}},
        {"one serial number twice (a two-port adapter)",
         {adapter("/dev/ttyUSB0", "FT4232H", path0), adapter("/dev/ttyUSB1", "FT4232H", path1)},
         {path0, path1}},
        {"no serial number", {adapter("/dev/ttyUSB0", "", path0), adapter("/dev/ttyUSB1", "", path1)}, {path0, path1}},
        {"nothing but the device", {adapter("/dev/ttyUSB0", "", ""), adapter("/dev/ttyUSB1", "", "")},
         {"ttyUSB0", "ttyUSB1"}},
        // Unique among the adapters, even where a port of the run is not one.
        {"one of a kind beside a twin",
         {adapter("/dev/ttyUSB0", "A50285BI", path0), adapter("/dev/ttyUSB1", "FT4232H", path1),
          adapter("/dev/ttyUSB2", "FT4232H", "")},
         {"A50285BI", path1}},
    };
    for (const fleet& f : fleets) {
        SCOPED_TRACE(f.name);
        // The first list is what the user typed, the second the device behind each. COM1 is known
        // as an adapter only by its device, ttyUSB0. In the last fleet ttyUSB2 is not in the run,
        // yet its serial number still rules out FT4232H as a name.
        EXPECT_EQ(cli::port_names({"COM1", f.adapters[1].path}, {"/dev/ttyUSB0", "/dev/ttyUSB1"}, f.adapters),
                  f.expected);
    }
}

TEST(PortNames, OtherPortsAsGiven)
{
    const std::vector<host::serial_port_entry> adapters = {adapter("/dev/ttyUSB0", "A50285BI", "")};
    // COM2 leads to /dev/ttyS1, which is not among the adapters, so the typed name stays and not
    // the device.
    EXPECT_EQ(cli::port_names({"COM2", "/dev/pts/7", "/dev/ttyUSB0"}, {"/dev/ttyS1", "/dev/pts/7", "/dev/ttyUSB0"},
                              adapters),
              (std::vector<std::string>{"COM2", "/dev/pts/7", "A50285BI"}));
}

TEST(PortNames, DeviceOfANameAmongTheAdapters)
{
    const std::string path0 = "pci-0000:00:14.0-usb-0:1:1.0-port0";
    const std::vector<host::serial_port_entry> adapters = {adapter("/dev/ttyUSB0", "FT4232H", path0),
                                                           adapter("/dev/ttyUSB1", "FT4232H", ""),
                                                           adapter("/dev/ttyUSB2", "A50285BI", "")};
    // Where expected equals port, the text comes back unchanged: a serial number two adapters
    // share, one that none has, and a full device path.
    const struct {
        std::string port, expected;
    } cases[] = {
        {"A50285BI", adapters[2].path},
        {path0, adapters[0].path},
        {"ttyUSB1", adapters[1].path},
        // Two adapters share it: neither is meant.
        {"FT4232H", "FT4232H"},
        {"A9XK2M1Q", "A9XK2M1Q"},
        {"/dev/ttyUSB2", "/dev/ttyUSB2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cli::port_device(cli::common_options{}, c.port, adapters), c.expected) << c.port;
}

}  // namespace
