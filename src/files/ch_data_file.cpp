// Placeholder until the channel data file lands.
#include "files/ch_data_file.h"

int load_ch_data(int) { return 1; }
void save_ch_data() {}
