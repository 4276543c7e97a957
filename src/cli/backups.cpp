// rz35xc backups: the copies of every image read from a radio, newest first,
// with enough of each for a person to tell them apart.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "cli.h"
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

int backups_command()
{
    const std::string dir = backup_dir();
    if (dir.empty()) {
        report_error("backups", "no home directory (HOME and XDG_DATA_HOME are unset)");
        return status_file;
    }
    const std::vector<backup_entry> found = list_backups(dir);
    if (found.empty()) {
        if (!options.quiet) std::fprintf(stderr, "no backups in %s\n", dir.c_str());
        return status_ok;
    }
    size_t width = 0;
    for (const backup_entry& e : found) width = std::max(width, e.name.size());
    if (!options.quiet) std::printf("Backups of the radios read, in %s (newest first):\n", dir.c_str());
    for (const backup_entry& e : found)
        std::printf("%-*s  %s\n", static_cast<int>(width), e.name.c_str(), contents_text(e).c_str());
    const backup_entry* restore = backup_to_restore(found);
    if (!options.quiet && restore)
        std::printf("To restore one: rz35xc write %s (or Load CH Data in the editor, from that directory)\n",
                    restore->path.c_str());
    return status_ok;
}

}  // namespace

void add_backups_command(CLI::App& app, command_run& run)
{
    CLI::App* c = add_command(
        app, "backups", "list the backups of every radio read",
        "Every read (read, verify, and the read-back of write --verify, as the editor's Read CH "
        "Data) first keeps what the radio sent as a channel data file in "
        "${XDG_DATA_HOME:-~/.local/share}/rz35x/backups, named YYYYMMDD-HHMMSS-RZ351.351 (RZ350 and .350 with "
        "--model 350; -RZ351-incomplete for a read that ended early, which is never the one to restore); "
        "those older than a year go, never the newest 20. Lists them newest first (in the order they were "
        "made, whatever the clock said), with the "
        "channels in use and the first receive frequencies. To restore one, write it into the radio: rz35xc "
        "write FILE (or Load CH Data in the editor, then Write CH Data).");
    c->callback([&run] { run = backups_command; });
}

}  // namespace cli
