// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Stopping a command-line program between bytes: SIGINT, SIGTERM, SIGHUP
// and every other signal that would end it only note that the program is
// to stop, so a transfer can cancel cleanly, give its ports back and leave
// no half-written file.
#pragma once

#include <vector>

namespace host {

// Every signal whose default action ends the program, the real-time ones
// included, but the faults and abort (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT: the program cannot go on after them) and SIGPIPE and SIGXFSZ
// (ignored: a failed write is an error return). The editor and rz35xc stop
// on the same list.
std::vector<int> stop_signal_numbers();

// Notes every stop signal; also ignores SIGPIPE and SIGXFSZ.
void install_stop_signals();

// The signal that asked to stop, 0 while none has.
int stop_signal();
// How many stop signals have come: a second Ctrl-C can ask for more than the first.
int stop_signal_count();

// Whether standard error is a terminal (for drawing progress in place).
bool stderr_is_terminal();
// The columns of the terminal on standard error, 0 where it says none.
int stderr_columns();
// Its lines, 0 where it says none.
int stderr_rows();

}  // namespace host
