// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Unsaved data is not lost when the terminal goes away: it goes into a
// channel data file beside the current one, as nano does.
#pragma once

#include "document/document.h"

#include <string>

// With unsaved changes, writes them to file_name + ".save" (".save.1",
// ".save.2", ... when that exists; in the home directory when the file's own
// directory cannot be written). Returns the path written, "" when nothing was.
std::string save_on_hangup(const document& doc);
