// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The real terminal code on a pseudo-terminal, run in a forked child that
// has the pseudo-terminal as its controlling terminal.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "terminal/backend.h"
#include "terminal/console.h"
#include "terminal/terminal.h"

namespace test {

// The parent's side; master is -1 when there is none.
struct pseudo_terminal {
    int master = -1;
    std::string slave_name;
};

inline pseudo_terminal open_pseudo_terminal()
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) return {};
    if (grantpt(master) != 0 || unlockpt(master) != 0) {
        close(master);
        return {};
    }
    return {master, ptsname(master)};
}

// In the child: the slave becomes its controlling terminal, standard input
// and output, and the terminal code takes it over showing shown. The child
// ends with status 2 when it cannot open the slave, 3 when the terminal
// code refuses it.
inline std::unique_ptr<host::backend> take_over_terminal(const std::string& slave_name, const con::console& shown)
{
    setsid();
    const int slave = open(slave_name.c_str(), O_RDWR);
    if (slave < 0) _exit(2);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    if (slave > STDOUT_FILENO) close(slave);
    std::string error;
    auto terminal = host::open_terminal(shown, error);
    if (!terminal) _exit(3);
    return terminal;
}

}  // namespace test
