// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "terminal/backend.h"

#include <stdexcept>

namespace host {

namespace {
backend* installed = nullptr;
std::function<void()> hangup_handler;
}  // namespace

void install(backend* b) { installed = b; }

backend* installed_backend() { return installed; }

backend& current()
{
    if (!installed) throw std::logic_error("no host backend installed");
    return *installed;
}

std::optional<key_event> poll_key()
{
    for (;;) {
        backend& b = current();
        auto key = b.poll_key();
        if (!key || !key->pasted || b.keyboard.paste_accepted) return key;
    }
}

void wait_for_input(int timeout_ms) { current().wait(timeout_ms); }
int64_t now_ms() { return current().now_ms(); }
int64_t now_seconds() { return current().now_ms() / 1000; }
void flush() { current().flush(); }

void accept_paste(bool on) { current().keyboard.paste_accepted = on; }
bool paste_accepted() { return current().keyboard.paste_accepted; }

void on_hangup(std::function<void()> handler) { hangup_handler = std::move(handler); }

void run_hangup_handler()
{
    if (hangup_handler) hangup_handler();
}

}  // namespace host
