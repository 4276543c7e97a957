// The file selector: one directory listed through a wild card, walked into
// and out of, with a path line to type on, making directories and deleting.
#pragma once

#include "host/paths.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/keys.h"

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
    int64_t size = 0;  // -1 marks a message row
};


// 0 with the chosen full path in path, 1 when cancelled, 8 when the working
// memory could not be had. With save_mode 0 and a path naming one file (no
// wild card) it returns that file at once without drawing.
int file_dialog(std::string_view title, std::string& path, int save_mode);

// 0 cancel, 1 rescan (path: a directory name, or unchanged), 2 a file was
// chosen (path: its bare name), 3 the path line was left (path: the text).
int select_files(std::string_view title, std::string& path, const std::vector<dir_entry>& entries,
                 int entry_count, int start_in_edit, const std::string* default_name);
// 0 cancel, 3 done (after Enter path holds the text; after Tab unchanged).
// A default_name replaces the last name of path, extension and all.
int edit_pathname(std::string& path, key first_key, const std::string* default_name);
void make_dir();
void delete_entry(uint8_t attributes, const std::string& name);

// Fills entries (at most 320, sorted) from the directory of pattern_path,
// matching its name and extension; 0, or nonzero when the directory could
// not be read.
int scan_directory(const std::string& pattern_path, std::vector<dir_entry>& entries, int& entry_count);
bool match_wildcard(std::string_view name, std::string_view pattern);
// The list order: directories first, then byte-wise on the names.
bool compare_entry_names(const dir_entry& a, const dir_entry& b);
// A size in the ten columns of a list row: in bytes while it fits, else
// whole kilobytes, megabytes or gigabytes ("10485760K"; terabytes past an
// exabyte).
std::string file_size_text(int64_t size);
// List line 0..9; entry null for a blank line; normal false for the highlight.
void draw_file_row(int line, const dir_entry* entry, bool normal);

// A path in width columns, shortened to "  /..." and the longest tail that
// begins after a "/" when it is longer (code page 437 text).
std::string shortened_path(const std::string& path, int width);
// A name in width columns, cut to end in "~" when longer (code page 437).
std::string fitted_name(const std::string& name, int width);
