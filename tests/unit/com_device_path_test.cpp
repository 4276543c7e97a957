// COM1 and COM2 resolve the same way for every front end: the option, else
// the environment, else the built-in port.
#include <stdlib.h>

#include <gtest/gtest.h>

#include "host/settings.h"

TEST(ComDevicePath, OptionThenEnvironmentThenBuiltIn)
{
    struct path_case {
        const char* name;
        int port;
        std::optional<std::string> given;
        const char* env;  // RZ35X_COM1 or RZ35X_COM2 as set, nullptr: unset
        const char* expected;
    };
    const path_case cases[] = {
        {"COM1 given", 0, "/dev/ttyUSB3", "/dev/ttyACM0", "/dev/ttyUSB3"},
        {"COM1 from the environment", 0, std::nullopt, "/dev/ttyACM0", "/dev/ttyACM0"},
        {"COM1 built in", 0, std::nullopt, nullptr, "/dev/ttyS0"},
        {"COM1 with an empty variable", 0, std::nullopt, "", "/dev/ttyS0"},
        {"COM2 from the environment", 1, std::nullopt, "/dev/ttyUSB1", "/dev/ttyUSB1"},
        {"COM2 built in", 1, std::nullopt, nullptr, "/dev/ttyS1"},
    };
    for (const path_case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* variable = c.port == 0 ? "RZ35X_COM1" : "RZ35X_COM2";
        if (c.env) setenv(variable, c.env, 1);
        else unsetenv(variable);
        EXPECT_EQ(host::com_device_path(c.port, c.given), c.expected);
        unsetenv(variable);
    }
}
