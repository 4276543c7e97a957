// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Any bytes, cut into reads anywhere and at any pace: the decoder never
// crashes, never gives code 0 and keeps nothing once the Esc delay is over.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "terminal/input_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    host::input_decoder d;
    int64_t t = 0;
    size_t pos = 0;
    while (pos < size) {
        // The first byte of each piece says how long it is and how much later it comes.
        const uint8_t control = data[pos++];
        const size_t n = std::min<size_t>(1 + (control & 0x0F), size - pos);
        d.feed(std::string_view(reinterpret_cast<const char*>(data + pos), n), t);
        pos += n;
        t += (control >> 4) * 5;
        while (auto k = d.next(t))
            if (k->code == 0) std::abort();
    }
    while (auto k = d.next(t + 1000))
        if (k->code == 0) std::abort();
    if (d.pending_ms(t + 1000)) std::abort();
    return 0;
}
