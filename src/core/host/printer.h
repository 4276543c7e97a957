// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The print destination: a print queue reached through lp, or a file that
// takes one job after the other.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// A destination is "lp:QUEUE", a file path, or empty for lp's default queue.

// What the printer's waits also watch, so that a stop need not wait for
// the spooler: fd turns readable when the program is asked something (a
// signal's pipe), and on_wake then says whether the job is to be given up
// at once (the program is to stop). Without an fd the waits end by their
// time limits alone.
struct print_interrupt {
    int fd = -1;
    std::function<bool()> on_wake;
};

// Whether the destination can take a job now.
bool printer_ready(const std::string& destination, const print_interrupt& interrupt = {});

// Hands one whole job to the destination; false when it could not be
// delivered or was given up. Never waits without bound.
bool print_job(std::string_view bytes, const std::string& destination, const print_interrupt& interrupt = {});

// The pieces the above are built from, open to the tests.

// A CUPS destination name ("QUEUE" or "QUEUE/INSTANCE") that lp can be
// given safely: printable, no blanks, never starting with "-".
bool valid_queue_name(std::string_view name);

// The default destination from the output of "lpstat -d", if there is one.
std::optional<std::string> default_queue_from_lpstat(std::string_view output);

// Whether the output of "lpstat -p Q -a Q" says the queue is enabled and
// accepts jobs.
bool queue_ready_from_lpstat(std::string_view output, std::string_view queue);

}  // namespace host
