// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Turns the bytes a terminal sends into BIOS key codes with a Shift flag.
// Pure and incremental: bytes may arrive split anywhere, and the caller
// tells it the time so that a lone Esc can be told from the start of a
// sequence.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/backend.h"

namespace host {

class input_decoder {
public:
    // How long a lone Esc (or a sequence cut short) waits for the rest.
    static constexpr int esc_delay_ms = 30;
    // A paste whose end marker never comes (a client dropped in the middle,
    // a stray start marker) ends after this long without a byte; what
    // follows is keys again.
    static constexpr int paste_idle_ms = 500;
    // The characters of one paste that are kept, as many as the longest
    // text entry (the path line) takes; the rest is dropped up to the end
    // marker, so that a paste of any length is never held in memory.
    static size_t max_pasted_chars();

    void feed(std::string_view bytes, int64_t now_ms);
    // The next key; resolves a lone Esc once esc_delay_ms has passed.
    std::optional<key_event> next(int64_t now_ms);
    // Milliseconds until next() may have a key without more input: 0 when
    // one is ready, none when nothing waits.
    std::optional<int> pending_ms(int64_t now_ms) const;

private:
    void decode(bool give_up_waiting);

    std::string buffer_;
    std::deque<key_event> ready_;
    int64_t last_input_ms_ = 0;
    bool in_paste_ = false;
    size_t pasted_kept_ = 0;  // characters kept since the paste began
    bool skipping_ = false;  // inside an overlong sequence, until its final byte
};

}  // namespace host
