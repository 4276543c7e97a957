// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "probe_notes.h"

#include <algorithm>

#include "backups/backups.h"
#include "host/files.h"
#include "host/paths.h"

namespace cli {

const char* const power_cycle_text =
    "a radio that answers once a power-up must be turned off and on before the next transfer";

namespace {

// One device a line, beside the backups (the user's alone, as they are).
constexpr const char* notes_name = "probed-ports";
constexpr size_t notes_limit = 1 << 16;

std::string notes_path()
{
    const std::string backups = backup_dir();
    // An empty result means there is no place for notes; both callers then go without them.
    return backups.empty() ? "" : host::dir_part(backups) + "/" + notes_name;
}

std::vector<std::string> read_notes(const std::string& path)
{
    std::vector<std::string> devices;
    const host::file_contents file = host::read_regular_file(path, notes_limit);
    // A file that cannot be read counts as one without notes, so the first run needs no special
    // case.
    if (file.status != host::read_status::ok) return devices;
    std::string line;
    for (const uint8_t b : file.bytes) {
        // A name counts only once its newline is seen: "a\nb" yields just a. Text cut off at the
        // end is thus not taken for a device, and note_sessions ends every name with a newline.
        if (b != '\n') {
            line += static_cast<char>(b);
            continue;
        }
        if (!line.empty()) devices.push_back(line);
        line.clear();
    }
    return devices;
}

}  // namespace

void note_sessions(const std::vector<std::string>& probed, const std::vector<std::string>& answered)
{
    if (probed.empty() && answered.empty()) return;
    const std::string path = notes_path();
    if (path.empty()) return;
    std::vector<std::string> devices = read_notes(path);
    const size_t before = devices.size();
    // Answered devices are removed before the probed ones are added, so a device in both lists
    // ends up noted.
    std::erase_if(devices, [&](const std::string& d) {
        return std::find(answered.begin(), answered.end(), d) != answered.end();
    });
    bool changed = devices.size() != before;
    for (const std::string& d : probed)
        if (std::find(devices.begin(), devices.end(), d) == devices.end()) {
            devices.push_back(d);
            changed = true;
        }
    // The file is rewritten only for a real change; probing a device that is already noted leaves
    // it alone.
    if (!changed) return;
    const std::string dir = host::dir_part(path);
    // Only into a directory of the user's own that others cannot write: a
    // note is worth no risk, and a lost one only loses a hint.
    const std::optional<host::file_owner> owner = host::owner_of(dir);
    // A missing directory is made for the user alone. For an existing one 022 picks the write bits
    // of group and others: mode 0755 gives 0 and passes, 0775 gives 020 and nothing is written.
    if (!owner) {
        if (!host::make_directory(dir, 0700)) return;
    } else if (!owner->users_own || (owner->mode & 022)) {
        return;
    }
    std::vector<uint8_t> bytes;
    for (const std::string& d : devices) {
        bytes.insert(bytes.end(), d.begin(), d.end());
        bytes.push_back('\n');
    }
    host::save_file(path, bytes, false, 0600);
}

bool probe_used_session(const std::string& device)
{
    const std::string path = notes_path();
    if (path.empty()) return false;
    const std::vector<std::string> devices = read_notes(path);
    // The match is on the exact text, so the device has to be spelled here as it was given to
    // note_sessions.
    return std::find(devices.begin(), devices.end(), device) != devices.end();
}

}  // namespace cli
