// Stopping a command-line program between bytes: SIGINT, SIGTERM and SIGHUP
// only note that the program is to stop, so a transfer can cancel cleanly,
// give its ports back and leave no half-written file.
#pragma once

namespace host {

// Also ignores SIGPIPE (a failed write is an error return).
void install_stop_signals();

// The signal that asked to stop, 0 while none has.
int stop_signal();

// Whether standard error is a terminal (for drawing progress in place).
bool stderr_is_terminal();
// The columns of the terminal on standard error, 0 where it says none.
int stderr_columns();

}  // namespace host
