// The printed listing: the option page and the channel page.
#pragma once

// The printer's readiness, asked once before printing.
bool printer_ready();
// Each prints its page; false when the printer did not take the job.
bool print_option_data();
bool print_ch_data();
