// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "host/stop_signals.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>

namespace host {

namespace {

// Written by the handler and read by ordinary code, hence atomic. A later signal replaces the
// earlier number.
std::atomic<int> noted_signal{0};
std::atomic<int> noted_count{0};

void note(int signal_number)
{
    noted_signal.store(signal_number);
    // Counted after the number is stored, so whoever sees a count above 0 also finds a signal.
    noted_count.fetch_add(1);
}

}  // namespace

std::vector<int> stop_signal_numbers()
{
    std::vector<int> numbers = {SIGTERM, SIGHUP,  SIGINT, SIGQUIT, SIGUSR1, SIGUSR2,   SIGALRM, SIGVTALRM,
                                SIGPROF, SIGXCPU, SIGPWR, SIGSYS,  SIGTRAP, SIGSTKFLT, SIGIO};
    // SIGRTMIN and SIGRTMAX are values the C library gives at run time, so these signals are added
    // in a loop.
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) numbers.push_back(s);
    return numbers;
}

void install_stop_signals()
{
    struct sigaction action{};
    action.sa_handler = note;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait in poll() returns at once and the transfer asks.
    for (int s : stop_signal_numbers()) sigaction(s, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
}

int stop_signal() { return noted_signal.load(); }

int stop_signal_count() { return noted_count.load(); }

bool stderr_is_terminal() { return isatty(STDERR_FILENO) == 1; }

int stderr_columns()
{
    winsize ws{};
    // The ioctl fails where standard error is no terminal, for instance when sent to a file; that
    // gives 0 too.
    return ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 ? ws.ws_col : 0;
}

int stderr_rows()
{
    winsize ws{};
    return ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 ? ws.ws_row : 0;
}

}  // namespace host
