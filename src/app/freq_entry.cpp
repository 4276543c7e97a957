// Placeholder until the frequency entry lands.
#include "app/freq_entry.h"

int freq_entry(std::string_view, int32_t&, int, int, key) { return 1; }
int32_t snap_to_raster(int32_t frequency) { return frequency; }
