// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The CTCSS tone choice of the Decoder and Encoder columns: a typed tone,
// and the list of the 50 tones.
#pragma once

#include <optional>
#include <string_view>

#include "terminal/screen.h"
#include "help/help_file.h"
#include "terminal/keys.h"

// The tone index chosen, or none when cancelled. The first key is a digit
// (the tone is typed) or Enter (the list opens on current).
std::optional<int> select_ctcss_tone(screen& scr, help_library& library, std::string_view help_topic, int x, int y,
                                     key first_key, int current);

// The tone nearest a five-character text in the tone layout ("100.0"), or
// fallback when none agrees in its first place and lies within 20.0 Hz.
int match_tone(std::string_view text, int fallback);
