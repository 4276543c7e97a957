// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// COM1 and COM2 resolve the same way for every front end: the option, else
// the environment, else the USB serial adapters by their by-id names, else
// the built-in port.
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "host/settings.h"

namespace {

// A by-id directory of the test's own, with links named as given.
struct fake_by_id {
    std::string dir;
    explicit fake_by_id(const std::vector<std::string>& names)
    {
        char temp[] = "/tmp/rz35x-by-id-XXXXXX";
        dir = mkdtemp(temp);
        for (const std::string& n : names) std::filesystem::create_symlink("/dev/null", dir + "/" + n);
        setenv("RZ35X_SERIAL_BY_ID", dir.c_str(), 1);
    }
    ~fake_by_id()
    {
        unsetenv("RZ35X_SERIAL_BY_ID");
        std::filesystem::remove_all(dir);
    }
};

TEST(ComDevicePath, OptionThenEnvironmentThenUsbAdapterThenBuiltIn)
{
    using enum host::com_port;
    struct path_case {
        const char* name;
        host::com_port port;
        std::optional<std::string> given;
        const char* env;  // RZ35X_COM1 or RZ35X_COM2 as set, nullptr: unset
        std::vector<std::string> adapters;  // by-id names
        std::string expected;  // "@NAME": the adapter's link in the fake directory
    };
    const std::string ftdi = "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    const std::string prolific = "usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0";
    const path_case cases[] = {
        {"COM1 given", com1, "/dev/ttyUSB3", "/dev/ttyACM0", {ftdi}, "/dev/ttyUSB3"},
        {"COM1 from the environment", com1, std::nullopt, "/dev/ttyACM0", {ftdi}, "/dev/ttyACM0"},
        {"COM1 built in", com1, std::nullopt, nullptr, {}, "/dev/ttyS0"},
        {"COM1 with an empty variable", com1, std::nullopt, "", {}, "/dev/ttyS0"},
        {"COM2 from the environment", com2, std::nullopt, "/dev/ttyUSB1", {ftdi, prolific}, "/dev/ttyUSB1"},
        {"COM2 built in", com2, std::nullopt, nullptr, {}, "/dev/ttyS1"},
        {"COM1 the only adapter", com1, std::nullopt, nullptr, {prolific}, "@" + prolific},
        {"COM2 without a second adapter", com2, std::nullopt, nullptr, {prolific}, "/dev/ttyS1"},
        // Sorted by name, not by the order the directory lists them.
        {"COM1 the first by name", com1, std::nullopt, nullptr, {prolific, ftdi}, "@" + ftdi},
        {"COM2 the second by name", com2, std::nullopt, nullptr, {prolific, ftdi}, "@" + prolific},
        {"COM1 with an empty variable and an adapter", com1, std::nullopt, "", {ftdi}, "@" + ftdi},
    };
    for (const path_case& c : cases) {
        SCOPED_TRACE(c.name);
        const fake_by_id by_id(c.adapters);
        const char* variable = c.port == host::com_port::com1 ? "RZ35X_COM1" : "RZ35X_COM2";
        if (c.env) setenv(variable, c.env, 1);
        else unsetenv(variable);
        const std::string expected = c.expected[0] == '@' ? by_id.dir + "/" + c.expected.substr(1) : c.expected;
        EXPECT_EQ(host::com_device_path(c.port, c.given), expected);
        unsetenv(variable);
    }
}

TEST(ComDevicePath, NoByIdDirectoryMeansTheBuiltInPorts)
{
    setenv("RZ35X_SERIAL_BY_ID", "/nonexistent/by-id", 1);
    unsetenv("RZ35X_COM1");
    unsetenv("RZ35X_COM2");
    EXPECT_EQ(host::com_device_path(host::com_port::com1, std::nullopt), "/dev/ttyS0");
    EXPECT_EQ(host::com_device_path(host::com_port::com2, std::nullopt), "/dev/ttyS1");
    unsetenv("RZ35X_SERIAL_BY_ID");
}

}  // namespace
