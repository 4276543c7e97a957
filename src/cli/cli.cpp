// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "cli.h"

#include <CLI/CLI.hpp>

#include <cstdio>

#include "files/escape_text.h"

namespace cli {

namespace {

// Said under the help of the commands that take a port: what PORT names.
const char* const port_help =
    "PORT is a device path, or COM1 / COM2 (COM1 when no -p is given): --com1=/--com2=, else "
    "RZ35X_COM1 / RZ35X_COM2, else the first / second USB serial adapter in /dev/serial/by-id (by name), "
    "else /dev/ttyS0 / /dev/ttyS1; a USB adapter also by its name in 'rz35xc ports'.";

}  // namespace

// The extern declaration in cli.h gives this constant external linkage, which a const at namespace
// scope would otherwise lack. The exit statuses listed here repeat the status enum and must change
// with it.
const char* const help_footer =
    "Output: texts and summaries on standard output (a summary line per radio: time, port, the radio's serial "
    "number, file, outcome, "
    "seconds; --json one JSON object a line instead); progress on standard error, a bar per port redrawn "
    "in place on a terminal (else the summary is a radio's only line); errors on standard error, one "
    "line each: 'rz35xc: WHAT: REASON'. Ctrl-C or SIGTERM during a transfer cancels it, gives the ports "
    "back and leaves no output file.\n"
    "Environment: RZ35X_COM1, RZ35X_COM2 (the devices behind COM1 and COM2), RZ35X_SERIAL_TIMEOUT_MS "
    "(what one byte may take, 1000 ms), RZ35X_SERIAL_BY_ID (where USB adapters are looked for, "
    "/dev/serial/by-id), RZ35X_SERIAL_BY_PATH (where their by-path names are, /dev/serial/by-path), "
    "RZ35X_TRACE (the serial trace's file, as --trace), XDG_DATA_HOME (the backups are in its "
    "rz35x/backups, else in ~/.local/share/rz35x/backups).\n"
    "Exit status: 0 success; 1 diff, verify or write --dry-run found differences, or check warnings; 2 usage "
    "error; 3 a file could not be read, written or parsed; 4 the radio or the line failed; 128 + the signal when stopped by one.";

// Builds the help's end in a fixed order: the details, the PORT paragraph if asked for, then the
// shared footer. The command returned belongs to app; the caller adds its options to it.
CLI::App* add_command(CLI::App& app, const char* name, const char* summary, const char* details,
                      takes_port port)
{
    CLI::App* c = app.add_subcommand(name, summary);
    std::string footer = std::string(details) + "\n\n";
    if (port == takes_port::yes) footer.append(port_help).append("\n");
    c->footer(footer + help_footer);
    return c;
}

// The line's own newline is added outside escape_text, so it is the only one that ends the line.
void print_line(std::FILE* out, const std::string& text)
{
    // A name may set the window title, or with a newline forge a line of its own.
    std::fprintf(out, "%s\n", escape_text(text).c_str());
}

// Both parts are escaped by print_line, so callers pass names and reasons as they are.
void report_error(const std::string& what, const std::string& reason)
{
    print_line(stderr, "rz35xc: " + what + ": " + reason);
}

// Compares the text with a pattern place by place, then reads the numbers from their fixed
// positions. No number is read before every character has passed.
std::optional<date_time> parse_date_time(std::string_view text)
{
    // The places of the digits, and the separators between them.
    static constexpr std::string_view form = "dddd-dd-dd dd:dd:dd";
    // The three lengths are the date alone, with HH:MM, and with HH:MM:SS. The limit of 19 also
    // keeps the index inside form.
    if (text.size() != 10 && text.size() != 16 && text.size() != 19) return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Place 10, between date and time, takes either "T" or a blank; the other separators must
        // match the pattern exactly.
        const bool ok = form[i] == 'd' ? c >= '0' && c <= '9' : i == 10 ? c == 'T' || c == ' ' : c == form[i];
        if (!ok) return std::nullopt;
    }
    const auto number = [&](size_t at, size_t n) {
        int value = 0;
        // Stops at the end of the text, so a part not given is 0: in "2026-12-22" the hour would
        // start at 11, past the 10 characters.
        for (size_t i = at; i < at + n && i < text.size(); ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    date_time t{number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2)};
    // The pattern only asks for digits, so a month of 13 or an hour of 24 gets this far and is
    // refused here.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 || t.second > 59)
        return std::nullopt;
    return t;
}

}  // namespace cli
