// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The real display and keyboard: a raw tty driven by our own escape-sequence
// writer and input decoder.
#pragma once

#include <memory>
#include <string>

#include "terminal/backend.h"
#include "terminal/console.h"

namespace host {

// Takes over the controlling terminal (raw mode, alternate screen, modified
// keys, bracketed paste, signal handling) to show the console on it.
// Nothing with a reason when standard input or output is not a terminal.
std::unique_ptr<backend> open_terminal(const con::console& shown, std::string& error);

// Puts the terminal back as it was; also done on every other way out.
void close_terminal();

// Around a stop (SIGTSTP): the terminal back as it was, then taken over
// again once the program continues in the foreground (true when it was:
// the screen wants repainting).
void suspend_terminal();
bool resume_terminal();

}  // namespace host
