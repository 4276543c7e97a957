// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The headless backend: keys come from a script, the clock is virtual and
// the screen stays in memory. When the script runs out while the program
// waits, script_ended is thrown so that a test can look at the screen.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>
#include <vector>

#include "terminal/backend.h"

namespace host {

struct script_ended {};

class headless_backend : public backend {
public:
    // One key, delivered when the program next waits.
    headless_backend& key(uint16_t code, bool shift = false);
    // Each character as the key a PC keyboard gives for it.
    headless_backend& text(std::string_view characters);
    // A key already waiting together with the previous one (typed ahead).
    headless_backend& typeahead(uint16_t code, bool shift = false);
    // Pasted text: characters marked as coming from a bracketed paste.
    headless_backend& paste(std::string_view characters);
    // Lets the virtual clock run on by ms at the next wait.
    headless_backend& tick(int ms);
    // The virtual clock runs on by ms now: work that took that long.
    void advance(int ms) { clock_ms_ += ms; }

    std::optional<key_event> poll_key() override;
    void wait(int timeout_ms) override;
    int64_t now_ms() override { return clock_ms_; }
    void flush() override
    {
        if (on_flush) on_flush();
    }
    // Called where the program shows the screen (a test's look at it then).
    std::function<void()> on_flush;

private:
    struct item {
        enum class kind { key, typeahead, tick } what;
        key_event key;
        int ms = 0;
    };
    std::deque<item> items_;
    std::deque<key_event> ready_;
    int64_t clock_ms_ = 0;
};

}  // namespace host
