// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "host/job_log.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/files.h"
#include "host/stop_signals.h"

namespace host {

namespace {

// A stop signal that reaches another thread does not end this one's poll:
// it wakes this often to look.
constexpr int stop_look_ms = 100;

// Whether a regular file ends anywhere but after a line feed.
bool ends_in_cut_line(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return false;
    char last = '\n';
    return ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n';
}

}  // namespace

job_log::~job_log()
{
    if (fd_ >= 0) ::close(fd_);
}

int job_log::open(const std::string& path)
{
    const int fd = open_for_appending(path);
    if (fd < 0) return -fd;
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    path_ = path;
    stalled_ = false;
    return 0;
}

std::optional<std::string> job_log::append(const std::string& line)
{
    return append(std::vector<std::string>{line}).front();
}

std::vector<std::optional<std::string>> job_log::append(const std::vector<std::string>& lines)
{
    std::vector<std::optional<std::string>> warnings(lines.size());
    const std::lock_guard lock(mutex_);
    if (fd_ < 0) return warnings;
    std::string text;
    size_t first = 0;  // the first line in text
    for (size_t i = 0; i < lines.size(); ++i) {
        text += lines[i] + "\n";
        // Room for the line feed that may go first.
        const bool last = i + 1 == lines.size();
        if (!last && text.size() + lines[i + 1].size() + 2 <= PIPE_BUF) continue;
        // Looked at before every write: the one before may have been cut.
        if (const auto warning = write_text((ends_in_cut_line(fd_) ? "\n" : "") + text))
            for (size_t k = first; k <= i; ++k) warnings[k] = warning;
        text.clear();
        first = i + 1;
    }
    return warnings;
}

std::optional<std::string> job_log::write_text(const std::string& text)
{
    using clock = std::chrono::steady_clock;
    const clock::time_point deadline = clock::now() + std::chrono::milliseconds(line_wait_ms);
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            // A file takes a line in one write or has no room for the rest;
            // a pipe may take a long line in pieces.
            struct stat st;
            if (done < text.size() && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode))
                return "only " + std::to_string(done) + " of the " + std::to_string(text.size()) + " bytes of " +
                       (std::count(text.begin(), text.end(), '\n') > 1 ? "the lines" : "a line") +
                       " were written (disk full?)";
            continue;
        }
        const int error = n < 0 ? errno : EIO;
        if (stop_signal()) return std::string("a line is left out: the program was told to stop");
        if (error == EINTR) continue;
        if (error != EAGAIN && error != EWOULDBLOCK) return "a line cannot be written: " + std::string(std::strerror(error));
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (stalled_ || left <= 0) {
            stalled_ = true;
            return "a line is left out: its reader has taken nothing for " + std::to_string(line_wait_ms / 1000) + " s";
        }
        pollfd out{fd_, POLLOUT, 0};
        if (::poll(&out, 1, static_cast<int>(std::min<long long>(left, stop_look_ms))) > 0 &&
            (out.revents & (POLLERR | POLLHUP | POLLNVAL)))
            return std::string("a line cannot be written: its reader has gone");
    }
    return std::nullopt;
}

}  // namespace host
