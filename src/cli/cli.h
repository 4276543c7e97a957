// What the commands of rz35xc share: the exit statuses, the options every
// command takes, error lines, and the one way in and out of data files.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "radio/model.h"

namespace CLI {
class App;
}

namespace cli {

// The exit statuses, worst last.
enum status : int {
    status_ok = 0,
    status_differences = 1,  // diff or verify found differences
    status_usage = 2,
    status_file = 3,   // a file could not be read, written or parsed
    status_radio = 4,  // the radio or the line failed
};

struct common_options {
    int model = 351;  // 350 or 351: which fields the texts show
    std::optional<std::string> com1, com2;
    std::optional<std::string> trace;  // the serial trace's file
    bool quiet = false;
};
extern common_options options;

// Every command adds itself to the program and sets run when it is chosen.
using command_run = std::function<int()>;
void add_ports_command(CLI::App& app, command_run& run);
void add_read_command(CLI::App& app, command_run& run);
void add_write_command(CLI::App& app, command_run& run);
void add_verify_command(CLI::App& app, command_run& run);
void add_show_command(CLI::App& app, command_run& run);
void add_diff_command(CLI::App& app, command_run& run);
void add_dump_command(CLI::App& app, command_run& run);
void add_backups_command(CLI::App& app, command_run& run);

// Said under every command's help: ports and exit statuses.
extern const char* const help_footer;

// Adds a command: summary for the command list, details for its own help.
CLI::App* add_command(CLI::App& app, const char* name, const char* summary, const char* details);

// "rz35xc: WHAT: REASON" on standard error.
void report_error(const std::string& what, const std::string& reason);

// The image of a data file, or nothing (already reported).
std::optional<image_buffer> load_image(const std::string& path);
// False when the file could not be written (already reported); the old
// file, if any, is then as it was.
bool save_image(const std::string& path, const image_buffer& image);

// The device a PORT argument names: COM1 and COM2 as the editor resolves
// them, anything else as a device path.
std::string port_device(const std::string& port);

// Puts the model's global flags as the options ask before decoding.
void apply_model();

// Field-by-field differences between two images, one line each, with the
// names the editor shows; empty when they hold the same data. Bytes that
// no field shows are compared too.
std::vector<std::string> differences(const image_buffer& a, const image_buffer& b);

// The digits of dialer memory 0..8, as the dialer editor shows them.
std::string dialer_text(int memory);

}  // namespace cli
