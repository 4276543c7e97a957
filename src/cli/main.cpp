// rz35xc, the command-line radio programmer: the options every command
// shares, then the chosen command.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli.h"
#include "host/serial_trace.h"

int main(int argc, char** argv)
{
    CLI::App app{"rz35xc: reads, writes, verifies, shows, compares and converts the channel data of the RZ-350 "
                 "and RZ-351 handheld transceivers, for scripts, shops and fleets.",
                 "rz35xc"};
    app.require_subcommand(1);
    app.fallthrough();
    app.set_version_flag("--version", std::string("rz35xc ") + version_text);
    app.footer(std::string(cli::help_footer) + "\nRun 'rz35xc COMMAND --help' for the options of a command.");
    cli::common_options& o = cli::options;
    app.add_option("--model", o.model,
                   "the model of a channel data file, a CSV or a read, which do not name it (a YAML radio names "
                   "its own): 350 or 351 (default 351)")
        ->check(CLI::IsMember({350, 351}))
        ->option_text("350|351");
    app.add_option("--com1", o.com1,
                   "the device behind COM1 (else RZ35X_COM1, else the first USB serial adapter, else /dev/ttyS0)")
        ->option_text("PATH");
    app.add_option("--com2", o.com2,
                   "the device behind COM2 (else RZ35X_COM2, else the second USB serial adapter, else /dev/ttyS1)")
        ->option_text("PATH");
    app.add_option("--trace", o.trace,
                   "append every event of the serial lines to FILE, for a bug report (else RZ35X_TRACE)")
        ->option_text("FILE");
    app.add_flag("-q,--quiet", o.quiet, "print only errors (no progress, no summary)");

    cli::command_run run;
    cli::add_ports_command(app, run);
    cli::add_read_command(app, run);
    cli::add_write_command(app, run);
    cli::add_verify_command(app, run);
    cli::add_show_command(app, run);
    cli::add_diff_command(app, run);
    cli::add_dump_command(app, run);
    cli::add_backups_command(app, run);
    cli::add_convert_command(app, run);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // A mistyped command is a word CLI11 kept aside, not a missing one.
        const std::vector<std::string> left = app.remaining();
        std::string what = e.what();
        if (app.get_subcommands().empty() && !left.empty()) {
            what = "unknown command '";
            what += left.front();
            what += "'";
        }
        std::fprintf(stderr, "rz35xc: %s\nRun 'rz35xc --help' for the commands and their options.\n", what.c_str());
        return cli::status_usage;
    }
    if (const auto trace = host::serial_trace_path(o.trace)) {
        if (const int error = host::start_serial_trace(*trace)) {
            cli::report_error(*trace, std::string("cannot write the trace: ") + std::strerror(error));
            return cli::status_file;
        }
    }
    return run();
}
