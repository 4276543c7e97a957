// Frequency arithmetic shared by the editor and the command line: the
// channel raster, the permitted range and the megahertz text.
#pragma once

#include <cstdint>
#include <string>

// The frequency on the raster of the current tuning step.
int32_t snap_to_raster(int32_t frequency);
// Whether a channel frequency lies inside the permitted range (range 3 of
// the factory data, the one the status line shows).
bool in_permitted_range(int32_t frequency);
// "%03d.%04d" of a frequency in Hz.
std::string freq_text(int32_t hz);
