// Host settings from the command line and the environment: the serial
// devices behind COM1 and COM2 and the print destination.
#pragma once

#include <array>
#include <string>

namespace host {

struct host_settings {
    std::array<std::string, 2> com_device = {"/dev/ttyS0", "/dev/ttyS1"};
    // "lp:QUEUE", a file path, or empty for the default queue of lp.
    std::string printer;
};

extern host_settings settings;

}  // namespace host
