// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Any text is either refused (every error with its line) or read into a
// channel table that exports and imports back to itself.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/peak_memory.h"
#include "files/csv_form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::peak_check peak;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const radio_data base;
    const format_result r = from_csv(text, "fuzz.csv", base);
    if (!r.ok()) {
        if (!(r.radio == base)) {
            std::fprintf(stderr, "a refused list changed the radio\n");
            std::abort();
        }
        return 0;
    }
    const format_result again = from_csv(to_csv(r.radio), "again.csv", base);
    if (!again.ok() || !(again.radio == r.radio)) {
        std::fprintf(stderr, "an accepted list does not export back to itself\n");
        for (const format_error& e : again.errors) std::fprintf(stderr, "%s\n", e.text().c_str());
        std::abort();
    }
    return 0;
}
