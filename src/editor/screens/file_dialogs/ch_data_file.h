// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The channel data file: "KT407", the 1688-byte image and a checksum.
#pragma once

#include <cstdint>

#include "document/document.h"
#include "help/help_file.h"
#include "terminal/screen.h"

// Where the load was asked for: the file named on the command line opens
// in the first dialog as it is, not as a wild card.
enum class load_from : uint8_t { menu, command_line };

radio_change load_ch_data(screen& scr, help_library& library, document& doc, load_from from);
void save_ch_data(screen& scr, help_library& library, document& doc);
