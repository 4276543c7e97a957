// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Files and directories as the file selector and the channel data file need
// them: file types, whole small files, directory listings, and a save that
// never loses the file it replaces.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace host {

// The longest path the host takes, in bytes.
size_t max_path_length();

// The longest name one directory entry in dir may have, in bytes.
size_t max_name_length(const std::string& dir);

// The permission bits of the file (symbolic links followed); nothing when
// it cannot be read.
std::optional<unsigned> file_mode(const std::string& path);

enum class file_type { none, regular, directory, other };

// What stat says the path names (symbolic links followed).
file_type type_of(const std::string& path);

// What tells one file or device from every other, whatever its names (a
// /dev/serial/by-id link and its device, /dev/pts//3 and /dev/pts/3): the
// device number of a device file, else the file system's device and inode.
struct file_identity {
    bool device = false;  // number is st_rdev; else file system and inode
    uint64_t number = 0, inode = 0;
    auto operator<=>(const file_identity&) const = default;
};
// One stat of the path; nothing when it cannot be looked at.
std::optional<file_identity> identity_of(const std::string& path);

// Whether two paths have one identity. Paths that cannot be looked at are
// the same only when they are equal.
bool same_file(const std::string& a, const std::string& b);

// Whether a save into a and a save into b would write one file: links
// followed to their ends (a link to a file not there yet too), then the
// same inode for files that are there, else the same name in the same
// directory, resolved ("x1/../y" and "x2/../y" are one).
bool same_target(const std::string& a, const std::string& b);
// What same_target compares, for many paths at once: "I DEV INO" of a file
// that is there, else "N DIR/NAME" with the directory resolved; the path
// itself where its directory cannot be resolved.
std::string target_identity(std::string path);

// Whether the user may write the file or directory (the effective ids, as
// the kernel would judge an actual write).
bool writable_by_user(const std::string& path);

// Who owns a file and its permission bits (symbolic links followed).
struct file_owner {
    bool users_own = false;  // owned by the effective user
    std::string name;        // the owner's login name, else its number
    unsigned mode = 0;
};
std::optional<file_owner> owner_of(const std::string& path);

// Renames from to to, never over a file that is already there. False when
// it cannot (to exists, or any other failure).
bool rename_without_replacing(const std::string& from, const std::string& to);

enum class read_status { ok, not_found, not_regular };

struct file_contents {
    read_status status = read_status::not_found;
    int64_t size = 0;            // the file's length
    std::vector<uint8_t> bytes;  // empty when size is above the limit
};

// Reads a regular file whole when it holds at most limit bytes. The type is
// looked at before opening, and the open never blocks, so a FIFO or a device
// is refused rather than waited on.
file_contents read_regular_file(const std::string& path, size_t limit);

// Standard input read to its end when it holds at most limit bytes (size is
// then the length; above the limit, bytes is empty and size limit + 1).
// not_found when it cannot be read.
file_contents read_standard_input(size_t limit);

// The bytes on standard output, all of them; false on a write error.
bool write_standard_output(const std::vector<uint8_t>& bytes);

enum class save_status {
    ok,
    write_protected,
    bad_name,
    write_error,
    exists,
    foreign_link,  // a link of another user in a sticky, world-writable directory
    name_too_long,  // longer than the directory takes, or than a path may be
    no_directory,   // the directory it would be in is not there
};

// Writes bytes into path through a temporary file in the same directory,
// flushed to disk and renamed over the old file, which keeps its mode; a
// symbolic link's target is what gets replaced, but a link that another
// user put in a sticky directory anyone may write to (/tmp) is never
// followed (foreign_link), at any step of a chain. Anything failing leaves the
// old file as it was and removes the temporary. With keep_existing the save
// refuses (exists) to replace a file that is already there. A new file gets
// mode_if_new, or 0666 less the umask. Temporary files that an earlier save
// of the same file left when its editor was killed are removed first.
// With as_new, a file replaced passes on neither its mode nor its owner: the
// new one is the user's own with mode_if_new.
save_status save_file(const std::string& path, const std::vector<uint8_t>& bytes, bool keep_existing = false,
                      std::optional<unsigned> mode_if_new = std::nullopt, bool as_new = false);

// One file of save_files: the bytes are the caller's, alive until it returns.
struct file_to_save {
    std::string path;
    std::span<const uint8_t> bytes;
};

// save_file for many files at once, each checked, written, flushed and put
// in place as save_file does it, the writes in parallel; each directory
// among them is looked through once for abandoned temporary files and
// synced once, after the last file in it. A status for each file, in order:
// one that fails costs the others nothing.
std::vector<save_status> save_files(const std::vector<file_to_save>& files, bool keep_existing = false,
                                    std::optional<unsigned> mode_if_new = std::nullopt, bool as_new = false);

// What save_file would say of path before anything is written: ok when the
// save can be tried (it may still fail, a full disk for one).
save_status save_problem(const std::string& path);

struct dir_item {
    std::string name;  // the bytes the file system has
    bool directory = false;
    bool read_only = false;  // not writable by the user
    int64_t size = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;  // local time of last change
};

// Calls visit for each directory and regular file in dir (never "."; ".."
// except in "/"; sockets, FIFOs and devices left out), in the order the
// system returns them, until visit returns false. False when the directory
// cannot be read.
bool list_directory(const std::string& dir, const std::function<bool(const dir_item&)>& visit);

// A name in a directory and what it is (symbolic links followed).
struct dir_name {
    std::string name;
    file_type type = file_type::other;
};

// Every name in dir but "." and "..", from one reading of the directory,
// with a stat only for those whose type the directory does not say (links
// among them): cheap for a directory of many thousand files. Nothing when
// the directory cannot be read.
std::optional<std::vector<dir_name>> list_names(const std::string& dir);

// The path with every symbolic link in it followed, at every part of it
// and at every step of a chain, so that a write lands where the links
// point; nothing when one is a link that another user put in a sticky
// directory anyone may write to (/tmp), which may point anywhere (the
// kernel's protected links may be off). Parts that are not there stay as
// named; a relative path is taken from the working directory.
std::optional<std::string> resolve_for_writing(const std::string& path);

// An error of open_for_appending that is no errno.
constexpr int foreign_link_error = 0x10000;

// Opens path for appending (made 0666 less the umask when missing), links
// checked as resolve_for_writing checks them, never blocking: a FIFO that
// nobody reads is ENXIO at once. The descriptor (one that reads too, for a
// regular file the user may read), or minus the errno (foreign_link_error
// for a link refused).
int open_for_appending(const std::string& path);

// What an error of open_for_appending means, for a message.
const char* append_open_error_text(int error);

// A new directory with mode (less the umask), reached as resolve_for_writing
// reaches a file: never through another user's link in a sticky directory.
bool make_directory(const std::string& path, unsigned mode = 0777);
bool remove_file(const std::string& path);
bool remove_directory(const std::string& path);

// An exclusive lock (flock) on a directory for as long as it lives, so that
// programs changing what is in it take turns. Where the file system has no
// locks, nothing is held and the program goes on.
class directory_lock {
public:
    explicit directory_lock(const std::string& dir);
    ~directory_lock();
    directory_lock(const directory_lock&) = delete;
    directory_lock& operator=(const directory_lock&) = delete;

private:
    int fd_ = -1;
};

// The name of the group that owns the file (symbolic links followed), ""
// when it cannot be found out.
std::string group_of(const std::string& path);

// The user's home directory, "" when unknown.
std::string home_dir();

}  // namespace host
