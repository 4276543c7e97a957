// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The printed listing: the option page and the channel page.
#pragma once

#include "editor/editor.h"

// The printer's readiness, asked once before printing.
bool printer_ready(editor& ed);
// Each prints its page; false when the printer did not take the job.
bool print_option_data(editor& ed);
bool print_ch_data(editor& ed);
