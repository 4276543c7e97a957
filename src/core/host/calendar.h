// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The calendar clock and local time, for names that carry a date. The
// clock of waits and time-outs is the backend's.
#pragma once

#include <cstdint>

namespace host {

// Seconds since 1970-01-01 00:00 UTC by the system's calendar clock.
int64_t calendar_seconds();

struct local_time {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// The local date and time of day at t, as the time zone has it.
local_time local_time_at(int64_t t);

}  // namespace host
