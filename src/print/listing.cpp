// Placeholder until the printed listing lands.
#include "print/listing.h"

bool printer_ready() { return false; }
void print_option_data() {}
void print_ch_data() {}
