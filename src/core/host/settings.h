// Host settings from the command line and the environment: the serial
// devices behind COM1 and COM2 and the print destination.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace host {

struct host_settings {
    std::array<std::string, 2> com_device = {"/dev/ttyS0", "/dev/ttyS1"};
    // "lp:QUEUE", a file path, or empty for the default queue of lp.
    std::string printer;
};

extern host_settings settings;

// The device of COM1 (port 0) or COM2 (port 1): the one given on the command
// line, else RZ35X_COM1 / RZ35X_COM2, else the first / second USB serial
// adapter (usb_serial_adapters), else the built-in port /dev/ttyS0 /
// /dev/ttyS1.
std::string com_device_path(int port, const std::optional<std::string>& given);

}  // namespace host
