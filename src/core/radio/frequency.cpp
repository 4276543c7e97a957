#include "radio/frequency.h"

#include <cstdio>
#include <limits>

#include "radio/model.h"

int32_t snap_to_raster(int32_t frequency)
{
    if (frequency % 5000 == 0 || frequency % 12500 == 0) return frequency;
    const uint8_t step = option_data.tuning_step;
    const int64_t raster = (step == 2 || step == 5) ? 12500 : 5000;
    const int64_t f = frequency;
    int64_t q = f / raster;
    if (q * raster + raster / 2 <= f) ++q;
    // Only reachable for values no entry produces; stay inside the type.
    if (q * raster > std::numeric_limits<int32_t>::max()) --q;
    return static_cast<int32_t>(q * raster);
}

bool in_permitted_range(int32_t frequency)
{
    return frequency >= factory_data.freq_range3_min && frequency <= factory_data.freq_range3_max;
}

std::string freq_text(int32_t hz)
{
    char text[32];
    std::snprintf(text, sizeof text, "%03d.%04d", hz / 1000000, (hz % 1000000) / 100);
    return text;
}
