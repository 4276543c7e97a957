// rz35xc dump: the whole memory image as the editor's hex dump shows it.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "cli/cli.h"
#include "radio/dump_text.h"

namespace cli {

namespace {

std::string file_arg;

int dump_command()
{
    const std::optional<image_buffer> image = load_image(file_arg);
    if (!image) return status_file;
    for (int offset = 0; offset < image_size; offset += line_bytes)
        std::printf("%s\n", dump_line_text(*image, offset).c_str());
    return status_ok;
}

}  // namespace

void add_dump_command(CLI::App& app, command_run& run)
{
    CLI::App* c = add_command(
        app, "dump", "print the memory image of a channel data file as a hex dump",
        "Prints the whole 1688-byte memory image of FILE as the factory mode's hex dump shows it: the "
        "offset, sixteen bytes and their sum on each line (the last line's bytes beyond the image as 00).");
    c->add_option("FILE", file_arg, "the channel data file")->required();
    c->callback([&run] { run = dump_command; });
}

}  // namespace cli
