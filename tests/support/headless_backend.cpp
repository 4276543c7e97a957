// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "support/headless_backend.h"

#include "terminal/keycodes.h"

namespace host {

headless_backend& headless_backend::key(uint16_t code, bool shift)
{
    items_.push_back({item::kind::key, {code, shift, false}});
    return *this;
}

headless_backend& headless_backend::text(std::string_view characters)
{
    for (char c : characters) key(bios_code_for_char(static_cast<uint8_t>(c)));
    return *this;
}

headless_backend& headless_backend::typeahead(uint16_t code, bool shift)
{
    items_.push_back({item::kind::typeahead, {code, shift, false}});
    return *this;
}

headless_backend& headless_backend::paste(std::string_view characters)
{
    bool first = true;
    for (char c : characters) {
        const key_event k{bios_code_for_char(static_cast<uint8_t>(c)), false, true};
        // The first character opens a new batch and the rest join it, so one wait readies the
        // whole paste: "abc" is queued as key, typeahead, typeahead.
        items_.push_back({first ? item::kind::key : item::kind::typeahead, k});
        first = false;
    }
    return *this;
}

headless_backend& headless_backend::tick(int ms)
{
    items_.push_back({item::kind::tick, {}, ms});
    return *this;
}

std::optional<key_event> headless_backend::poll_key()
{
    if (ready_.empty()) return std::nullopt;
    key_event k = ready_.front();
    ready_.pop_front();
    return k;
}

void headless_backend::wait(int /*timeout_ms*/)
{
    // Keys still unread leave the script untouched, so the next entry is not taken before poll_key
    // has emptied the queue.
    if (!ready_.empty()) return;
    if (items_.empty()) throw script_ended{};
    item next = items_.front();
    items_.pop_front();
    // A tick uses up this wait without readying a key, so the caller sees only that time has
    // passed; the timeout it asked for plays no part.
    if (next.what == item::kind::tick) {
        clock_ms_ += next.ms;
        return;
    }
    ready_.push_back(next.key);
    // Typeahead entries directly behind the key come along with it; the run stops at the next key
    // or tick.
    while (!items_.empty() && items_.front().what == item::kind::typeahead) {
        ready_.push_back(items_.front().key);
        items_.pop_front();
    }
}

}  // namespace host
