// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The file selector: one directory listed through a wild card, walked into
// and out of, with a path line to type on, making directories and deleting.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/screen.h"
#include "help/help_file.h"
#include "terminal/keys.h"

constexpr const char* write_protect_text = "Write protect on file or disk.";

// Attribute bits of a listed entry, as the DOS directory search gives them.
constexpr uint8_t attr_read_only = 0x01;  // not writable by the user
constexpr uint8_t attr_hidden = 0x02;     // name begins with "."
constexpr uint8_t attr_system = 0x04;     // never set on this host
constexpr uint8_t attr_directory = 0x10;
constexpr uint8_t attr_archive = 0x20;    // never set on this host

constexpr int max_listed_entries = 320;

struct dir_entry {
    std::string name;  // the real bytes of the name; for a message row its text
    uint8_t attributes = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    int64_t size = 0;
    bool message = false;  // a message row: name holds its text
};


// A save opens on the path line with the name given; a load opens on the list.
enum class dialog_mode : uint8_t { load, save };

// The chosen full path, starting from path; nothing when cancelled or when
// the working memory could not be had. A load of a path naming one file (no
// wild card) returns that file at once without drawing.
std::optional<std::string> file_dialog(screen& scr, help_library& library, std::string_view title, const std::string& path, dialog_mode mode);

// How the list or the path line was left, and what path then holds.
enum class selector_outcome : uint8_t {
    cancelled,
    rescan,       // path: a directory name, or unchanged
    file_chosen,  // path: its bare name
    path_left,    // path: the text typed (after Enter), or unchanged (Tab)
};
selector_outcome select_files(screen& scr, help_library& library, std::string_view title, std::string& path, const std::vector<dir_entry>& entries,
                              int entry_count, bool start_in_edit, const std::string* default_name);
// cancelled or path_left. A default_name replaces the last name of path,
// extension and all.
selector_outcome edit_pathname(screen& scr, help_library& library, std::string& path, key first_key, const std::string* default_name);
void make_dir(screen& scr, help_library& library);
void delete_entry(screen& scr, uint8_t attributes, const std::string& name);

// Fills entries (at most 320, sorted) from the directory of pattern_path,
// matching its name and extension; false when the directory could not be
// read.
bool scan_directory(const std::string& pattern_path, std::vector<dir_entry>& entries, int& entry_count);
bool match_wildcard(std::string_view name, std::string_view pattern);
// The list order: directories first, then byte-wise on the names.
bool compare_entry_names(const dir_entry& a, const dir_entry& b);
// A size in the ten columns of a list row: in bytes while it fits, else
// whole kilobytes, megabytes or gigabytes ("10485760K"; terabytes past an
// exabyte).
std::string file_size_text(int64_t size);
// List line 0..9; entry null for a blank line; normal false for the highlight.
void draw_file_row(screen& scr, int line, const dir_entry* entry, bool normal);

// A path in width columns, shortened to "  /..." and the longest tail that
// begins after a "/" when it is longer (code page 437 text).
std::string shortened_path(const std::string& path, int width);
// A name in width columns, cut to end in "~" when longer (code page 437):
// the list's columns.
std::string fitted_name(const std::string& name, int width);
// A name as "%-W.Ws" puts it (code page 437): the delete questions.
std::string cut_name(const std::string& name, int width);
