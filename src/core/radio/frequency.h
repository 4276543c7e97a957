// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Frequency arithmetic shared by the editor and the command line: the
// channel raster, the permitted range and the megahertz text.
#pragma once

#include <cstdint>
#include <string>

#include "radio/model.h"

// The frequency on the raster of the tuning step (an index into
// tuning_step_table): 12.5 kHz for 12.5 and 25 kHz, else 5 kHz.
int32_t snap_to_raster(int32_t frequency, uint8_t tuning_step);

// Hz, both ends included.
struct frequency_range {
    int32_t min = 0;
    int32_t max = 0;
    bool operator==(const frequency_range&) const = default;
};

// The range every channel frequency must lie in, whichever front end sets
// it: range 3 of the factory data, or where that is empty (both bounds
// zero, or min above max) the start-up range 130.0000-174.0000 MHz.
frequency_range permitted_range(const factory_record& factory);
bool in_permitted_range(int32_t frequency, const factory_record& factory);

// "%03d.%04d" of a frequency in Hz.
std::string freq_text(int32_t hz);
