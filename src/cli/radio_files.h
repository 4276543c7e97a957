// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The one way the commands read and write data files: a radio or a plan
// read on its base, its notes and errors said; radios saved in a batch.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli.h"
#include "files/data_files.h"

namespace CLI {
class App;
}

namespace cli {

// How a command reads or writes its files: --from / --to name a format
// (else the extension says), --base the radio a CSV lands on.
struct file_args {
    std::string format;  // "" by the extension
    std::string base;    // "" for the editor's start-up data
};
// The format table's names, in its order.
std::vector<std::string> format_names();
// --from FMT (input) or --to FMT (output), one of the format table's names.
void add_format_option(CLI::App& command, const char* name, std::string& format, const char* what);
// --from FMT (from_text says of what) and --base FILE: how an input is read.
// base_default says what a CSV lands on without --base, where that is not
// the start-up data.
void add_input_options(CLI::App& command, file_args& files, const char* from_text,
                       const char* base_default = nullptr);

// The radio in a data file ("-" standard input), or nothing (already
// reported, one line per error). The model name, which a channel data file
// or a CSV does not hold, is --model's, else a channel data file's by its
// extension (*.350 an RZ-350), else a CSV's base's. What the radio cannot
// keep (a CSV's names) is noted on standard error unless --quiet.
// channels_only, when given, tells whether the file was a CSV without
// --base: only its memory channels are its own.
std::optional<radio_file> load_radio(command_context& context, const std::string& path, const file_args& args,
                                     bool* channels_only = nullptr);
// load_radio of the bytes already read from path: what was checked by its
// bytes is read as those same bytes.
std::optional<radio_file> load_radio_bytes(command_context& context, const std::string& path,
                                           std::vector<uint8_t> bytes, const file_args& args);
// Says on standard error (unless --quiet) what of a CSV without --base came
// from the start-up data.
void note_start_up_parts(const common_options& options, const std::string& path);
// The image with every byte outside the 40 memory channels taken from rest:
// what a CSV without --base is compared by.
image_buffer memory_channels_only(const image_buffer& image, const image_buffer& rest);
// False when the file could not be written (already reported); the old
// file, if any, is then as it was. A CSV gets the channel table alone, which
// a note on standard error says unless --quiet.
bool save_radio(const common_options& options, const std::string& path, const std::string& format,
                const radio_file& file);
// save_radio of many files in one batch (save_data_files), in FORMAT or
// each by its name; whether each was written, in order.
std::vector<bool> save_radios(const common_options& options, const std::vector<std::string>& paths,
                              const std::string& format, const std::vector<radio_file>& files);
// False (already reported) when the file is standard input and Enter is to
// be read there too (--wait, --repeat).
bool input_leaves_enter(const std::string& path, bool reads_enter);
// The radio of an image that a read brought, under --model's name.
radio_file radio_of_read(const common_options& options, const image_buffer& image);

// A file to write into radios. A CSV read without --base lands on each
// radio's own data from the read before the write: its bytes are kept.
struct plan {
    std::string path;
    radio_file file;  // on --base, else on the start-up data
    const format_entry* format = nullptr;
    std::vector<uint8_t> bytes;  // the file's
    bool lands_on_radio = false;
    // A file of the backups: the serial number of the radio it was read
    // from ("unknown" where that radio sent no factory data); "" for a file
    // that is no backup.
    std::string backup_of_radio;
};
// The plan in path, or nothing (already reported).
std::optional<plan> load_plan(command_context& context, const std::string& path, const file_args& args);
// The image to write into a radio that held read: a CSV landing on the
// radio has its channels on what the radio held (rows it does not list
// blank, all else as the radio had it); any other plan as it is. Nothing,
// with the first error, when the file does not fit that radio (a frequency
// outside the range it permits).
std::optional<image_buffer> plan_on_read(const common_options& options, const plan& p, const image_buffer& read,
                                         std::string& error);

}  // namespace cli
