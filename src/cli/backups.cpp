// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// rz35xc backups: the copies of every image read from a radio, newest first,
// with enough of each for a person to tell them apart.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "cli.h"
#include "port_names.h"
#include "records.h"
#include "host/calendar.h"
#include "transfer.h"
#include "backups/backups.h"
#include "radio/frequency.h"

namespace cli {

namespace {

// The last column of a listing row: how many channels are in use and the first receive
// frequencies. An entry whose channels is unset could not be taken as channel data, so nothing
// else is said of it. An incomplete read with one channel starts "incomplete read: 1 channel".
std::string contents_text(const backup_entry& e)
{
    if (!e.channels) return "not a channel data file";
    const int channels = *e.channels;
    std::string text = e.info.complete ? "" : "incomplete read: ";
    text += channels == 0   ? std::string("no channels")
            : channels == 1 ? std::string("1 channel")
                            : std::to_string(channels) + " channels";
    for (int32_t hz : e.first_freqs) text.append("  ").append(freq_text(hz));
    // The dots appear only when more channels are in use than first_freqs holds: 5 channels with 3
    // frequencies end in "  ...", 3 with 3 do not.
    if (channels > static_cast<int>(e.first_freqs.size())) text += "  ...";
    return text;
}

// Filled by the option parser, then read by backups_command. An empty string means the filter was
// not given.
struct backups_args {
    std::string port;   // -p: only this port's
    std::string radio;  // --radio: only this radio's, by its serial number
    std::string since;  // --since: "YYYYMMDD-HHMMSS", the names' own form, of the local time given
    std::string kind;   // --kind: its word
    bool prune = false;
    bool dry_run = false;
};

// "2026-12-22", "2026-12-22T07:15" or "2026-12-22 07:15:30" (local time, as
// the backups are named) in the names' form; "" when it is none of those.
std::string stamp_of_date(const std::string& text)
{
    // A part of the time that was not given comes back as 0, so a bare date means midnight:
    // "2026-12-22" becomes "20261222-000000".
    const std::optional<date_time> t = parse_date_time(text);
    if (!t) return "";
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t->year, t->month, t->day, t->hour, t->minute,
                  t->second);
    return stamp;
}

// Removes old backups, or with dry_run only names them, and reports each name. The rule for what
// goes is in prune_backups; here only the wording and the exit status are chosen.
int prune_command(const common_options& options, const std::string& dir, bool dry_run)
{
    const prune_outcome r = prune_backups(dir, host::calendar_seconds(), dry_run);
    for (const std::string& name : r.removed)
        emit(options, (dry_run ? "would remove " : "removed ") + name,
             json_line().add(dry_run ? "would_remove" : "removed", name), record::listing);
    // The totals go to standard error, apart from the names: "3 removed, 20 kept", or "3 would go,
    // 20 kept" for a dry run.
    if (!options.quiet && !options.json)
        print_line(stderr, std::to_string(r.removed.size()) + (dry_run ? " would go, " : " removed, ") +
                               std::to_string(r.kept) + " kept");
    // Reported after the names, so that what was removed before the problem is still told.
    if (!r.problem.empty()) {
        report_error(dir, r.problem);
        return status_file;
    }
    return status_ok;
}

// Lists the backups, narrowed by each filter in turn: an entry must pass all those given, and
// erasing keeps the order of the rest. The rows are followed by a hint on restoring. A list that
// ends up empty is a success, not an error.
int backups_command(const common_options& options, const backups_args& args)
{
    const std::string& port_filter = args.port;
    const std::string dir = backup_dir();
    if (dir.empty()) {
        report_error("backups", "no home directory (HOME and XDG_DATA_HOME are unset)");
        return status_file;
    }
    // Pruning branches off before the list is read, so no filter touches it; the parser refuses
    // the two together.
    if (args.prune) return prune_command(options, dir, args.dry_run);
    std::string index_warning;
    std::vector<backup_entry> found = list_backups(dir, &index_warning);
    // Only a warning: the listing goes on with the entries that were found.
    if (!index_warning.empty()) report_error("warning: " + dir, index_warning);
    if (!port_filter.empty()) {
        // Ports are compared by the device behind them, so that a backup stored under one name of
        // a port is found when another name of it is asked for.
        const std::string filter_device = port_device(options, port_filter);
        // Many backups name one port: each name is resolved once.
        std::map<std::string, std::string> devices;
        std::erase_if(found, [&](const backup_entry& e) {
            if (e.info.port == port_filter) return false;
            // try_emplace inserts only for a name not seen before and says so in fresh. With 20
            // backups of COM2, port_device runs once and the other 19 take the stored answer.
            const auto [it, fresh] = devices.try_emplace(e.info.port);
            if (fresh) it->second = port_device(options, e.info.port);
            return it->second != filter_device;
        });
    }
    // An exact match of the text; a backup with no serial number recorded is dropped by this
    // filter.
    if (!args.radio.empty())
        std::erase_if(found, [&](const backup_entry& e) { return e.info.radio_serial != args.radio; });
    // Names begin with a fixed-width stamp, so text order is time order. By now since is 15
    // characters long: for "20261222-071500" a name starting "20261222-071459" is dropped, while
    // an equal start is kept, which makes the limit inclusive.
    if (!args.since.empty())
        std::erase_if(found, [&](const backup_entry& e) { return e.name.substr(0, args.since.size()) < args.since; });
    if (!args.kind.empty())
        std::erase_if(found, [&](const backup_entry& e) { return backup_kind_word(e.info.kind) != args.kind; });
    if (found.empty()) {
        // Each filter given adds its own words: port COM1 with kind read gives "no backups of COM1
        // of kind read in" and the directory.
        std::string of = port_filter.empty() ? "" : " of " + port_filter;
        if (!args.radio.empty()) of += " of radio " + args.radio;
        if (!args.kind.empty()) of += " of kind " + args.kind;
        if (!args.since.empty()) of += " since then";
        if (!options.quiet && !options.json) print_line(stderr, "no backups" + of + " in " + dir);
        return status_ok;
    }
    // Measured after the filters, so the columns are only as wide as the rows shown need.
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
        // Each "%-*s" takes its width as an int argument before the text, hence the casts; the
        // arguments must stay in these pairs.
        std::snprintf(text, sizeof text, "%-*s  %-*s  %-*s  %-7s  %s", static_cast<int>(width), e.name.c_str(),
                      static_cast<int>(kind_width), backup_kind_text(e.info.kind), static_cast<int>(port_width),
                      e.info.port.c_str(), serial_text(e.info.radio_serial).c_str(), contents_text(e).c_str());
        // Filled only for --json, which spares a text listing the hash of every file.
        json_line json;
        if (options.json)
            json.add("name", e.name)
                .add("path", e.path)
                .add("kind", backup_kind_word(e.info.kind))
                .add_or_null("port", e.info.port)
                .add_or_null("radio_serial", e.info.radio_serial)
                .add("complete", e.info.complete)
                .add("channels", static_cast<long long>(e.channels.value_or(-1)))  // -1: no channel data file
                .add_or_null("sha256", file_sha256(e.path));
        emit(options, text, json, record::listing);
    }
    // What puts a radio back as it was before the last write into it.
    const auto before = std::find_if(found.begin(), found.end(), [](const backup_entry& e) {
        // The list is newest first, so the first match is the latest one. It must be complete and
        // hold channel data to be worth writing back. The filters have already run: with --kind
        // read there is no match here, and the general hint below takes over.
        return e.info.kind == backup_kind::before_write && e.info.complete && e.channels;
    });
    // The fallback when no read before a write can be offered; null when there is nothing to
    // suggest.
    const backup_entry* restore = backup_to_restore(found);
    // The most exact hint that the data allows: with serial and port, with the port alone, or just
    // a file to write. An entry from before a write that has no port falls through to the last
    // one.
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

// Registers the command and its options. Nothing is listed here: choosing the command only stores
// in run what is to be called later with the context.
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
    // The options write into these fields while parsing, after this function has returned. The
    // callback holds a copy of the pointer, and so does the function it stores in run, which keeps
    // the fields alive until the command is done.
    const auto args = std::make_shared<backups_args>();
    c->add_option("-p,--port", args->port, "list only the backups of this port (as the summaries name it)")
        ->option_text("PORT");
    c->add_option("--radio", args->radio,
                  "list only the backups of the radio with this serial number (its factory data's, as the "
                  "summaries give it)")
        ->option_text("SERIAL");
    c->add_option("--since", args->since,
                  "list only the backups made at or after DATE, local time: YYYY-MM-DD, or with the time "
                  "YYYY-MM-DDTHH:MM[:SS]")
        ->option_text("DATE")
        ->check(CLI::Validator(
            [](std::string& s) {
                // The validator also rewrites its argument: "2026-12-22T07:15" is stored as
                // "20261222-071500", the form that backups_command compares with names. An empty
                // result tells the parser that the value is good.
                const std::string stamp = stamp_of_date(s);
                if (stamp.empty()) return "not a date (YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS]): '" + s + "'";
                s = stamp;
                return std::string();
            },
            ""));
    // These words must stay the ones backup_kind_word returns, or the filter would match nothing.
    c->add_option("--kind", args->kind, "list only the backups of this kind")
        ->check(CLI::IsMember({"read", "before-write", "read-back", "unknown"}))
        ->option_text("read|before-write|read-back|unknown");
    CLI::Option* prune = c->add_flag(
        "--prune", args->prune,
        "remove old backups by a tighter rule than the built-in one: keep every backup of the last 30 days, "
        "before that the newest three of each radio and kind, and always the newest complete one of each "
        "radio; prints each one removed");
    // needs() makes --dry-run without --prune a usage error instead of a plain listing.
    c->add_flag("--dry-run", args->dry_run, "with --prune: print what it would remove, and remove nothing")
        ->needs(prune);
    // get_option finds an option by its name and throws when there is none, so this must come
    // after the four filters have been added.
    for (const char* filter : {"--port", "--radio", "--since", "--kind"}) prune->excludes(c->get_option(filter));
    c->callback([&run, args] {
        run = [args](command_context& context) { return backups_command(context.options, *args); };
    });
}

}  // namespace cli
