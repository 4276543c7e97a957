// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// A copy of every image read from a radio, kept as a channel data file, so
// that neither a "No" to the load question nor a later write can lose what
// the radio held.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "radio/model.h"

// Backups older than this go when a new one is made, never the newest ones.
constexpr int64_t backup_lifetime_seconds = 365 * 24 * 3600;
constexpr int backups_always_kept = 20;

// ${XDG_DATA_HOME:-~/.local/share}/rz35x/backups; "" when there is no home.
std::string backup_dir();

// Why a backup was made; unknown for those the index does not say it of.
enum class backup_kind { unknown, read, before_write, read_back };

// "a read", "before a write", "a write's read-back"; "" for unknown.
const char* backup_kind_text(backup_kind kind);
// The one word of the index and of --json: "read", "before-write",
// "read-back", "unknown".
const char* backup_kind_word(backup_kind kind);

// What the backups' index keeps of each one beside its bytes. The index is
// a line per backup of tab-separated KEY=VALUE fields, unknown keys kept as
// they are, so that more can be said of a backup later.
struct backup_info {
    // 1, 2, 3... in the order the backups were made, given by save_backup;
    // 0 for a backup the index does not know. The clock can be set back, the
    // sequence cannot: it, not a time, says which backup is the newest.
    int64_t sequence = 0;
    // False: the read ended before every block came. The name says it too.
    bool complete = true;
    backup_kind kind = backup_kind::unknown;
    std::string port;  // the port the radio was read on, as the summaries name it; "" when unknown
    // The radio's own serial number (its factory data's, six digits), which
    // stays with the radio when its port goes to another; "" when the read
    // brought no factory blocks.
    std::string radio_serial;
};

// The index's name in the backup directory; a hidden file.
constexpr const char* backup_index_name = ".rz35x-backups";

struct backup_result {
    std::string path;     // the file written; "" when none was
    std::string problem;  // why not, for a warning line; "" when it was written
    std::string warning;  // said of a backup made all the same (a damaged index set aside)
};

// Saves image into dir as YYYYMMDD-HHMMSS-RZ351.351 (RZ350 and .350 for the
// RZ-350; "-incomplete" after the model for a read that ended early) by the
// local time at now, "-2", "-3"... before the extension when that second has
// one already, and enters it in the index with the next sequence number;
// makes the directory (0700) when it is missing, and the file is 0600; then
// removes the backups older than a year but the newest 20. A backup counts
// only when its index line is written too; else its file goes again. A
// directory that is not the user's own, or that others may write, is
// refused; an index that cannot be read is set aside and a new one started.
// The index is always rewritten as the user's own, 0600. Never replaces a
// file, and never fails louder than its result.
backup_result save_backup(const image_buffer& image, const std::string& dir, int64_t now, radio_model model,
                          const backup_info& info = {});

struct backup_request {
    image_buffer image;
    radio_model model = radio_model::rz351;
    backup_info info;
};

// save_backup of many images at once, a result for each in order: one
// turn at the directory's lock, one reading and one writing of the index,
// one look at the directory, and the files written in parallel. Sequence
// numbers follow the order of the requests; a backup whose file fails is
// not entered, and costs the others nothing. A damaged index is said of in
// the first result's warning alone.
std::vector<backup_result> save_backups(const std::vector<backup_request>& requests, const std::string& dir,
                                       int64_t now);

// What every read does first: save_backup into backup_dir() at the calendar
// clock's time, refusing a data directory (the one that holds backup_dir())
// as save_backup refuses a backup directory.
backup_result back_up_read(const image_buffer& image, radio_model model, const backup_info& info = {});
// back_up_read of many images in one save_backups.
std::vector<backup_result> back_up_reads(const std::vector<backup_request>& requests);

struct backup_entry {
    std::string name;  // the file's name in the directory
    std::string path;
    backup_info info;
    std::optional<int> channels = std::nullopt;  // memory channels in use; none: not a usable file
    std::vector<int32_t> first_freqs;  // receive frequencies of the first few, Hz
};

constexpr int backup_freqs_listed = 4;

// The backups in dir, newest first (by the index's sequence; those it does
// not know after, by their names), each with enough of its contents for a
// person to tell two apart. warning, when given, is set when the index
// could not be read whole.
std::vector<backup_entry> list_backups(const std::string& dir, std::string* warning = nullptr);

// The newest backup that is worth restoring: a whole read that loads; nullptr
// when there is none. With radio_serial, the newest of that radio.
const backup_entry* backup_to_restore(const std::vector<backup_entry>& newest_first,
                                      const std::string& radio_serial = "");

// backups --prune, on demand and tighter than the rule above, which stays:
// every backup of the last 30 days is kept; of those before, the newest
// three of each radio and kind (a radio by its serial number, else by its
// port); and never the newest complete backup of a radio.
constexpr int64_t prune_keep_all_seconds = 30 * 24 * 3600;
constexpr int prune_keep_each = 3;

// Those of the backups (newest first, as list_backups gives them) that a
// prune at now removes, newest first.
std::vector<const backup_entry*> backups_to_prune(const std::vector<backup_entry>& newest_first, int64_t now);

struct prune_outcome {
    std::vector<std::string> removed;  // the names, newest first (with dry_run: those it would remove)
    size_t kept = 0;
    std::string problem;  // "" when every one went
};

// Removes what backups_to_prune names, each file first and then, once, the
// index lines of those that went: an interrupted prune leaves lines of files
// that are gone, which every reader passes over and the next backup drops,
// never a backup the index does not know. dry_run removes nothing.
prune_outcome prune_backups(const std::string& dir, int64_t now, bool dry_run);
