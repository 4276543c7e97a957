// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Writing files into radios, as write and clone do: one pass over the
// ports, and the clone loop that runs a pass for every Enter.
#pragma once

#include <vector>

#include "cli.h"
#include "transfer.h"

namespace CLI {
class App;
}

namespace cli {

struct write_settings {
    transfer_options transfer;
    write_part part = write_part::user;
    bool verify = false;
    bool dry_run = false;
    bool backup = true;  // read each radio and keep what it held first
    bool repeat = false;
    bool force = false;  // write a radio's backup into another radio too
};

// --verify, --repeat and (dry_run) --dry-run.
void add_write_settings(CLI::App& command, write_settings& w, bool dry_run);

// Writes plans[i] into jobs[i] (each job's port, file and sha256 set) as w
// says, reports, and returns the worst status.
int write_once(const common_options& options, std::vector<port_job>& jobs, const std::vector<const plan*>& plans,
               const write_settings& w, const char* command);
// The clone loop: write_once on fresh jobs of fleet's ports for every Enter.
int write_loop(const common_options& options, const std::vector<port_job>& fleet,
               const std::vector<const plan*>& plans, const write_settings& w, const char* command);

}  // namespace cli
