// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The editor: the one owner of what a run works on. main makes it, and each
// screen is handed the parts it needs.
#pragma once

#include "document/document.h"
#include "document/history.h"
#include "help/help_file.h"
#include "terminal/screen.h"

struct editor {
    document doc;
    session ses;
    undo_history history{doc.radio};
    help_library help;
    screen scr;
};
