// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The screen the editor draws on: the console's cells and state, and the
// backend that shows them and gives the keys (the real terminal, or the
// tests' headless one). The editor owns it; what draws or reads keys is
// handed it.
#pragma once

#include <cstdint>
#include <optional>

#include "terminal/backend.h"
#include "terminal/console.h"

// What the keys read so far leave for those after them.
struct keyboard_state {
    bool paste_accepted = false;  // see accept_paste
    bool last_shift = false;      // whether shift was held for the last key read
    int64_t handled_ms = 0;       // when the program was last handed a key to act on
};

class screen : public con::console {
public:
    // A new backend starts with a clean keyboard.
    void show_on(host::backend* b)
    {
        backend_ = b;
        keyboard = {};
    }
    // The backend shown on, or null.
    host::backend* shown_on() const { return backend_; }
    host::backend& backend() const;

    // The next key if one is waiting, never blocking; pasted keys are
    // dropped unless a text entry has said it takes them.
    std::optional<host::key_event> poll_key();
    void wait_for_input(int timeout_ms = -1);
    int64_t now_ms() const;
    int64_t now_seconds() const;
    void flush();

    // While set, pasted text arrives as typed characters; otherwise it is dropped.
    void accept_paste(bool on);
    bool paste_accepted() const;

    keyboard_state keyboard;

private:
    host::backend* backend_ = nullptr;
};

class paste_scope {
public:
    explicit paste_scope(screen& scr) : scr_(scr), was_(scr.paste_accepted()) { scr.accept_paste(true); }
    ~paste_scope() { scr_.accept_paste(was_); }
    paste_scope(const paste_scope&) = delete;
    paste_scope& operator=(const paste_scope&) = delete;

private:
    screen& scr_;
    bool was_;
};
