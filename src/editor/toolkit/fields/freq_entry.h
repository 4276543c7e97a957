// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The frequency entry field (DDD.DDDD); it puts what is typed on the raster.
#pragma once

#include <cstdint>
#include <string_view>

#include "terminal/screen.h"
#include "radio/frequency.h"
#include "help/help_file.h"
#include "terminal/keys.h"

// True with value set (Hz) when accepted, false when cancelled.
bool freq_entry(screen& scr, help_library& library, std::string_view help_topic, int32_t& value, int x, int y, key first_key);
