// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "terminal/screen.h"

#include <stdexcept>

// Throws until show_on() has given a non-null backend, so the forwarding calls below need no check
// of their own.
host::backend& screen::backend() const
{
    if (!backend_) throw std::logic_error("the screen is shown on no backend");
    return *backend_;
}

std::optional<host::key_event> screen::poll_key()
{
    // Dropping a refused pasted key must not end the call: a typed key behind it is still
    // returned.
    for (;;) {
        auto key = backend().poll_key();
        if (!key || !key->pasted || keyboard.paste_accepted) return key;
    }
}

void screen::wait_for_input(int timeout_ms) { backend().wait(timeout_ms); }
int64_t screen::now_ms() const { return backend().now_ms(); }
// The fraction is dropped: 1999 ms gives 1.
int64_t screen::now_seconds() const { return backend().now_ms() / 1000; }
void screen::flush() { backend().flush(); }

void screen::accept_paste(bool on) { keyboard.paste_accepted = on; }
bool screen::paste_accepted() const { return keyboard.paste_accepted; }
