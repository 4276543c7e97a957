// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The heap one fuzz input may take at its peak. A reader that builds more
// than this from a file of a radio's size has no bound where it needs one
// (an alias tower, say), so the run stops there as on a crash.
#pragma once

#include <sanitizer/allocator_interface.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

constexpr int64_t peak_ceiling = int64_t{64} << 20;

inline int64_t live_bytes = 0, peak_bytes = 0;

inline void on_malloc(const volatile void*, size_t size)
{
    live_bytes += static_cast<int64_t>(size);
    if (live_bytes > peak_bytes) peak_bytes = live_bytes;
}

inline void on_free(const volatile void* p) { live_bytes -= static_cast<int64_t>(__sanitizer_get_allocated_size(p)); }

// Measures the heap from its making to its end; aborts past the ceiling.
class peak_check {
public:
    peak_check()
    {
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free) != 0;
        (void)installed;
        start_ = peak_bytes = live_bytes;
    }
    peak_check(const peak_check&) = delete;
    peak_check& operator=(const peak_check&) = delete;
    ~peak_check()
    {
        const int64_t taken = peak_bytes - start_;
        if (taken <= peak_ceiling) return;
        std::fprintf(stderr, "one input took %lld bytes of heap at its peak (the ceiling is %lld)\n",
                     static_cast<long long>(taken), static_cast<long long>(peak_ceiling));
        std::abort();
    }

private:
    int64_t start_ = 0;
};

}  // namespace fuzz
