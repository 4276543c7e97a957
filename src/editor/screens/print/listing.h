// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The printed listing: the option page and the channel page.
#pragma once

#include "document/document.h"
#include "host/printer.h"
#include "terminal/screen.h"

// The printer's readiness, asked once before printing.
host::print_result printer_ready(const session& ses);
// The option page and the channel page as one job, titled with the program
// and the file, so that every queue keeps both pages together.
host::print_result print_listing(screen& scr, const document& doc, const session& ses);
