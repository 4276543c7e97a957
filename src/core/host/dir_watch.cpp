// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "host/dir_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace host {

// Turns inotify events about one directory into a yes or no from wait(). The constructor arms a
// watch on the directory, or failing that on an ancestor. wait() drains the queued events and arms
// again when the watch is lost or sits on an ancestor.
directory_watch::directory_watch(std::string dir) : dir_(std::move(dir))
{
    while (dir_.size() > 1 && dir_.back() == '/') dir_.pop_back();
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    arm();
}

directory_watch::~directory_watch()
{
    if (fd_ >= 0) close(fd_);
}

void directory_watch::arm()
{
    if (fd_ < 0) return;
    if (watch_ >= 0) inotify_rm_watch(fd_, watch_);
    watch_ = inotify_add_watch(fd_, dir_.c_str(),
                               IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
                                   IN_ONLYDIR);
    on_dir_ = watch_ >= 0;
    // Not there: the nearest parent that is, for the directory made again.
    for (std::string parent = dir_; watch_ < 0;) {
        // For "/dev/serial/by-id" this tries "/dev/serial", then "/dev", then "/"; a relative name
        // without a slash ends with no watch.
        const size_t slash = parent.find_last_of('/');
        if (slash == std::string::npos) return;
        parent.resize(slash == 0 ? 1 : slash);
        watch_ = inotify_add_watch(fd_, parent.c_str(), IN_CREATE | IN_MOVED_TO | IN_ONLYDIR);
        if (parent == "/") return;
    }
}

bool directory_watch::wait(int timeout_ms)
{
    if (fd_ < 0) {
        usleep(static_cast<useconds_t>(timeout_ms) * 1000);
        // Without inotify the caller is told to look again after each sleep, so it polls at the
        // time-out's pace.
        return true;
    }
    pollfd p{fd_, POLLIN, 0};
    // A time-out and a failed poll() both count as no change.
    if (poll(&p, 1, timeout_ms) <= 0) return false;
    alignas(inotify_event) char buffer[4096];
    bool changed = false, rearm = false;
    for (;;) {
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            // Records vary in length: len bytes of name follow each header.
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            changed = true;
            // The directory went, or a parent on the way to it was made.
            if (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED) || !on_dir_) rearm = true;
        }
    }
    if (rearm) arm();
    return changed;
}

}  // namespace host
