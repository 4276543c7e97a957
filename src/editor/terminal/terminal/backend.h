// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Where keys, time and the display come from: the real terminal or the
// headless backend of the tests. The layers above reach it through the
// screen it shows.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace host {

struct key_event {
    uint16_t code = 0;  // BIOS code: scan code high byte, character low byte
    bool shift = false;
    bool pasted = false;  // part of a bracketed paste
    bool operator==(const key_event&) const = default;
};

class backend {
public:
    virtual ~backend() = default;
    // The next key if one is waiting; never blocks.
    virtual std::optional<key_event> poll_key() = 0;
    // Shows the screen, then blocks until a key may be waiting, a signal
    // arrives or timeout_ms passes (negative: no time-out).
    virtual void wait(int timeout_ms) = 0;
    // Monotonic milliseconds.
    virtual int64_t now_ms() = 0;
    // Sends the screen to the display (nothing for the headless backend).
    virtual void flush() = 0;
};

// Run in the program's own flow when SIGHUP or SIGTERM has arrived, before
// the terminal is restored and the program exits with 128 + the signal.
void on_hangup(std::function<void()> handler);
void run_hangup_handler();

}  // namespace host
