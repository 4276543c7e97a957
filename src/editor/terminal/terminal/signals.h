// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Signals, handled in the program's own flow: a handler only notes the
// signal and wakes whoever waits in poll() on signal_wake_fd().
#pragma once

namespace host {

class serial_trace;

// SIGWINCH, SIGTSTP, SIGCONT and every signal that would end the program
// (SIGTERM, SIGHUP, SIGUSR1, the real-time ones...) are noted; SIGPIPE and
// SIGXFSZ are ignored (a failed write is an error return); the faults and
// abort are left to the terminal's handlers. Once is enough.
void install_signal_handlers();

// Readable when a signal has arrived; -1 before install_signal_handlers.
// Any poll() that may wait long (the serial line) should include it.
int signal_wake_fd();

// Does what arrived signals ask for. SIGTERM, SIGHUP and the like run the
// hang-up handler, restore the terminal and exit with 128 + the signal
// (before anything else that waits); SIGTSTP stops the program with the
// terminal put back, and SIGCONT takes it over again once the program is in
// the foreground; a resize is kept for the terminal (take_resize).
void handle_pending_signals();

// Whether a signal has asked the program to end (handle_pending_signals
// will then end it). A long wait that polls signal_wake_fd() uses it to
// clean up before it lets the program go.
bool stop_requested();

// What a long wait outside the terminal (the serial line, the printer)
// calls when signal_wake_fd() turns readable: the signals that do not end
// the program are handled; true when one asks the program to end, for
// which the wait gives up and returns, so that its owner releases what it
// holds before handle_pending_signals ends the program.
bool wake_asks_stop();

// The trace that a stop by signal writes out (and warns of) before the
// program ends; nullptr for none.
void set_stop_trace(serial_trace* trace);

// Finishes the trace, warning on standard error of what went wrong.
void finish_trace(serial_trace& trace);

// As if the signal had arrived (a terminal found hung up when read).
void request_stop(int signal_number);

// True once after each SIGWINCH.
bool take_resize();

}  // namespace host
