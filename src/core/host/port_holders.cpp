// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "host/port_holders.h"

#include <dirent.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string_view>

namespace host {

namespace {

bool all_digits(std::string_view s)
{
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string program_of(const std::string& pid)
{
    std::ifstream comm("/proc/" + pid + "/comm");
    std::string name;
    std::getline(comm, name);
    return name.empty() ? "another program" : name;
}

// The pseudo-terminal number the descriptor is the master of, -1 for none.
long master_index(const std::string& pid, const std::string& fd)
{
    char link[256];
    const ssize_t n = ::readlink(("/proc/" + pid + "/fd/" + fd).c_str(), link, sizeof link - 1);
    if (n <= 0) return -1;
    const std::string_view target(link, static_cast<size_t>(n));
    if (!target.ends_with("/ptmx")) return -1;
    std::ifstream info("/proc/" + pid + "/fdinfo/" + fd);
    for (std::string line; std::getline(info, line);)
        if (line.starts_with("tty-index:")) return std::strtol(line.c_str() + 10, nullptr, 10);
    return -1;
}

// Whether the device is a terminal line, told without opening it: one of
// the kernel's tty class, or a pseudo-terminal (which sysfs leaves out).
bool terminal_device(dev_t device, long pts_index)
{
    if (pts_index >= 0) return true;
    char link[PATH_MAX];
    const std::string sys = "/sys/dev/char/" + std::to_string(major(device)) + ":" + std::to_string(minor(device)) +
                            "/subsystem";
    const ssize_t n = ::readlink(sys.c_str(), link, sizeof link - 1);
    return n > 0 && std::string_view(link, static_cast<size_t>(n)).ends_with("/tty");
}

struct holdings {
    bool device = false;  // has the device open
    bool far_end = false;  // holds the master of the pseudo-terminal that it is
};

holdings holdings_of(const std::string& pid, dev_t device, long pts_index)
{
    holdings h;
    DIR* fds = ::opendir(("/proc/" + pid + "/fd").c_str());
    if (!fds) return h;
    while (const dirent* e = ::readdir(fds)) {
        if (!all_digits(e->d_name)) continue;
        struct stat s;
        if (::stat(("/proc/" + pid + "/fd/" + e->d_name).c_str(), &s) != 0 || !S_ISCHR(s.st_mode)) continue;
        if (s.st_rdev == device) h.device = true;
        else if (pts_index >= 0 && master_index(pid, e->d_name) == pts_index) h.far_end = true;
    }
    ::closedir(fds);
    return h;
}

}  // namespace

std::optional<port_holder> other_holder(const std::string& device)
{
    struct stat d;
    if (::stat(device.c_str(), &d) != 0 || !S_ISCHR(d.st_mode)) return std::nullopt;
    // Unix 98 pseudo-terminal slaves: majors 136 to 143, 256 minors each.
    const unsigned major_number = major(d.st_rdev);
    const long pts_index = major_number >= 136 && major_number <= 143
                               ? static_cast<long>((major_number - 136) * 256 + minor(d.st_rdev))
                               : -1;
    // Many hold /dev/null; only a line can be a port someone is using.
    if (!terminal_device(d.st_rdev, pts_index)) return std::nullopt;
    const std::string self = std::to_string(::getpid());
    DIR* proc = ::opendir("/proc");
    if (!proc) return std::nullopt;
    std::optional<port_holder> found;
    while (const dirent* e = ::readdir(proc)) {
        if (!all_digits(e->d_name) || e->d_name == self) continue;
        const holdings h = holdings_of(e->d_name, d.st_rdev, pts_index);
        if (!h.device || h.far_end) continue;
        found = port_holder{program_of(e->d_name), std::atoi(e->d_name)};
        break;
    }
    ::closedir(proc);
    return found;
}

std::string holder_text(const port_holder& holder)
{
    return holder.program + " (process " + std::to_string(holder.pid) + ")";
}

bool exclusive_mode_set(int fd)
{
    int set = 0;
    return ::ioctl(fd, TIOCGEXCL, &set) == 0 && set != 0;
}

}  // namespace host
