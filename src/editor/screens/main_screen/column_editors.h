// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The editors of the twelve columns of the channel table. Each is called with
// every key the main loop does not handle itself.
#pragma once

#include "editor/editor.h"

#include "terminal/keys.h"

using column_editor = void (*)(editor& ed, key k, int line, int top);

void edit_dspch(editor& ed, key k, int line, int top);
void edit_rxfreq(editor& ed, key k, int line, int top);
void edit_decoder(editor& ed, key k, int line, int top);
void edit_sqltype(editor& ed, key k, int line, int top);
void edit_bclo(editor& ed, key k, int line, int top);
void edit_scanskip(editor& ed, key k, int line, int top);
void edit_btsave(editor& ed, key k, int line, int top);
void edit_prich(editor& ed, key k, int line, int top);
void edit_txfreq(editor& ed, key k, int line, int top);
void edit_encoder(editor& ed, key k, int line, int top);
void edit_power(editor& ed, key k, int line, int top);
void edit_pttid(editor& ed, key k, int line, int top);

// Shared by the editors; line and top name the row as the editors get it.
// A blank row comes into use and is redrawn.
void unblank_channel(editor& ed, int line, int top);
// A blank row, or one with transmitting off, comes into use with
// transmitting on, and is redrawn.
void enable_channel_tx(editor& ed, int line, int top);
// Every priority reference to the row falls back to VFO with priority off.
void clear_priority_refs(editor& ed, int line, int top);

extern const char* const freq_range_text;
