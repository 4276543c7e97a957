// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Why a transfer failed, for a person, as both programs say it.
#pragma once

#include <string>
#include <string_view>

#include "link/engine.h"

// What went wrong, with what to do where it is plain: the block and its
// place for a refused one ("channel 17 (block 19 of 52) refused by the
// radio"), the cable for no echo, the radio for no answer. Reading: the
// outcome is a read's (a write's read-back too). speed_setting names where
// the user sets the speed ("-s", "the Transfer menu").
std::string failure_text(const transfer_outcome& outcome, bool reading, std::string_view speed_setting);

// What the cable and the radio failing say, wherever they are met.
extern const char* const no_echo_text;
extern const char* const no_answer_text;
