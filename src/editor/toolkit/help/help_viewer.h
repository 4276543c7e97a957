// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The help viewer: topics of the help file in a framed window, and its index.
#pragma once

#include <string>
#include <string_view>

#include "terminal/screen.h"
#include "help/help_file.h"

// Builds the topic and index tables from the help file in program_dir
// (the program's directory, ending in "/").
void load_help_index(help_library& library, const std::string& program_dir);
// Shows the topic (its first 79 characters are the key) until Esc.
void help(screen& scr, help_library& library, std::string_view topic);
