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

// Where a job was to go ("lp:QUEUE", a file's path, or "the default
// queue" when lp has none) and, when it cannot go, why (lpstat's or lp's
// words, or the error of the open).
struct print_result {
    bool ok = false;
    std::string place;
    std::string reason;
    explicit operator bool() const { return ok; }
};

// Whether the destination can take a job now.
print_result printer_ready(const std::string& destination, const print_interrupt& interrupt = {});

// One job: a file destination gets bytes as they stand; a queue gets the
// same text in UTF-8, with the charset named so that the spooler's text
// filter keeps every character, where utf8_text is given, and the title as
// the job's name (so that a queue that files jobs by name, as cups-pdf
// does, keeps each one).
struct printout {
    std::string_view bytes;
    std::string_view utf8_text;
    std::string_view title;
};

// Hands one whole job to the destination; not ok when it could not be
// delivered or was given up. Never waits without bound.
print_result print_job(const printout& job, const std::string& destination, const print_interrupt& interrupt = {});
// A job as it stands, untitled.
print_result print_job(std::string_view bytes, const std::string& destination, const print_interrupt& interrupt = {});

// The pieces the above are built from, open to the tests.

// A CUPS destination name ("QUEUE" or "QUEUE/INSTANCE") that lp can be
// given safely: printable, no blanks, never starting with "-".
bool valid_queue_name(std::string_view name);

// The default destination from the output of "lpstat -d", if there is one.
std::optional<std::string> default_queue_from_lpstat(std::string_view output);

// Whether the output of "lpstat -p Q -a Q" says the queue is enabled and
// accepts jobs; where it does not, what it says of the queue ("disabled
// (Paused)", "not accepting jobs").
bool queue_ready_from_lpstat(std::string_view output, std::string_view queue);
std::string queue_state_from_lpstat(std::string_view output, std::string_view queue);

}  // namespace host
