// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "host/files.h"
#include "host/at_once.h"
#include "host/paths.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <pwd.h>
#include <stdio.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

struct dir_closer {
    void operator()(DIR* d) const { ::closedir(d); }
};
using dir_handle = std::unique_ptr<DIR, dir_closer>;

// Closes a descriptor on every way out.
struct fd_guard {
    int fd;
    ~fd_guard()
    {
        if (fd >= 0) ::close(fd);
    }
    int release()
    {
        const int f = fd;
        fd = -1;
        return f;
    }
};

// Whether a link in dir may be followed, by the rule of the kernel's
// protected symlinks: in a sticky directory that anyone may write to (/tmp)
// only a link of the user's own or of the directory's owner is, since
// anyone else may have put it there to point a save at the user's files.
bool may_follow(const struct stat& link, const std::string& dir)
{
    struct stat d;
    if (::stat(dir.c_str(), &d) != 0) return true;
    const bool shared = (d.st_mode & S_ISVTX) && (d.st_mode & S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == d.st_uid;
}

}  // namespace

std::optional<std::string> resolve_for_writing(const std::string& path)
{
    std::string done;  // resolved so far: no link in it, no trailing "/"
    if (path.empty() || path[0] != '/') {
        std::string cwd(PATH_MAX, '\0');
        done = ::getcwd(cwd.data(), cwd.size()) ? std::string(cwd.c_str()) : ".";
        if (done == "/") done.clear();
    }
    std::vector<std::string> todo;  // the parts still to walk, the next one last
    auto push_parts = [&todo](const std::string& text) {
        std::vector<std::string> parts;
        for (size_t at = 0; at <= text.size();) {
            size_t slash = text.find('/', at);
            if (slash == std::string::npos) slash = text.size();
            if (slash > at) parts.push_back(text.substr(at, slash - at));
            at = slash + 1;
        }
        todo.insert(todo.end(), parts.rbegin(), parts.rend());
    };
    push_parts(path);
    for (int links = 0; !todo.empty();) {
        const std::string part = std::move(todo.back());
        todo.pop_back();
        if (part == ".") continue;
        if (part == "..") {
            done = done.empty() ? done : dir_part(done);
            if (done == "/") done.clear();
            continue;
        }
        const std::string next = done + "/" + part;
        struct stat st;
        if (::lstat(next.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || ++links > 40) {
            done = next;
            continue;
        }
        if (!may_follow(st, done.empty() ? "/" : done)) return std::nullopt;
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(next.c_str(), link.data(), link.size());
        if (n <= 0) {
            done = next;
            continue;
        }
        link.resize(static_cast<size_t>(n));
        if (link[0] == '/') done.clear();
        push_parts(link);
    }
    return done.empty() ? "/" : done;
}

int open_for_appending(const std::string& path)
{
    const std::optional<std::string> resolved = resolve_for_writing(path);
    if (!resolved) return -foreign_link_error;
    // O_NOFOLLOW: a link put in its place since is not followed either.
    constexpr int flags = O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
    const int fd = ::open(resolved->c_str(), O_WRONLY | O_CREAT | flags, 0666);
    if (fd < 0) return -errno;
    // A regular file is opened again to be read as well, so that its end can
    // be looked at; never a FIFO, whose reader that would make us.
    struct stat st, again;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return fd;
    const int both = ::open(resolved->c_str(), O_RDWR | flags);
    if (both < 0 || ::fstat(both, &again) != 0 || again.st_dev != st.st_dev || again.st_ino != st.st_ino) {
        if (both >= 0) ::close(both);
        return fd;
    }
    ::close(fd);
    return both;
}

const char* append_open_error_text(int error)
{
    if (error == foreign_link_error) return "refusing to follow a link owned by another user";
    return error == ENXIO ? "no reader (a FIFO that nothing reads)" : std::strerror(error);
}

namespace {

bool write_all(int fd, std::span<const uint8_t> bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

save_status creation_failure(int error)
{
    return (error == EACCES || error == EPERM || error == EROFS) ? save_status::write_protected
                                                                  : save_status::bad_name;
}

mode_t new_file_mode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A save's temporary file: ".NAME.PID.XXXXXX", locked (flock) by its
// writer for as long as it writes. The pid and the lock let a later save
// tell a file that a killed editor left from one that is being written.
std::string temp_prefix(const std::string& target)
{
    // Appended, not "." + ...: GCC 12 at -O3 warns falsely (-Wrestrict) on that.
    return std::string(1, '.').append(base_part(target).substr(0, 200)).append(".");
}

bool process_gone(pid_t pid) { return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH; }

// The pid in a name that is prefix + PID + "." + six characters; 0 if none.
pid_t temp_owner(const std::string& name, const std::string& prefix)
{
    if (name.size() <= prefix.size() + 7 || name.compare(0, prefix.size(), prefix) != 0) return 0;
    const std::string rest = name.substr(prefix.size());
    const size_t dot = rest.size() - 7;
    if (rest[dot] != '.' || dot == 0 || dot > 9) return 0;
    pid_t pid = 0;
    for (size_t i = 0; i < dot; ++i) {
        if (rest[i] < '0' || rest[i] > '9') return 0;
        pid = pid * 10 + (rest[i] - '0');
    }
    return pid;
}

// The temp_prefix a name would have as a save's temporary file, "" for none.
std::string prefix_of_temp(const std::string& name)
{
    if (name.size() < 10 || name[name.size() - 7] != '.') return "";
    size_t pid = name.size() - 7;
    while (pid > 0 && name[pid - 1] >= '0' && name[pid - 1] <= '9') --pid;
    if (pid == name.size() - 7 || pid < 2 || name[pid - 1] != '.') return "";
    return name.substr(0, pid);
}

// Removes the temporary files of earlier saves of the files with these
// temp_prefix()es in dir whose writer is gone (killed in the middle): its
// process no longer exists and nobody holds the file's lock. One look at
// the directory for all of them.
void remove_abandoned_temps(const std::string& dir, const std::set<std::string>& prefixes)
{
    dir_handle d(::opendir(dir.c_str()));
    if (!d) return;
    const int dfd = ::dirfd(d.get());
    while (const dirent* e = ::readdir(d.get())) {
        const std::string prefix = prefix_of_temp(e->d_name);
        if (prefix.empty() || !prefixes.count(prefix)) continue;
        const pid_t owner = temp_owner(e->d_name, prefix);
        if (!process_gone(owner)) continue;
        fd_guard f{::openat(dfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
        struct stat open_st, named_st;
        if (f.fd < 0 || ::fstat(f.fd, &open_st) != 0 || !S_ISREG(open_st.st_mode)) continue;
        if (::flock(f.fd, LOCK_EX | LOCK_NB) != 0) continue;
        // Still the file that was looked at, not one put there meanwhile.
        if (::fstatat(dfd, e->d_name, &named_st, AT_SYMLINK_NOFOLLOW) != 0 || named_st.st_ino != open_st.st_ino ||
            named_st.st_dev != open_st.st_dev)
            continue;
        ::unlinkat(dfd, e->d_name, 0);
    }
}

void sync_directory(const std::string& dir)
{
    fd_guard d{::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (d.fd >= 0) ::fsync(d.fd);
}

}  // namespace

size_t max_path_length() { return PATH_MAX - 1; }

size_t max_name_length(const std::string& dir)
{
    const long n = ::pathconf(dir.empty() ? "." : dir.c_str(), _PC_NAME_MAX);
    return n > 0 ? static_cast<size_t>(n) : NAME_MAX;
}

std::optional<unsigned> file_mode(const std::string& path)
{
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
    return static_cast<unsigned>(st.st_mode & 0777);
}

file_type type_of(const std::string& path)
{
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return file_type::none;
    if (S_ISREG(st.st_mode)) return file_type::regular;
    if (S_ISDIR(st.st_mode)) return file_type::directory;
    return file_type::other;
}

std::optional<file_identity> identity_of(const std::string& path)
{
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
    // A character and a block device may share a number; they never share a path.
    if (S_ISCHR(st.st_mode)) return file_identity{true, st.st_rdev, 0};
    if (S_ISBLK(st.st_mode)) return file_identity{true, st.st_rdev, 1};
    return file_identity{false, st.st_dev, st.st_ino};
}

bool same_file(const std::string& a, const std::string& b)
{
    const auto ia = identity_of(a), ib = identity_of(b);
    if (!ia || !ib) return a == b;
    return *ia == *ib;
}

std::string target_identity(std::string path)
{
    // Links to links, as the kernel follows them, and no further.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat s;
        if (::lstat(path.c_str(), &s) != 0 || !S_ISLNK(s.st_mode)) break;
        char link[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), link, sizeof link - 1);
        if (n <= 0) break;
        const std::string to(link, static_cast<size_t>(n));
        path = to.front() == '/' ? to : dir_part(path) + "/" + to;
    }
    struct stat s;
    if (::stat(path.c_str(), &s) == 0)
        return "I " + std::to_string(s.st_dev) + " " + std::to_string(s.st_ino);
    char dir[PATH_MAX];
    if (!::realpath(dir_part(path).c_str(), dir)) return "P " + path;
    return "N " + std::string(dir) + "/" + base_part(path);
}

bool same_target(const std::string& a, const std::string& b)
{
    return target_identity(a) == target_identity(b);
}

bool writable_by_user(const std::string& path)
{
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

std::optional<file_owner> owner_of(const std::string& path)
{
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
    file_owner owner;
    owner.users_own = st.st_uid == ::geteuid();
    owner.mode = static_cast<unsigned>(st.st_mode & 07777);
    std::vector<char> buffer(16384);
    passwd pw{};
    passwd* found = nullptr;
    owner.name = getpwuid_r(st.st_uid, &pw, buffer.data(), buffer.size(), &found) == 0 && found
                     ? std::string(found->pw_name)
                     : std::to_string(st.st_uid);
    return owner;
}

bool rename_without_replacing(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: link() never replaces either.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

file_contents read_regular_file(const std::string& path, size_t limit)
{
    file_contents out;
    const file_type type = type_of(path);
    if (type == file_type::none) return out;
    out.status = read_status::not_regular;
    if (type != file_type::regular) return out;

    fd_guard f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (f.fd < 0) {
        out.status = read_status::not_found;
        return out;
    }
    struct stat st;
    // Checked again on the open file: the name may have been swapped meanwhile.
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return out;
    out.status = read_status::ok;
    out.size = st.st_size;
    if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > limit) return out;
    out.bytes.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < out.bytes.size()) {
        const ssize_t n = ::read(f.fd, out.bytes.data() + done, out.bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    out.bytes.resize(done);
    return out;
}

file_contents read_standard_input(size_t limit)
{
    file_contents out;
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return out;
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
        if (bytes.size() > limit) {
            out.status = read_status::ok;
            out.size = static_cast<int64_t>(limit) + 1;
            return out;
        }
    }
    out.status = read_status::ok;
    out.size = static_cast<int64_t>(bytes.size());
    out.bytes = std::move(bytes);
    return out;
}

bool write_standard_output(const std::vector<uint8_t>& bytes) { return write_all(STDOUT_FILENO, bytes); }

namespace {

// Where a save of path writes and how it stands there: the checks made
// before anything is written.
struct save_target {
    save_status status = save_status::ok;
    std::string target;  // the file that gets replaced (links followed)
    bool exists = false;
    struct stat st {};
};

save_target check_save(const std::string& path, bool keep_existing, bool as_new = false)
{
    save_target t;
    auto fail = [&t](save_status status) {
        t.status = status;
        return t;
    };
    if (path.empty() || path.back() == '/') return fail(save_status::bad_name);
    if (path.size() > max_path_length()) return fail(save_status::name_too_long);
    if (keep_existing && ::lstat(path.c_str(), &t.st) == 0) return fail(save_status::exists);
    const std::optional<std::string> followed = resolve_for_writing(path);
    if (!followed) return fail(save_status::foreign_link);
    t.target = *followed;
    t.exists = ::stat(t.target.c_str(), &t.st) == 0;
    if (t.exists) {
        if (keep_existing) return fail(save_status::exists);
        if (!S_ISREG(t.st.st_mode)) return fail(save_status::bad_name);
        // A file replaced as new is only renamed over: its own permissions do not matter.
        if (!as_new && !writable_by_user(t.target)) return fail(save_status::write_protected);
    } else if (errno == ENAMETOOLONG) {
        return fail(save_status::name_too_long);
    } else if (errno != ENOENT && errno != ENOTDIR) {
        return fail(creation_failure(errno));
    }

    const std::string dir = dir_part(t.target);
    struct stat dst;
    if (::stat(dir.c_str(), &dst) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return fail(save_status::no_directory);
        return fail(errno == ENAMETOOLONG ? save_status::name_too_long : creation_failure(errno));
    }
    if (!S_ISDIR(dst.st_mode)) return fail(save_status::no_directory);
    if (!writable_by_user(dir)) return fail(save_status::write_protected);
    if (!t.exists && base_part(t.target).size() > max_name_length(dir)) return fail(save_status::name_too_long);
    return t;
}

}  // namespace

save_status save_problem(const std::string& path) { return check_save(path, false).status; }

namespace {

// The bytes written to fd and flushed, in the mode the save gives.
bool write_flushed(int fd, const save_target& checked, std::span<const uint8_t> bytes,
                   std::optional<unsigned> mode_if_new, bool as_new)
{
    const bool exists = checked.exists && !as_new;
    const struct stat& st = checked.st;
    const mode_t mode = exists ? (st.st_mode & 07777) : mode_if_new ? (*mode_if_new & 07777) : new_file_mode();
    bool written = ::fchmod(fd, mode) == 0;
    if (exists && written) {
        // Only root can give the file back its owner; anyone else becomes its owner.
        const bool owner_kept = ::fchown(fd, st.st_uid, st.st_gid) == 0;
        (void)owner_kept;
    }
    return written && write_all(fd, bytes) && ::fsync(fd) == 0;
}

enum class unnamed_save { placed, exists, not_done };

// A new file written unnamed and given its name once whole: one change to
// the directory where a named temporary makes three, and many saves into
// one directory wait on each other's. Not done where the file system or a
// missing /proc does not allow it; the caller then writes it the old way.
unnamed_save save_unnamed(const save_target& checked, std::span<const uint8_t> bytes, bool keep_existing,
                          std::optional<unsigned> mode_if_new, bool as_new)
{
    fd_guard f{::open(dir_part(checked.target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600)};
    if (f.fd < 0 || !write_flushed(f.fd, checked, bytes, mode_if_new, as_new)) return unnamed_save::not_done;
    std::string self = "/proc/self/fd/";
    self += std::to_string(f.fd);  // not "..." + ...: GCC 12's false -Wrestrict
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, checked.target.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return unnamed_save::placed;
    return errno == EEXIST && keep_existing ? unnamed_save::exists : unnamed_save::not_done;
}

// Writes a checked save's file, flushes it and puts it in place; the
// directory is synced by the caller.
save_status write_and_place(const save_target& checked, std::span<const uint8_t> bytes, bool keep_existing,
                            std::optional<unsigned> mode_if_new, bool as_new)
{
    const std::string& target = checked.target;
    if (keep_existing || !checked.exists) {
        const unnamed_save unnamed = save_unnamed(checked, bytes, keep_existing, mode_if_new, as_new);
        if (unnamed == unnamed_save::placed) return save_status::ok;
        if (unnamed == unnamed_save::exists) return save_status::exists;
    }
    const std::string dir = dir_part(target);

    // The temporary is a hidden sibling, so the rename stays in one file system.
    std::string temp = dir + "/" + temp_prefix(target) + std::to_string(::getpid()) + ".XXXXXX";
    fd_guard f{::mkostemp(temp.data(), O_CLOEXEC)};
    if (f.fd < 0) return creation_failure(errno);
    ::flock(f.fd, LOCK_EX | LOCK_NB);

    bool written = write_flushed(f.fd, checked, bytes, mode_if_new, as_new);
    written = (::close(f.release()) == 0) && written;
    if (!written) {
        ::unlink(temp.c_str());
        return save_status::write_error;
    }

    if (keep_existing) {
        // link() never replaces: a file that appeared meanwhile stays.
        const int linked = ::link(temp.c_str(), target.c_str());
        const int error = errno;
        ::unlink(temp.c_str());
        if (linked != 0) return error == EEXIST ? save_status::exists : save_status::write_error;
    } else if (::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return save_status::write_error;
    }
    return save_status::ok;
}

// Files written at once: the flushes of many files cost the disk about
// what one costs, and their waits overlap.
constexpr size_t parallel_saves = 16;

}  // namespace

std::vector<save_status> save_files(const std::vector<file_to_save>& files, bool keep_existing,
                                    std::optional<unsigned> mode_if_new, bool as_new)
{
    std::vector<save_status> statuses(files.size(), save_status::ok);
    std::vector<save_target> checked(files.size());
    at_once(files.size(), parallel_saves, [&](size_t i) {
        checked[i] = check_save(files[i].path, keep_existing, as_new);
        statuses[i] = checked[i].status;
    });
    std::map<std::string, std::set<std::string>> prefixes_by_dir;
    for (size_t i = 0; i < files.size(); ++i)
        if (statuses[i] == save_status::ok) prefixes_by_dir[dir_part(checked[i].target)].insert(temp_prefix(checked[i].target));
    for (const auto& [dir, prefixes] : prefixes_by_dir) remove_abandoned_temps(dir, prefixes);

    at_once(files.size(), parallel_saves, [&](size_t i) {
        if (statuses[i] == save_status::ok)
            statuses[i] = write_and_place(checked[i], files[i].bytes, keep_existing, mode_if_new, as_new);
    });

    // One sync of each directory makes every new name in it last.
    std::set<std::string> placed;
    for (size_t i = 0; i < files.size(); ++i)
        if (statuses[i] == save_status::ok) placed.insert(dir_part(checked[i].target));
    for (const std::string& dir : placed) sync_directory(dir);
    return statuses;
}

save_status save_file(const std::string& path, const std::vector<uint8_t>& bytes, bool keep_existing,
                      std::optional<unsigned> mode_if_new, bool as_new)
{
    return save_files({{path, bytes}}, keep_existing, mode_if_new, as_new).front();
}

bool list_directory(const std::string& dir, const std::function<bool(const dir_item&)>& visit)
{
    const std::string where = dir.empty() ? "." : dir;
    dir_handle d(::opendir(where.c_str()));
    if (!d) return false;
    const int fd = ::dirfd(d.get());
    struct stat self, parent;
    const bool is_root = ::fstat(fd, &self) == 0 && ::fstatat(fd, "..", &parent, 0) == 0 &&
                         self.st_dev == parent.st_dev && self.st_ino == parent.st_ino;
    while (const dirent* e = ::readdir(d.get())) {
        const std::string name = e->d_name;
        if (name == "." || (name == ".." && is_root)) continue;
        struct stat st;
        if (::fstatat(fd, e->d_name, &st, 0) != 0) continue;
        if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;
        dir_item item;
        item.name = name;
        item.directory = S_ISDIR(st.st_mode);
        item.read_only = ::faccessat(fd, e->d_name, W_OK, AT_EACCESS) != 0;
        item.size = st.st_size;
        struct tm t {};
        const time_t when = st.st_mtime;
        if (::localtime_r(&when, &t)) {
            item.year = t.tm_year + 1900;
            item.month = t.tm_mon + 1;
            item.day = t.tm_mday;
            item.hour = t.tm_hour;
            item.minute = t.tm_min;
            item.second = t.tm_sec;
        }
        if (!visit(item)) break;
    }
    return true;
}

std::optional<std::vector<dir_name>> list_names(const std::string& dir)
{
    dir_handle d(::opendir(dir.empty() ? "." : dir.c_str()));
    if (!d) return std::nullopt;
    std::vector<dir_name> names;
    while (const dirent* e = ::readdir(d.get())) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        dir_name n{e->d_name};
        unsigned char type = e->d_type;
        struct stat st;
        if ((type == DT_LNK || type == DT_UNKNOWN) && ::fstatat(::dirfd(d.get()), e->d_name, &st, 0) == 0)
            type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_UNKNOWN;
        n.type = type == DT_REG ? file_type::regular : type == DT_DIR ? file_type::directory : file_type::other;
        names.push_back(std::move(n));
    }
    return names;
}

bool make_directory(const std::string& path, unsigned mode)
{
    const std::optional<std::string> resolved = resolve_for_writing(path);
    if (!resolved) {
        errno = EACCES;
        return false;
    }
    return ::mkdir(resolved->c_str(), mode) == 0;
}

directory_lock::directory_lock(const std::string& dir)
    : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
}

directory_lock::~directory_lock()
{
    if (fd_ >= 0) ::close(fd_);
}
bool remove_file(const std::string& path) { return ::unlink(path.c_str()) == 0; }
bool remove_directory(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

std::string group_of(const std::string& path)
{
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return "";
    std::vector<char> buffer(16384);
    group g{};
    group* found = nullptr;
    if (getgrgid_r(st.st_gid, &g, buffer.data(), buffer.size(), &found) != 0 || !found) return "";
    return found->gr_name;
}

std::string home_dir()
{
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) : std::string();
}

}  // namespace host
