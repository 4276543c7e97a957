// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "host/serial.h"

namespace {

// Each case feeds its raw bytes one at a time into a fresh decoder, which must hold back its
// result until the sequence is whole.
TEST(ParmrkDecoder, MarkedBytes)
{
    struct decode_case {
        const char* name;
        std::vector<uint8_t> raw;
        uint8_t byte;
        bool error;
    };
    const decode_case cases[] = {
        {"plain byte", {0x41}, 0x41, false},
        {"doubled FF is the data byte FF", {0xFF, 0xFF}, 0xFF, false},
        {"FF 00 x is a byte with a parity or framing error", {0xFF, 0x00, 0x37}, 0x37, true},
        {"FF 00 00 is a break", {0xFF, 0x00, 0x00}, 0x00, true},
        {"FF and any other byte cannot come from the driver", {0xFF, 0x41}, 0x00, true},
    };
    for (const decode_case& c : cases) {
        SCOPED_TRACE(c.name);
        host::parmrk_decoder d;
        std::optional<host::parmrk_decoder::result> r;
        for (size_t i = 0; i < c.raw.size(); ++i) {
            r = d.take(c.raw[i]);
            // For FF 00 37 a value is due only at i = 2; one that comes early, or not at all,
            // fails here with its index.
            EXPECT_EQ(r.has_value(), i + 1 == c.raw.size()) << "byte " << i;
        }
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->byte, c.byte);
        EXPECT_EQ(r->error, c.error);
        // A finished sequence leaves no state behind, or the next byte would be taken as its
        // continuation.
        EXPECT_FALSE(d.pending());
    }
}

}  // namespace
