// The printed listing: the option page and the channel page.
#pragma once

// The printer's readiness, asked once before printing.
bool printer_ready();
void print_option_data();
void print_ch_data();
