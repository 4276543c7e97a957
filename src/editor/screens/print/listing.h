// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The printed listing: the option page and the channel page.
#pragma once

#include "editor/editor.h"
#include "host/printer.h"

// The printer's readiness, asked once before printing.
host::print_result printer_ready(editor& ed);
// The option page and the channel page as one job, titled with the program
// and the file, so that every queue keeps both pages together.
host::print_result print_listing(editor& ed);
