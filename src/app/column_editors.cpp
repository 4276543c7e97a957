// Placeholder until the column editors land.
#include "app/column_editors.h"

// Ignores its arguments, as do the eleven below; their addresses fill the edit fields of
// column_table, and a key passed on changes nothing.
void edit_dspch(key, int, int) {}
void edit_rxfreq(key, int, int) {}
void edit_decoder(key, int, int) {}
void edit_sqltype(key, int, int) {}
void edit_bclo(key, int, int) {}
void edit_scanskip(key, int, int) {}
void edit_btsave(key, int, int) {}
void edit_prich(key, int, int) {}
void edit_txfreq(key, int, int) {}
void edit_encoder(key, int, int) {}
void edit_power(key, int, int) {}
void edit_pttid(key, int, int) {}
