// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// rz35xc show: a channel data file as text, the same from run to run, so
// that it serves as git's textconv for channel data files.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>

#include "cli.h"
#include "radio_files.h"
#include "files/value_texts.h"
#include "files/yaml_form.h"
#include "radio/channel_text.h"
#include "radio/codec.h"
#include "radio/option_text.h"

namespace cli {

namespace {

// Prints a radio's file as lines of text. show_command loads the file and then takes one of two
// ways: the YAML form with a row to a line, or show_lines, which sets a title, the padded table of
// channel_lines, the labelled options and, for models other than the RZ-350, the dialer memories.
// Both ways decode the loaded image afresh and hand each line to print_line. add_show_command
// fills show_args and stores the command for its caller to run.
struct show_args {
    std::string file;
    file_args files;
    bool yaml_rows = false;
};

std::string without_trailing_blanks(std::string s)
{
    // For "ab  " the last other character is at 1, so erasing starts at 2. A string of blanks
    // alone gives npos, and npos + 1 wraps to 0, which empties it.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The two heading lines over the rows, each column as wide as its widest text.
std::vector<std::string> channel_lines(const radio_data& radio)
{
    // Starts at zero and is filled in a first pass over headings and cells, since no line can be
    // padded before the widest text of each column is known.
    std::array<size_t, column_count> width{};
    for (int col = 0; col < column_count; ++col) {
        width[col] = std::max(std::string(column_headings[col].heading_5).size(),
                              std::string(column_headings[col].heading_6).size());
        for (int row = 0; row < channel_rows; ++row)
            width[col] = std::max(width[col], channel_cell_text(radio, col, row).size());
    }
    // text_of gives the text of a column, so headings and rows share one layout. resize only ever
    // pads here, as width is the largest size among these same texts: "145" in a column of width 5
    // gets two blanks, and two more part it from the next column.
    auto join = [&](auto text_of) {
        std::string line;
        for (int col = 0; col < column_count; ++col) {
            std::string cell = text_of(col);
            cell.resize(width[col], ' ');
            line += (col ? "  " : "") + cell;
        }
        return without_trailing_blanks(line);
    };
    std::vector<std::string> lines;
    lines.push_back(join([](int col) { return std::string(column_headings[col].heading_5); }));
    lines.push_back(join([](int col) { return std::string(column_headings[col].heading_6); }));
    for (int row = 0; row < channel_rows; ++row)
        lines.push_back(join([&radio, row](int col) { return channel_cell_text(radio, col, row); }));
    return lines;
}

// Channel table, option data and dialer memories.
std::vector<std::string> show_lines(const image_buffer& image, radio_model model)
{
    const radio_data radio = decode_image(image, model);
    std::vector<std::string> lines = {std::string(model_name(model)) + " channel data", ""};
    for (std::string& l : channel_lines(radio)) lines.push_back(std::move(l));
    lines.push_back("");
    lines.push_back("Option data");
    // Measured over the labelled fields only, the same ones the loop below prints. A slot without
    // a label has a null pointer, which must not reach std::string.
    size_t width = 0;
    for (const option_field& f : option_fields)
        if (f.label) width = std::max(width, std::string(f.label).size());
    for (int slot = 0; slot < option_slots; ++slot) {
        if (!option_fields[slot].label) continue;
        std::string label = option_fields[slot].label;
        label.resize(width, ' ');
        lines.push_back(without_trailing_blanks("  " + label + "  " + option_value_text(radio, slot)));
    }
    // Memories count from 0 in the data and from M1 in the text. One with an empty text ends right
    // after its colon, as the blank behind it is trimmed.
    if (model != radio_model::rz350) {
        lines.push_back("");
        lines.push_back("Auto dialer");
        for (int m = 0; m < dialer_memories; ++m)
            lines.push_back(without_trailing_blanks("  M" + std::to_string(m + 1) + ": " + dialer_text(radio.dialers[m])));
    }
    return lines;
}

int show_command(command_context& context, const show_args& args)
{
    bool channels_only = false;
    // Nothing is printed before the load has succeeded, so a file that cannot be loaded leaves no
    // partial text on standard output.
    const std::optional<radio_file> file = load_radio(context, args.file, args.files, &channels_only);
    if (!file) return status_file;
    if (channels_only) note_start_up_parts(context.options, args.file);
    // A textconv shows files from others: nothing in them reaches the terminal raw.
    if (args.yaml_rows) {
        // The YAML text comes as one string; it is split here so that each line passes through
        // print_line by itself. getline drops the newlines and adds no empty line for the last
        // one.
        std::istringstream text(to_yaml_row_lines(decode_image(file->image, file->radio.model)));
        for (std::string line; std::getline(text, line);) print_line(stdout, line);
        return status_ok;
    }
    for (const std::string& line : show_lines(file->image, file->radio.model))
        print_line(stdout, line);
    return status_ok;
}

}  // namespace

void add_show_command(CLI::App& app, command_run& run)
{
    // Shared, because the options write into it during parsing and the stored command reads it
    // after this function has returned.
    const auto args = std::make_shared<show_args>();
    CLI::App* c = add_command(
        app, "show", "print a radio's file as text (for git's textconv too)",
        "Prints FILE as text: the channel table (one line per channel, the editor's column texts), the "
        "option data (the option editor's names and values) and, for the RZ-351, the auto-dialer "
        "memories. The output is UTF-8 and the same from run to run, so it serves as git's textconv for "
        "channel data files and YAML radios.",
        takes_port::no);
    c->add_option("FILE", args->file, "a channel data file, YAML radio or CSV channel list ('-' standard input)")
        ->required();
    add_input_options(*c, args->files, "the format of FILE (else by its extension)");
    c->add_flag("--yaml-rows", args->yaml_rows,
                "print the YAML form with each channel row on one line, every key of it: as git's textconv for "
                "YAML radios, each changed line of a diff names its row");
    // Both lambdas hold args by value, which keeps the parsed values alive until the command runs.
    c->callback([&run, args] {
        run = [args](command_context& context) { return show_command(context, *args); };
    });
}

}  // namespace cli
