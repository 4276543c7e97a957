// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// A wait for one descriptor, as poll() gives it: what a serial device calls
// between bytes, so that a front end running many transfers on one thread
// (fiber_loop) can let the others run meanwhile.
#pragma once

namespace host {

class fd_waiter {
public:
    virtual ~fd_waiter() = default;
    // Waits at most timeout_ms (0: not at all) for events (POLLIN,
    // POLLOUT) on fd: the events that came, POLLHUP and POLLERR always
    // among those asked for; 0 at the time-out; -1 with errno when the
    // wait itself failed.
    virtual int wait(int fd, short events, int timeout_ms) = 0;
};

}  // namespace host
