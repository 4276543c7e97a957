// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// rz35xc convert: a radio's file from one format into another.
#include <CLI/CLI.hpp>

#include <memory>

#include "cli.h"
#include "radio_files.h"

namespace cli {

namespace {

// CLI11 writes the parsed values straight into these fields, so the struct must stay alive and in
// place until the command has run.
struct convert_args {
    std::string input, output;
    file_args files;
    std::string to;
};

int convert_command(command_context& context, const convert_args& args)
{
    // Read and converted whole before OUT is touched: a failure writes nothing.
    bool channels_only = false;
    // The flag's address goes along so that the loader can tell a whole radio from a file that
    // holds only the memory channels.
    const std::optional<radio_file> file = load_radio(context, args.input, args.files, &channels_only);
    if (!file) return status_file;
    // The note comes after a successful load, so a file that fails to load gives its errors alone.
    if (channels_only) note_start_up_parts(context.options, args.input);
    return save_radio(context.options, args.output, args.to, *file) ? status_ok : status_file;
}

}  // namespace

void add_convert_command(CLI::App& app, command_run& run)
{
    // Shared ownership, because this function returns before the command line is parsed: the
    // options refer to the struct's fields and the callback's copy of the pointer keeps it alive.
    const auto args = std::make_shared<convert_args>();
    CLI::App* c = add_command(
        app, "convert", "convert a radio's file from one format into another",
        "Converts IN into OUT: a channel data file (.350, .351), the YAML form of the whole radio (.yaml, "
        ".yml) or a CSV channel list (.csv), each chosen by the name's extension (--from and --to override; "
        "an input of no known extension by what it holds, an output as a channel data file). A channel data "
        "file and YAML hold the whole radio and convert both ways without loss (but for bits that no field "
        "of the editor holds). A CSV holds only the memory "
        "channels: as IN it lands on --base (else the editor's start-up data, which a note on standard "
        "error says), channels it does not name blank; as OUT it gets the channel table alone, which a note on standard error says (not with "
        "--quiet). '-' is standard input or output. Errors in IN are listed one a line as "
        "'rz35xc: FILE:LINE:COLUMN: reason' (exit status 3), and OUT is then not written.",
        takes_port::no);
    c->add_option("IN", args->input, "the file to read ('-' standard input)")->required();
    c->add_option("OUT", args->output, "the file to write ('-' standard output)")->required();
    add_format_option(*c, "--to", args->to, "the format of OUT (else by its extension)");
    add_input_options(*c, args->files, "the format of IN (else by its extension)");
    // Parsing only stores the job in run; the work starts when the caller invokes run with a
    // context. run is held by reference and must therefore outlive the parse, while args is held
    // by value.
    c->callback([&run, args] {
        run = [args](command_context& context) { return convert_command(context, *args); };
    });
}

}  // namespace cli
