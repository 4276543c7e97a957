// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Work of many independent pieces that each wait on the kernel (a file's
// flush, a process's descriptors): the waits overlap.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace host {

// each(i) for every i below count, on up to threads threads (the caller's
// among them); returns when all are done.
template <class Each>
void at_once(size_t count, size_t threads, const Each& each)
{
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next++) < count;) each(i);
    };
    std::vector<std::thread> helpers;
    for (size_t n = 1; n < std::min(count, threads); ++n) helpers.emplace_back(work);
    work();
    for (std::thread& t : helpers) t.join();
}

}  // namespace host
