// The frequency entry field (DDD.DDDD) and the channel raster.
#pragma once

#include <cstdint>
#include <string_view>

#include "ui/keys.h"

// 0 with value set (Hz) when accepted, 1 when cancelled.
int freq_entry(std::string_view help_topic, int32_t& value, int x, int y, key first_key);
// The frequency on the raster of the current tuning step.
int32_t snap_to_raster(int32_t frequency);
