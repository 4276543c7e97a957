// A copy of every image read from a radio, kept as a channel data file, so
// that neither a "No" to the load question nor a later write can lose what
// the radio held.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "radio/model.h"

// Backups older than this go when a new one is made, never the newest ones.
constexpr int64_t backup_lifetime_seconds = 365 * 24 * 3600;
constexpr int backups_always_kept = 20;

// ${XDG_DATA_HOME:-~/.local/share}/rz35x/backups; "" when there is no home.
std::string backup_dir();

struct backup_result {
    std::string path;              // the file written; "" when none was
    const char* problem = nullptr;  // why not, for a warning line
};

// Saves image into dir as YYYYMMDD-HHMMSS-RZ351.351 (RZ350 and .350 for the
// RZ-350) by the local time at now, "-2", "-3"... before the extension when
// that second has one already; makes the directory when it is missing; then
// removes the backups older than a year but the newest 20. Never replaces a
// file, and never fails louder than its result.
backup_result save_backup(const image_buffer& image, const std::string& dir, int64_t now, bool model_350);

// What every successful read does first: save_backup into backup_dir() at
// the calendar clock's time.
backup_result back_up_read(const image_buffer& image, bool model_350);

// Why a backup was made. Its kind and port are kept in the directory's
// index file, one line a backup, so that the names stay as they are.
enum class backup_kind { unknown, read, before_write, read_back };
constexpr const char* backup_index_name = ".index";

// "a read", "before a write", "a write's read-back"; "" for unknown.
const char* backup_kind_text(backup_kind kind);
// The one word of the index and of --json: "read", "before-write", "read-back".
const char* backup_kind_word(backup_kind kind);

// Notes the kind and the port of a backup that save_backup made; false when
// the index cannot be written (the backup itself is there).
bool label_backup(const std::string& path, backup_kind kind, const std::string& port);

// back_up_read, then label_backup.
backup_result back_up(const image_buffer& image, bool model_350, backup_kind kind, const std::string& port);

struct backup_entry {
    std::string name;  // the file's name in the directory
    std::string path;
    backup_kind kind = backup_kind::unknown;
    std::string port;  // "" when unknown
    int channels = -1;                // memory channels in use; -1: not a usable file
    std::vector<int32_t> first_freqs;  // receive frequencies of the first few, Hz
};

constexpr int backup_freqs_listed = 4;

// The backups in dir, newest first, each with enough of its contents for a
// person to tell two apart.
std::vector<backup_entry> list_backups(const std::string& dir);
