// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "host/port_holders.h"
#include "host/at_once.h"

#include <dirent.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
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

// The pseudo-terminal number of a master's descriptor, -1 for none.
long master_index(const std::string& pid, const std::string& fd)
{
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

// A device looked for: its number, and its pseudo-terminal's, -1 for none.
struct wanted_line {
    dev_t device = 0;
    long pts_index = -1;
};

std::optional<wanted_line> line_of(const std::string& device)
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
    return wanted_line{d.st_rdev, pts_index};
}

// The devices looked for, by number, and those that are pseudo-terminals
// by their index: the positions in the caller's list.
struct wanted_lines {
    std::map<dev_t, std::vector<size_t>> by_device;
    std::map<long, std::vector<size_t>> by_pts_index;
};

// Looked at on several threads once there are so many of them: most of
// the time goes on the kernel's answers, which overlap.
constexpr size_t processes_a_thread = 32;
constexpr size_t descriptors_a_thread = 32;
constexpr size_t max_threads = 8;

// Of one process: the positions of the lines it has open, and of those
// whose master (the far end) it holds.
void holdings_of(const std::string& pid, const wanted_lines& wanted, std::vector<size_t>& device,
                 std::vector<size_t>& far_end)
{
    DIR* fds = ::opendir(("/proc/" + pid + "/fd").c_str());
    if (!fds) return;
    // A master's stat gives the multiplexer's number (5, 2). Which line it
    // is matters only to a process that holds a line looked for: many hold
    // masters (terminals, other programs' tests).
    const dev_t multiplexer = makedev(5, 2);
    std::vector<std::string> masters;
    while (const dirent* e = ::readdir(fds)) {
        if (!all_digits(e->d_name)) continue;
        struct stat s;
        if (::stat(("/proc/" + pid + "/fd/" + e->d_name).c_str(), &s) != 0 || !S_ISCHR(s.st_mode)) continue;
        if (const auto d = wanted.by_device.find(s.st_rdev); d != wanted.by_device.end())
            device.insert(device.end(), d->second.begin(), d->second.end());
        else if (s.st_rdev == multiplexer && !wanted.by_pts_index.empty())
            masters.emplace_back(e->d_name);
    }
    ::closedir(fds);
    if (device.empty()) return;
    // A program that plays many radios holds a master for each.
    std::vector<long> index(masters.size());
    at_once(masters.size(), std::min(masters.size() / descriptors_a_thread, max_threads),
            [&](size_t m) { index[m] = master_index(pid, masters[m]); });
    for (const long i : index)
        if (const auto m = wanted.by_pts_index.find(i); m != wanted.by_pts_index.end())
            far_end.insert(far_end.end(), m->second.begin(), m->second.end());
}

}  // namespace

std::vector<std::optional<port_holder>> other_holders(const std::vector<std::string>& devices)
{
    std::vector<std::optional<port_holder>> found(devices.size());
    wanted_lines wanted;
    size_t left = 0;
    for (size_t i = 0; i < devices.size(); ++i) {
        const std::optional<wanted_line> line = line_of(devices[i]);
        if (!line) continue;
        wanted.by_device[line->device].push_back(i);
        if (line->pts_index >= 0) wanted.by_pts_index[line->pts_index].push_back(i);
        ++left;
    }
    if (left == 0) return found;
    const std::string self = std::to_string(::getpid());
    DIR* proc = ::opendir("/proc");
    if (!proc) return found;
    std::vector<std::string> pids;
    while (const dirent* e = ::readdir(proc))
        if (all_digits(e->d_name) && e->d_name != self) pids.emplace_back(e->d_name);
    ::closedir(proc);
    struct holdings {
        std::vector<size_t> device, far_end;
    };
    std::vector<holdings> of(pids.size());
    at_once(pids.size(), std::min(pids.size() / processes_a_thread, max_threads),
            [&](size_t p) { holdings_of(pids[p], wanted, of[p].device, of[p].far_end); });
    // The first process in the listing that holds a line is the one named.
    for (size_t p = 0; p < pids.size() && left > 0; ++p) {
        for (const size_t i : of[p].device) {
            if (found[i] || std::find(of[p].far_end.begin(), of[p].far_end.end(), i) != of[p].far_end.end()) continue;
            found[i] = port_holder{program_of(pids[p]), std::atoi(pids[p].c_str())};
            --left;
        }
    }
    return found;
}

std::optional<port_holder> other_holder(const std::string& device) { return other_holders({device}).front(); }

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
