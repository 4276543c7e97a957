// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "radio_files.h"

#include <CLI/CLI.hpp>

#include <algorithm>

#include "files/value_texts.h"
#include "radio/codec.h"
#include "radio/image_layout.h"

namespace cli {

// Loads and saves the commands' data files through the format table, printing what went wrong on
// standard error. An input goes through load_input: base_radio first settles the radio that a
// channel list lands on, then the file is read onto it, its errors or notes are printed and its
// model is settled. load_radio, load_radio_bytes and load_plan each take what they need from that
// result. The command_context carries the state shared between calls: the base, kept once loaded,
// and whether standard input has been used up. plan_on_read later reads a plan's kept bytes again,
// onto what one radio held.
std::vector<std::string> format_names()
{
    std::vector<std::string> names;
    for (const format_entry& e : file_formats()) names.emplace_back(e.name);
    return names;
}

namespace {

// A null format leaves the choice to the path's extension.
const format_entry* named_format(const std::string& name) { return name.empty() ? nullptr : format_by_name(name); }

void report_errors(const std::vector<format_error>& errors)
{
    for (const format_error& e : errors) print_line(stderr, "rz35xc: " + e.text());
}

// The model of a file that does not name it: --model's, else an RZ-350 for
// *.350 (the extension of the editor's and the backups' RZ-350 files).
radio_model model_of(const common_options& options, const std::string& path)
{
    if (options.model_given || path == "-") return options.model;
    // The size test wants at least one character before the extension: "a.350" gives an RZ-350,
    // while a path that is just ".350", or an empty one, gives an RZ-351.
    return path.size() > 4 && same_word(std::string_view(path).substr(path.size() - 4), ".350") ? radio_model::rz350
                                                                                                 : radio_model::rz351;
}

void report_notes(const common_options& options, const std::vector<format_error>& notes)
{
    if (options.quiet) return;
    for (const format_error& n : notes) print_line(stderr, "rz35xc: " + n.text());
}

// True (already reported) when path is standard input and another input
// has read it.
bool standard_input_taken(command_context& context, const std::string& path)
{
    // The first call with "-" claims standard input and returns false; a second one in the same
    // command is refused, since the stream can be read only once.
    if (path != "-") return false;
    if (context.standard_input_taken) {
        report_error(standard_input_name, "already read for another argument");
        return true;
    }
    context.standard_input_taken = true;
    return false;
}

// Once a base is in the context, later calls return it without looking at path. A failed load
// leaves the context empty, so nothing half-made is kept.
std::optional<radio_data> base_radio(command_context& context, const std::string& path)
{
    std::optional<radio_data>& base = context.base;
    if (base) return base;
    const radio_data start_up = start_up_radio_data(model_of(context.options, path));
    if (path.empty()) return base = start_up;
    if (standard_input_taken(context, path)) return std::nullopt;
    // The null format means that --from applies to the input alone; a base is told by its
    // extension.
    data_file_load b = load_data_file(path, nullptr, start_up);
    if (!b.ok()) {
        report_errors(b.errors);
        return std::nullopt;
    }
    if (b.extension_note) report_notes(context.options, {*b.extension_note});
    if (!b.format->whole_radio) {
        report_error(path, "a CSV holds channels only; the base must be a channel data file or a YAML radio");
        return std::nullopt;
    }
    // This must come before the base is stored, because inputs read later land on the stored copy.
    if (b.format->format == file_format::ch_data) b.file.radio.model = model_of(context.options, path);
    return base = b.file.radio;
}

}  // namespace

// CLI11 writes into format while it parses, so the string has to outlive the parse; callers keep
// it in arguments that their callback shares.
void add_format_option(CLI::App& command, const char* name, std::string& format, const char* what)
{
    command.add_option(name, format, std::string(what) + ": ch-data (the channel data file), yaml or csv")
        ->check(CLI::IsMember(format_names()))
        ->option_text("FMT");
}

void add_input_options(CLI::App& command, file_args& files, const char* from_text, const char* base_default)
{
    add_format_option(command, "--from", files.format, from_text);
    command
        .add_option("--base", files.base,
                    std::string("for a CSV input: the channel data file or YAML radio whose option, dialer and "
                                "factory data (and model) the channels land on; channels not in the CSV become "
                                "blank (default: ") +
                        (base_default ? base_default : "the editor's start-up data for --model") + ")")
        ->option_text("FILE");
}

namespace {

// A command's input read on its base (from bytes, where they have been
// read already), its notes said; nothing (already reported) when it could
// not be read. A channel data file gets the model its name or --model says.
std::optional<data_file_load> load_input(command_context& context, const std::string& path, const file_args& args,
                                         std::optional<std::vector<uint8_t>> bytes = std::nullopt)
{
    // The base is loaded first and for every format, so a bad --base fails a YAML input too. When
    // both are "-", the base gets standard input and the input is the one refused.
    const std::optional<radio_data> base = base_radio(context, args.base);
    if (!base) return std::nullopt;
    // This runs even when bytes were handed in, so a caller that read them from "-" must not have
    // set the flag itself.
    if (standard_input_taken(context, path)) return std::nullopt;
    data_file_load load = bytes ? load_data_bytes(path, std::move(*bytes), named_format(args.format), *base)
                                : load_data_file(path, named_format(args.format), *base);
    if (!load.ok()) {
        report_errors(load.errors);
        return std::nullopt;
    }
    if (load.extension_note) report_notes(context.options, {*load.extension_note});
    report_notes(context.options, load.notes);
    if (load.format->format == file_format::ch_data) load.file.radio.model = model_of(context.options, path);
    return load;
}

}  // namespace

std::optional<radio_file> load_radio(command_context& context, const std::string& path, const file_args& args,
                                     bool* channels_only)
{
    std::optional<data_file_load> load = load_input(context, path, args);
    if (!load) return std::nullopt;
    // Written only after a successful load; on failure the caller's variable keeps its old value.
    if (channels_only) *channels_only = !load->format->whole_radio && args.base.empty();
    return std::move(load->file);
}

std::optional<radio_file> load_radio_bytes(command_context& context, const std::string& path,
                                           std::vector<uint8_t> bytes, const file_args& args)
{
    std::optional<data_file_load> load = load_input(context, path, args, std::move(bytes));
    if (!load) return std::nullopt;
    return std::move(load->file);
}

// Does not check the format or --base itself: the caller decides when the note applies, for
// instance from load_radio's channels_only.
void note_start_up_parts(const common_options& options, const std::string& path)
{
    if (options.quiet) return;
    report_error(path == "-" ? standard_input_name : path,
                 "a CSV holds the 40 memory channels only; the option, dialer, factory, CAL and VFO data are the "
                 "editor's start-up data (--base FILE takes them from a radio's file)");
}

image_buffer memory_channels_only(const image_buffer& image, const image_buffer& rest)
{
    image_buffer out = rest;
    const int from = image_layout::channel_block_offset(0);
    // The offset of the block after the last memory channel, so the copy takes blocks 0 to
    // memory_channels - 1 as one run and stops before this one.
    const int to = image_layout::channel_block_offset(memory_channels);
    std::copy(image.begin() + from, image.begin() + to, out.begin() + from);
    return out;
}

std::optional<plan> load_plan(command_context& context, const std::string& path, const file_args& args)
{
    std::optional<data_file_load> load = load_input(context, path, args);
    if (!load) return std::nullopt;
    plan p;
    p.path = path;
    p.file = std::move(load->file);
    p.format = load->format;
    // The bytes checked are the bytes a channel list lands on each radio from.
    p.bytes = std::move(load->bytes);
    // With --base the channels already have their radio, and without bytes there is nothing to
    // read again; in both cases the image made here is what gets written.
    p.lands_on_radio = !p.format->whole_radio && args.base.empty() && !p.bytes.empty();
    return p;
}

std::optional<image_buffer> plan_on_read(const common_options& options, const plan& p, const image_buffer& read,
                                         std::string& error)
{
    // Such a plan gives every radio the same image; read and error are not touched.
    if (!p.lands_on_radio) return p.file.image;
    const radio_data held = radio_of_read(options, read).radio;
    // The file is read anew for each radio, since the result depends on the data held there: one
    // list can fit one radio and fail on another.
    const format_result landed = p.format->read(p.bytes, p.path == "-" ? standard_input_name : p.path, held);
    if (!landed.ok()) {
        error = landed.errors.front().text();
        return std::nullopt;
    }
    // Only what the file changes: the bits no field shows stay as the radio had them.
    const image_buffer fields = encode_image(held), planned = encode_image(landed.radio);
    // Starts from the raw read and compares two encodings, not the plan with the read, so that a
    // difference made by decoding alone is not taken for a change. A byte read as 0x85 that
    // encodes to 0x05 both before and after landing stays 0x85.
    image_buffer out = read;
    for (size_t i = 0; i < out.size(); ++i)
        if (planned[i] != fields[i]) out[i] = planned[i];
    return out;
}

// paths and files run in parallel and must be equally long; entry i of the result belongs to
// paths[i]. The batch holds pointers into files, which has to stay unchanged until save_data_files
// returns.
std::vector<bool> save_radios(const common_options& options, const std::vector<std::string>& paths,
                              const std::string& format, const std::vector<radio_file>& files)
{
    std::vector<data_file_to_save> saves;
    for (size_t i = 0; i < paths.size(); ++i)
        saves.push_back({paths[i], &save_format_for(paths[i], named_format(format)), &files[i]});
    const std::vector<data_file_result> results = save_data_files(saves);
    std::vector<bool> written;
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string name = paths[i] == "-" ? standard_output_name : paths[i];
        written.push_back(results[i].ok);
        // A failure is reported even under --quiet; the channel table note is said only for a file
        // that was written.
        if (!results[i].ok)
            report_error(name, results[i].reason);
        else if (!saves[i].format->whole_radio && !options.quiet)
            report_error(name, "only the channel table is written (a CSV holds no option, dialer or factory data)");
    }
    return written;
}

bool save_radio(const common_options& options, const std::string& path, const std::string& format,
                const radio_file& file)
{
    // One path gives exactly one result, so front() has an element to return.
    return save_radios(options, {path}, format, {file}).front();
}

bool input_leaves_enter(const std::string& path, bool reads_enter)
{
    if (path != "-" || !reads_enter) return true;
    report_error(standard_input_name, "holds the file, so it cannot also give Enter (--wait, --repeat)");
    return false;
}

radio_file radio_of_read(const common_options& options, const image_buffer& image)
{
    // The raw image is kept beside the decoded radio, so bytes that decoding does not represent
    // are still at hand. The model comes straight from the options, as there is no file name to
    // tell it.
    return {decode_image(image, options.model), image};
}

}  // namespace cli
