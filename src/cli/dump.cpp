// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// rz35xc dump: the whole memory image as the editor's hex dump shows it.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

#include "cli.h"
#include "radio_files.h"
#include "radio/dump_text.h"

namespace cli {

namespace {

struct dump_args {
    std::string file;
    file_args files;
};

// Loads the file through the same path as the other commands, so a YAML or CSV file is turned into
// an image first and then printed like a channel data file.
int dump_command(command_context& context, const dump_args& args)
{
    const std::optional<radio_file> file = load_radio(context, args.file, args.files);
    if (!file) return status_file;
    // Steps by whole lines, so the last one may begin less than a line before the end: 1688 bytes
    // at sixteen a line make 106 lines, the last at offset 1680 with eight bytes of the image.
    for (int offset = 0; offset < image_size; offset += line_bytes)
        std::printf("%s\n", dump_line_text(file->image, offset).c_str());
    return status_ok;
}

}  // namespace

void add_dump_command(CLI::App& app, command_run& run)
{
    // Must outlive this function, since parsing fills it later; the callback shares it.
    const auto args = std::make_shared<dump_args>();
    CLI::App* c = add_command(
        app, "dump", "print the memory image of a radio's file as a hex dump",
        "Prints the whole 1688-byte memory image of FILE as the factory mode's hex dump shows it: the "
        "offset, sixteen bytes and their sum on each line (the last line's bytes beyond the image as 00). A "
        "YAML radio or a CSV shows the image the radio would be given.",
        takes_port::no);
    c->add_option("FILE", args->file, "a channel data file, YAML radio or CSV channel list ('-' standard input)")
        ->required();
    add_input_options(*c, args->files, "the format of FILE (else by its extension)");
    c->callback([&run, args] {
        run = [args](command_context& context) { return dump_command(context, *args); };
    });
}

}  // namespace cli
