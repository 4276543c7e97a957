// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// A job log: a line of text per record, appended to a file that several
// runs may share, or to a FIFO that another program reads. It is opened
// once, before anything else is done, and never blocks: a reader that
// stops reading costs lines (each with a warning), never the program.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace host {

class job_log {
public:
    // How long one line waits for a reader that has stopped reading; once
    // one line has given up, the later ones do not wait at all.
    static constexpr int line_wait_ms = 2000;

    job_log() = default;
    ~job_log();
    job_log(const job_log&) = delete;
    job_log& operator=(const job_log&) = delete;

    // Opens path for appending (made when missing), links checked as for
    // every file written, without ever blocking: a FIFO that nobody reads
    // is ENXIO at once. 0, or an error for append_open_error_text.
    int open(const std::string& path);
    bool on() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

    // Appends line and a line feed in one write; first a line feed when
    // the file does not end in one (a line an earlier run left cut), so
    // that every record stays a line of its own. A warning when the line
    // is not all written (a full disk, a stalled reader, a stop signal).
    std::optional<std::string> append(const std::string& line);
    // append of many lines, in as few writes as keep each line whole among
    // other writers' (whole lines, at most PIPE_BUF bytes a write, a longer
    // line alone); what append would say, for each line.
    std::vector<std::optional<std::string>> append(const std::vector<std::string>& lines);

private:
    // Writes text, one or more whole lines; a warning when not all of it went.
    std::optional<std::string> write_text(const std::string& text);

    std::mutex mutex_;
    int fd_ = -1;
    std::string path_;
    bool stalled_ = false;  // a line gave up waiting for the reader
};

}  // namespace host
