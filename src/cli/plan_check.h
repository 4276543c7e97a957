// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The plan check: what a radio's file about to be written holds that the
// readers accept but that is likely a mistake, found before anything is
// written.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli.h"

namespace cli {

struct plan_warning {
    std::optional<int> row;  // the channel row; none for the table as a whole
    std::string reason;
};

// The warnings of a plan, by row, each rule's once a row: the same
// frequencies, tones and squelch as an earlier memory channel; a priority
// scan on a blank channel; a transmit frequency outside the permitted range
// or more than 10 MHz from the receive one; a tone decoder without a tone
// encoder; every memory channel in use skipped by the scan.
std::vector<plan_warning> plan_warnings(const radio_data& radio);

// "channel 05: REASON", or REASON for the table as a whole.
std::string warning_text(const plan_warning& warning);

// What write and clone do before the transfer: every warning of the plan
// in file on standard error ("rz35xc: warning: FILE: channel 05: ...")
// unless --quiet. The warnings change no exit status; a plan with errors
// never gets this far (its load refused it).
void warn_of_plan(const common_options& options, const std::string& file, const radio_data& radio);

}  // namespace cli
