// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Many blocking jobs on one thread. Each job runs on a stack of its own and
// waits for its descriptors through the fd_waiter it is given; while it
// waits, the others run, and one epoll wait serves them all. A fleet's
// transfers take a few such threads in place of a thread a port, so the
// kernel switches between a few threads, not hundreds.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "host/fd_waiter.h"

namespace host {

class fiber_loop {
public:
    fiber_loop();
    ~fiber_loop();
    fiber_loop(const fiber_loop&) = delete;
    fiber_loop& operator=(const fiber_loop&) = delete;

    // A job for run(). It waits for long by no other means than the waiter
    // (a blocking open or a file write is short); no two jobs wait on one
    // descriptor at once, and a descriptor waited on stays open until its
    // job ends or waits on another.
    void add(std::function<void(fd_waiter&)> job);
    // Runs every job added, on the calling thread, until all have ended;
    // then throws what the first job to throw threw, if any did.
    void run();

    struct fiber;

private:
    friend struct fiber;
    void resume(fiber& f);
    void park(fiber& f);
    void end(fiber& f);
    bool watch(fiber& f, int fd, unsigned events);
    void forget(fiber& f);
    void wake_expired(long long now_ns);

    int epoll_fd_ = -1;
    std::vector<std::unique_ptr<fiber>> fibers_;
    std::vector<fiber*> ready_;
    std::vector<fiber*> owner_of_fd_;  // the fiber whose registration an fd is
    long long earliest_ns_ = 0;        // no waiting fiber's deadline comes before it
    std::exception_ptr failure_;
    struct context;
    std::unique_ptr<context> context_;  // the loop's own, while a fiber runs
};

// The loops a fleet of jobs takes: one for every 32 jobs begun, at most
// one a core and 16 (past that the threads share cores again).
size_t fiber_loop_count(size_t jobs);

}  // namespace host
