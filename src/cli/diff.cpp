// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// rz35xc diff: two radios' files compared field by field, with the
// names the editor shows.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

#include "cli.h"
#include "radio_files.h"
#include "differences.h"
#include "radio/codec.h"

namespace cli {

namespace {

// One file_args serves both files, so a format or a base given on the command line applies to A
// and to B.
struct diff_args {
    std::string file_a, file_b;
    file_args files;
};

// Loads both files, reduces the comparison to the memory channels when either has nothing else of
// its own, and gathers all lines before printing. A load failure therefore leaves standard output
// empty.
int diff_command(command_context& context, const diff_args& args)
{
    // Kept apart for the two files, because the note below has to name the one that limits the
    // comparison.
    bool a_channels = false, b_channels = false;
    const std::optional<radio_file> a = load_radio(context, args.file_a, args.files, &a_channels);
    if (!a) return status_file;
    const std::optional<radio_file> b = load_radio(context, args.file_b, args.files, &b_channels);
    if (!b) return status_file;
    // A CSV without --base holds nothing of its own past the memory channels.
    const bool channels_only = a_channels || b_channels;
    // When both files hold channels only, the note names A. It goes to standard error, so the list
    // of differences on standard output stays as it is.
    if (channels_only && !context.options.quiet)
        report_error(a_channels ? args.file_a : args.file_b,
                     "a CSV without --base holds the memory channels only; only they are compared");
    std::vector<std::string> found;
    // The model is not part of the image that differences() compares, so it gets its own line,
    // ahead of the others. It is passed over when only the channels count.
    if (a->radio.model != b->radio.model && !channels_only)
        found.push_back(std::string("model: ") + model_name(a->radio.model) + " -> " + model_name(b->radio.model));
    // The fields are named as A's model names them.
    const image_buffer b_image = channels_only ? memory_channels_only(b->image, a->image) : b->image;
    // Moving the lines out is fine because the returned vector is a temporary that lives until the
    // loop ends.
    for (std::string& line : differences(a->image, b_image, a->radio.model)) found.push_back(std::move(line));
    for (const std::string& line : found) print_line(stdout, line);
    // One line, even the model's alone, is enough for exit status 1.
    return found.empty() ? status_ok : status_differences;
}

}  // namespace

void add_diff_command(CLI::App& app, command_run& run)
{
    // Shared with the callback, as the options write into it after this function has returned.
    const auto args = std::make_shared<diff_args>();
    CLI::App* c = add_command(
        app, "diff", "print the differences between two radios' files, field by field",
        "Prints the differences between two radios' files (any two formats: a channel data file and its "
        "YAML form have none), one line each, field by field: "
        "\"channel 05 Rx Freq.: 145.0125 -> 146.5200\", \"option Tuning step: 5KHz -> 12.5KHz\", \"dialer "
        "M3: 123 -> 1234\", with the row, column and option names the editor shows; bytes that no field "
        "shows (the factory part) by their offset in hexadecimal. A CSV without --base is compared by its 40 "
        "memory channels only, which a note on standard error says. Exit status 1 when there are "
        "differences, 0 when there are none.",
        takes_port::no);
    c->add_option("A", args->file_a, "the first file: channel data, YAML or CSV ('-' standard input)")->required();
    c->add_option("B", args->file_b, "the second file")->required();
    add_input_options(*c, args->files, "the format of both files (else by their extensions)");
    c->callback([&run, args] {
        run = [args](command_context& context) { return diff_command(context, *args); };
    });
}

}  // namespace cli
