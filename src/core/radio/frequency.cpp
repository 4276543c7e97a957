// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "radio/frequency.h"

#include <cstdio>
#include <limits>


int32_t snap_to_raster(int32_t frequency, uint8_t tuning_step)
{
    if (frequency % 5000 == 0 || frequency % 12500 == 0) return frequency;
    const int64_t raster = (tuning_step == 2 || tuning_step == 5) ? 12500 : 5000;
    const int64_t f = frequency;
    int64_t q = f / raster;
    if (q * raster + raster / 2 <= f) ++q;
    // Only reachable for values no entry produces; stay inside the type.
    if (q * raster > std::numeric_limits<int32_t>::max()) --q;
    return static_cast<int32_t>(q * raster);
}

frequency_range permitted_range(const factory_record& factory)
{
    // A radio that sends no factory part is read with zeros there, which is
    // no range at all; its channels are held to the start-up range, so that
    // every front end takes what a file of such a read holds. Equal bounds
    // permit that one frequency.
    const bool no_range = factory.freq_range3_min == 0 && factory.freq_range3_max == 0;
    if (no_range || factory.freq_range3_min > factory.freq_range3_max) {
        const factory_record start_up;
        return {start_up.freq_range3_min, start_up.freq_range3_max};
    }
    return {factory.freq_range3_min, factory.freq_range3_max};
}

bool in_permitted_range(int32_t frequency, const factory_record& factory)
{
    const frequency_range range = permitted_range(factory);
    return frequency >= range.min && frequency <= range.max;
}

std::string freq_text(int32_t hz)
{
    char text[32];
    std::snprintf(text, sizeof text, "%03d.%04d", hz / 1000000, (hz % 1000000) / 100);
    return text;
}
