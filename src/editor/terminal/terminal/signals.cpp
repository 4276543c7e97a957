// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "terminal/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "terminal/backend.h"
#include "host/stop_signals.h"
#include "host/serial_trace.h"
#include "terminal/terminal.h"

namespace host {

namespace {

volatile sig_atomic_t resize_pending = 0;
volatile sig_atomic_t stop_pending = 0;
volatile sig_atomic_t suspend_pending = 0;
volatile sig_atomic_t continued = 0;
int wake_pipe[2] = {-1, -1};
bool stopping = false;
serial_trace* stop_trace = nullptr;

void wake()
{
    if (wake_pipe[1] < 0) return;
    const char c = 0;
    // A full pipe already wakes the reader; nothing to do about a failure.
    [[maybe_unused]] const ssize_t n = write(wake_pipe[1], &c, 1);
}

void on_signal(int sig)
{
    const int saved_errno = errno;
    if (sig == SIGWINCH)
        resize_pending = 1;
    else if (sig == SIGTSTP)
        suspend_pending = 1;
    else if (sig == SIGCONT)
        continued = 1;
    else if (stop_pending == 0)
        stop_pending = sig;
    wake();
    errno = saved_errno;
}

}  // namespace

void install_signal_handlers()
{
    if (wake_pipe[0] >= 0) return;
    if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe[0] = wake_pipe[1] = -1;
    struct sigaction sa = {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &sa, nullptr);
    sigaction(SIGTSTP, &sa, nullptr);
    sigaction(SIGCONT, &sa, nullptr);
    // Each ends the program the way SIGTERM does, unsaved data saved first;
    // the faults and abort are the terminal's own handlers'.
    for (int sig : stop_signal_numbers()) sigaction(sig, &sa, nullptr);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

int signal_wake_fd() { return wake_pipe[0]; }

namespace {

// All that arrived signals ask for but a stop.
void handle_signals_but_stop()
{
    if (wake_pipe[0] >= 0) {
        char drain[64];
        while (read(wake_pipe[0], drain, sizeof drain) > 0) {
        }
    }
    if (stopping) return;
    // A stop that came meanwhile wins over a suspend or continue: touching
    // the terminal from the background would stop the program again before
    // it could act on it.
    if (suspend_pending && stop_pending == 0) {
        // Stop as the default action would, with the terminal put back
        // first; on SIGCONT it is taken over and repainted again.
        suspend_pending = 0;
        suspend_terminal();
        struct sigaction dfl = {}, mine = {};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        sigaction(SIGTSTP, &dfl, &mine);
        raise(SIGTSTP);
        sigaction(SIGTSTP, &mine, nullptr);
        continued = 1;
    }
    if (continued && stop_pending == 0) {
        // Stopped by any means (SIGSTOP too), the shell may have changed
        // the terminal meanwhile.
        continued = 0;
        if (resume_terminal()) resize_pending = 1;
    }
}

}  // namespace

void handle_pending_signals()
{
    handle_signals_but_stop();
    if (stopping || stop_pending == 0) return;
    // Whatever the hang-up handler does, it runs once, and the terminal is
    // put back and the program ends however it returns.
    stopping = true;
    const int sig = stop_pending;
    try {
        run_hangup_handler();
    } catch (...) {
    }
    close_terminal();
    // The exit-time hooks are skipped below: the trace must be out before.
    if (stop_trace) finish_trace(*stop_trace);
    // Everything is saved and put back: end here, without the exit-time
    // hooks, which must not hold up a program told to stop.
    _exit(128 + sig);
}

void set_stop_trace(serial_trace* trace) { stop_trace = trace; }

void finish_trace(serial_trace& trace)
{
    if (const auto warning = trace.finish())
        std::fprintf(stderr, "rz35x: warning: %s: %s\n", trace.path().c_str(), warning->c_str());
}

bool stop_requested() { return stop_pending != 0; }

bool wake_asks_stop()
{
    handle_signals_but_stop();
    return stop_requested();
}

void request_stop(int signal_number)
{
    if (stop_pending == 0) stop_pending = signal_number;
    handle_pending_signals();
}

bool take_resize()
{
    if (resize_pending == 0) return false;
    resize_pending = 0;
    return true;
}

}  // namespace host
