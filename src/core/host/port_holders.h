// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Whether another program has a serial device open, so that nothing of
// ours touches a line someone else is using: not a probe, not a transfer,
// not even an open (which can raise DTR and take waiting bytes).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

struct port_holder {
    std::string program;  // its short name, as ps and fuser show it
    int pid = 0;
};

// A process other than this one with the device, a terminal line, open, as fuser finds it
// (/proc/PID/fd, of the processes this user may look into). The far end of
// a pseudo-terminal, the process that holds its master, is the line's
// other end, not a user of the port: it does not count.
std::optional<port_holder> other_holder(const std::string& device);

// other_holder of each device, in one look at every process: a fleet's
// ports cost what one does.
std::vector<std::optional<port_holder>> other_holders(const std::vector<std::string>& devices);

// "python3 (process 4242)": who holds a port, for a person.
std::string holder_text(const port_holder& holder);

// Whether the exclusive mode (TIOCEXCL) is set on the open descriptor's
// line: someone else asked to have it alone, which root's opens ignore.
bool exclusive_mode_set(int fd);

}  // namespace host
