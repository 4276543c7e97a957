#include "host/settings.h"

#include "host/process.h"

namespace host {

host_settings settings;

std::string com_device_path(int port, const std::optional<std::string>& from_command_line)
{
    static constexpr std::array<const char*, 2> variables = {"RZ35X_COM1", "RZ35X_COM2"};
    static constexpr std::array<const char*, 2> defaults = {"/dev/ttyS0", "/dev/ttyS1"};
    return from_command_line.value_or(environment(variables[port]).value_or(defaults[port]));
}

}  // namespace host
