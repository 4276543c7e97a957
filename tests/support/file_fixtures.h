// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Temporary directories, file bytes and a child process without root's
// privileges, for the tests of files and directories.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/headless.h"

namespace test {

// A fresh directory under /tmp, removed with everything in it afterwards;
// the working directory is put back too, since the file selector changes it.
class temp_dir {
public:
    temp_dir()
    {
        std::string pattern = "/tmp/rz35x-test-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
        // Open to the unprivileged child of run_unprivileged.
        std::filesystem::permissions(path_, std::filesystem::perms::all);
        saved_cwd_ = std::filesystem::current_path();
    }
    ~temp_dir()
    {
        std::error_code ec;
        std::filesystem::current_path(saved_cwd_, ec);
        for (auto& e : std::filesystem::recursive_directory_iterator(path_, ec))
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::filesystem::path saved_cwd_;
};

// What f returns when no file can grow past bytes: a full disk, for this process.
template <class F>
auto with_files_limited_to(rlim_t bytes, F f)
{
    struct rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &small);
    auto result = f();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    return result;
}

// A pid that no process has any more: that of a child that has ended.
inline pid_t ended_pid()
{
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

inline void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline std::string read_text(const std::string& path)
{
    const std::vector<uint8_t> bytes = read_bytes(path);
    return std::string(bytes.begin(), bytes.end());
}

inline void write_text(const std::string& path, const std::string& text)
{
    write_bytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Modes that keep out the user the tests run as: the owner too, since a
// package build runs them as an ordinary user; as root, run_unprivileged
// drops to nobody, who counts as others.
inline constexpr std::filesystem::perms locked_directory =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec | std::filesystem::perms::group_read |
    std::filesystem::perms::group_exec | std::filesystem::perms::others_read | std::filesystem::perms::others_exec;
inline constexpr std::filesystem::perms unreadable_file = std::filesystem::perms::none;

// Runs f in a child process that, when the tests run as root, first drops to
// the user nobody: root passes every permission check, so write protection
// can only be seen without it. f returns "" for success or what went wrong.
inline std::string run_unprivileged(const std::function<std::string()>& f)
{
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
        ::close(fds[0]);
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        const std::string result = f();
        const ssize_t n = ::write(fds[1], result.data(), result.size());
        ::_exit(n == static_cast<ssize_t>(result.size()) ? 0 : 4);
    }
    ::close(fds[1]);
    std::string result;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) result.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child ended with status " + std::to_string(status) + " " + result;
    return result;
}

// Whether the screen shows text, letters and digits compared only, so that
// a message wrapped over lines or framed still counts.
inline bool screen_shows(const std::string& text)
{
    auto squeeze = [](const std::string& s) {
        std::string out;
        for (unsigned char c : s)
            if (std::isalnum(c)) out += static_cast<char>(c);
        return out;
    };
    std::string screen;
    for (int y = 1; y <= con::screen_height; ++y) screen += test::scr().line_text(y);
    return squeeze(screen).find(squeeze(text)) != std::string::npos;
}

}  // namespace test
