// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Waiting for names to come and go in a directory (the USB adapters'
// by-id links) without polling it, while the directory itself may not be
// there: it goes away with the last adapter.
#pragma once

#include <string>

namespace host {

class directory_watch {
public:
    // Watches dir, else the nearest of its parents that is there until dir
    // is made again.
    explicit directory_watch(std::string dir);
    ~directory_watch();
    directory_watch(const directory_watch&) = delete;
    directory_watch& operator=(const directory_watch&) = delete;

    // False when no watch could be set up (no inotify): wait then only sleeps.
    bool on() const { return fd_ >= 0; }
    // Waits up to timeout_ms for a change: a name in dir made, removed or
    // moved, or dir itself made or gone. True when there was one (the
    // caller then looks at the directory again); a signal ends the wait early.
    bool wait(int timeout_ms);

private:
    void arm();

    std::string dir_;
    int fd_ = -1;
    int watch_ = -1;
    bool on_dir_ = false;  // the watch is on dir itself, not a parent
};

}  // namespace host
