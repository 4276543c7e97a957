/*
 * Holds the shared settings and resolves serial device paths; the last fallback is a fresh
 * host_settings, not the current settings.
 */
#include "host/settings.h"

#include "host/process.h"

namespace host {

host_settings settings;

std::string com_device_path(int port, const std::optional<std::string>& given)
{
    if (given) return *given;
    const int n = port == 0 ? 0 : 1;
    return environment(n == 0 ? "RZ35X_COM1" : "RZ35X_COM2").value_or(host_settings{}.com_device[n]);
}

}  // namespace host
