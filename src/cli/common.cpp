/*
 * Holds what the subcommands share: the common options, the closing help text, error lines on
 * standard error, image loading and saving, and the lookups of port names and dialer texts. The
 * port lookup and the model switch read the one global options object, so the command line must be
 * parsed into it before either runs. Loading and saving report their own failures, so a caller
 * only has to act on the empty optional or false.
 */
#include <CLI/CLI.hpp>

#include <cstdio>

#include "cli/cli.h"
#include "files/data_files.h"
#include "host/settings.h"

namespace cli {

common_options options;

const char* const help_footer =
    "PORT is a device path, or COM1 / COM2 (COM1 when no -p is given): --com1=/--com2=, else "
    "RZ35X_COM1 / RZ35X_COM2, else the first / second USB serial adapter in /dev/serial/by-id (by name), "
    "else /dev/ttyS0 / /dev/ttyS1.\n"
    "Output: texts and summaries on standard output; progress on standard error (a bar per port, "
    "redrawn in place, on a terminal; else one line per port as it ends); errors on standard error, one "
    "line each: 'rz35xc: WHAT: REASON'. Ctrl-C or SIGTERM during a transfer cancels it, gives the ports "
    "back and leaves no output file.\n"
    "Environment: RZ35X_COM1, RZ35X_COM2 (the devices behind COM1 and COM2), RZ35X_SERIAL_TIMEOUT_MS "
    "(what one byte may take, 1000 ms), RZ35X_SERIAL_BY_ID (where USB adapters are looked for, "
    "/dev/serial/by-id), RZ35X_TRACE (the serial trace's file, as --trace), XDG_DATA_HOME (the backups "
    "are in its rz35x/backups, else in ~/.local/share/rz35x/backups).\n"
    "Exit status: 0 success; 1 diff or verify found differences; 2 usage error; 3 a file could not "
    "be read, written or parsed; 4 the radio or the line failed; 128 + the signal when stopped by one.";

// The command's details come first and help_footer after a blank line. The app owns the
// subcommand; the pointer returned is for adding options to it.
CLI::App* add_command(CLI::App& app, const char* name, const char* summary, const char* details)
{
    CLI::App* c = app.add_subcommand(name, summary);
    c->footer(std::string(details) + "\n\n" + help_footer);
    return c;
}

void report_error(const std::string& what, const std::string& reason)
{
    std::fprintf(stderr, "rz35xc: %s: %s\n", what.c_str(), reason.c_str());
}

std::optional<image_buffer> load_image(const std::string& path)
{
    image_buffer image{};
    const data_file_result r = load_data_file(path, image);
    if (!r.ok) {
        report_error(path, r.reason);
        return std::nullopt;
    }
    return image;
}

bool save_image(const std::string& path, const image_buffer& image)
{
    const data_file_result r = save_data_file(path, image);
    if (!r.ok) report_error(path, r.reason);
    return r.ok;
}

std::string port_device(const std::string& port)
{
    // Only these two spellings count as names; "Com1" or a device path comes back unchanged. COM1
    // is index 0, COM2 index 1.
    if (port == "COM1" || port == "com1") return host::com_device_path(0, options.com1);
    if (port == "COM2" || port == "com2") return host::com_device_path(1, options.com2);
    return port;
}

std::string dialer_text(int memory)
{
    const dialer_record& d = dialer_memory[memory];
    std::string text;
    // Two bounds: a record whose length claims more than dialer_max_digits is still read only that
    // far.
    for (int i = 0; i < d.dialer_length && i < dialer_max_digits; ++i) text += dialer_digit_char(d.dialer_digits[i]);
    return text;
}

// Any model number other than 350 clears the flag.
void apply_model() { model_350 = options.model == 350 ? 1 : 0; }

}  // namespace cli
