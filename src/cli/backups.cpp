// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// rz35xc backups: the copies of every image read from a radio, newest first,
// with enough of each for a person to tell them apart.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "cli.h"
#include "transfer.h"
#include "backups/backups.h"
#include "radio/frequency.h"

namespace cli {

namespace {

std::string contents_text(const backup_entry& e)
{
    if (e.channels < 0) return "not a channel data file";
    std::string text = e.info.complete ? "" : "incomplete read: ";
    text += e.channels == 0   ? std::string("no channels")
            : e.channels == 1 ? std::string("1 channel")
                              : std::to_string(e.channels) + " channels";
    for (int32_t hz : e.first_freqs) text.append("  ").append(freq_text(hz));
    if (e.channels > static_cast<int>(e.first_freqs.size())) text += "  ...";
    return text;
}

struct backups_args {
    std::string port;   // -p: only this port's
    std::string radio;  // --radio: only this radio's, by its serial number
};

int backups_command(const common_options& options, const backups_args& args)
{
    const std::string& port_filter = args.port;
    const std::string dir = backup_dir();
    if (dir.empty()) {
        report_error("backups", "no home directory (HOME and XDG_DATA_HOME are unset)");
        return status_file;
    }
    std::string index_warning;
    std::vector<backup_entry> found = list_backups(dir, &index_warning);
    if (!index_warning.empty()) report_error("warning: " + dir, index_warning);
    if (!port_filter.empty()) {
        const std::string filter_device = port_device(options, port_filter);
        std::erase_if(found, [&](const backup_entry& e) {
            return e.info.port != port_filter && port_device(options, e.info.port) != filter_device;
        });
    }
    if (!args.radio.empty())
        std::erase_if(found, [&](const backup_entry& e) { return e.info.radio_serial != args.radio; });
    if (found.empty()) {
        std::string of = port_filter.empty() ? "" : " of " + port_filter;
        if (!args.radio.empty()) of += " of radio " + args.radio;
        if (!options.quiet && !options.json) print_line(stderr, "no backups" + of + " in " + dir);
        return status_ok;
    }
    size_t width = 0, kind_width = 0, port_width = 0;
    for (const backup_entry& e : found) {
        width = std::max(width, e.name.size());
        kind_width = std::max(kind_width, std::string(backup_kind_text(e.info.kind)).size());
        port_width = std::max(port_width, e.info.port.size());
    }
    if (!options.quiet && !options.json)
        print_line(stdout, "Backups of the radios read, in " + dir + " (newest first):");
    for (const backup_entry& e : found) {
        char text[512];
        std::snprintf(text, sizeof text, "%-*s  %-*s  %-*s  %-7s  %s", static_cast<int>(width), e.name.c_str(),
                      static_cast<int>(kind_width), backup_kind_text(e.info.kind), static_cast<int>(port_width),
                      e.info.port.c_str(), serial_text(e.info.radio_serial).c_str(), contents_text(e).c_str());
        json_line json;
        if (options.json)
            json.add("name", e.name)
                .add("path", e.path)
                .add("kind", backup_kind_word(e.info.kind))
                .add_or_null("port", e.info.port)
                .add_or_null("radio_serial", e.info.radio_serial)
                .add("complete", e.info.complete)
                .add("channels", static_cast<long long>(e.channels))
                .add_or_null("sha256", file_sha256(e.path));
        emit(options, text, json, record::listing);
    }
    // What puts a radio back as it was before the last write into it.
    const auto before = std::find_if(found.begin(), found.end(), [](const backup_entry& e) {
        return e.info.kind == backup_kind::before_write && e.info.complete && e.channels >= 0;
    });
    const backup_entry* restore = backup_to_restore(found);
    if (!options.quiet && !options.json) {
        // The radio by its serial: the port may have gone to another radio since.
        if (before != found.end() && !before->info.port.empty() && !before->info.radio_serial.empty())
            print_line(stdout, "To put back what radio " + before->info.radio_serial +
                                   " held before its last write (on " + before->info.port + "): rz35xc write " +
                                   before->path + " -p " + before->info.port);
        else if (before != found.end() && !before->info.port.empty())
            print_line(stdout, "To put back what " + before->info.port + " held before the last write: rz35xc write " +
                                   before->path + " -p " + before->info.port);
        else if (restore)
            print_line(stdout, "To restore one: rz35xc write " + restore->path +
                                   " (or Load CH Data in the editor, from that directory)");
    }
    return status_ok;
}

}  // namespace

void add_backups_command(CLI::App& app, command_run& run)
{
    CLI::App* c = add_command(
        app, "backups", "list the backups of every radio read",
        "Every read (read, verify, the read before each write, and the read-back of write --verify, as the "
        "editor's Read CH Data) first keeps what the radio sent as a channel data file in "
        "${XDG_DATA_HOME:-~/.local/share}/rz35x/backups, named YYYYMMDD-HHMMSS-RZ351.351 (RZ350 and .350 with "
        "--model 350; -RZ351-incomplete for a read that ended early, which is never the one to restore); "
        "those older than a year go, never the newest 20. Lists them newest first (in the order they were "
        "made, whatever the clock said), with the kind of read (a read, before a write, a write's "
        "read-back), the port, the channels in use and the first receive frequencies. To restore one, write "
        "it into the radio: rz35xc "
        "write FILE (or Load CH Data in the editor, then Write CH Data).",
        takes_port::yes);
    const auto args = std::make_shared<backups_args>();
    c->add_option("-p,--port", args->port, "list only the backups of this port (as the summaries name it)")
        ->option_text("PORT");
    c->add_option("--radio", args->radio,
                  "list only the backups of the radio with this serial number (its factory data's, as the "
                  "summaries give it)")
        ->option_text("SERIAL");
    c->callback([&run, args] {
        run = [args](command_context& context) { return backups_command(context.options, *args); };
    });
}

}  // namespace cli
