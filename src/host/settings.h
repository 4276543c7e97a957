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

// The device behind COM1 (port 0) or COM2 (port 1): the command line's
// --com1=/--com2=, else RZ35X_COM1/RZ35X_COM2, else /dev/ttyS0 or /dev/ttyS1.
std::string com_device_path(int port, const std::optional<std::string>& from_command_line);

}  // namespace host
