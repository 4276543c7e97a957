// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The editors of the twelve columns of the channel table. Each is called with
// every key the main loop does not handle itself.
#pragma once

#include "terminal/keys.h"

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

// Shared by the editors; line and top name the row as the editors get it.
// A blank row comes into use and is redrawn.
void unblank_channel(int line, int top);
// A blank row, or one with transmitting off, comes into use with
// transmitting on, and is redrawn.
void enable_channel_tx(int line, int top);
// Every priority reference to the row falls back to VFO with priority off.
void clear_priority_refs(int line, int top);

extern const char* const freq_range_text;
