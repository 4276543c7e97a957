// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// A job: which plan goes into which port, with the customer's label for
// each radio, as a small CSV or YAML file that --job names.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "files/format_error.h"

namespace cli {

struct job_line {
    int line = 0;       // in the job file, for its errors
    std::string port;   // a port as -p takes it (a name as 'ports' prints it), or an adapter's serial number
    std::string plan;   // the plan's path; a relative one is the job file's directory's
    std::string label;  // "" for none
};

// The lines of a job's text: YAML (a list of maps with port, plan and
// label) when yaml, else CSV (port, plan, label; a header of those words
// may come first). Errors, with their line, for a line without a port or a
// plan, or a key or a column of its own.
std::vector<job_line> parse_job(const std::string& text, const std::string& file, bool yaml,
                                std::vector<format_error>& errors);

// The job in path (.yaml or .yml YAML, else CSV); nothing when it cannot be
// read or has errors (reported, one line each).
std::optional<std::vector<job_line>> read_job_file(const std::string& path);

}  // namespace cli
