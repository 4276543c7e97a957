// Placeholder until the transfers land.
#include "link/transfers.h"

void write_ch_data(int) {}
int read_ch_data() { return 1; }
