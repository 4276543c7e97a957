// The editors of the twelve columns of the channel table. Each is called with
// every key the main loop does not handle itself.
#pragma once

#include "ui/keys.h"

using column_editor = void (*)(key k, int line, int top);

void edit_dspch(key k, int line, int top);
void edit_rxfreq(key k, int line, int top);
void edit_decoder(key k, int line, int top);
void edit_sqltype(key k, int line, int top);
void edit_bclo(key k, int line, int top);
void edit_scanskip(key k, int line, int top);
void edit_btsave(key k, int line, int top);
void edit_prich(key k, int line, int top);
void edit_txfreq(key k, int line, int top);
void edit_encoder(key k, int line, int top);
void edit_power(key k, int line, int top);
void edit_pttid(key k, int line, int top);
