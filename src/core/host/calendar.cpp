// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "host/calendar.h"

#include <ctime>

namespace host {

// Reads the system clock as whole seconds and splits such a count into local date and time, all
// zeros when it cannot be converted.
int64_t calendar_seconds() { return static_cast<int64_t>(std::time(nullptr)); }

local_time local_time_at(int64_t t)
{
    const time_t when = static_cast<time_t>(t);
    struct tm parts {};
    if (!::localtime_r(&when, &parts)) return {};
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

}  // namespace host
