// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The serial trace for support: every event on every serial line, one plain
// text line each, appended to a file the user can send with a bug report.
// A thread of the trace's own writes the lines out, so a transfer never
// waits for the file: a reader of a FIFO that stops reading, a slow disk or
// a full one cost lines of the trace (counted), never the transfer. Several
// lines may trace at once from threads of their own; a line is always
// queued whole.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace host {

// The trace file asked for: given (--trace=FILE), else RZ35X_TRACE.
std::optional<std::string> serial_trace_path(const std::optional<std::string>& given);

class serial_trace {
public:
    // Lines queued and not yet written, at most: many times one whole
    // transfer's trace (about 200 KiB), so that only a reader that does not
    // read at all loses lines.
    static constexpr size_t queue_limit = 8u << 20;
    // A reader that takes nothing for this long at the end is given up.
    static constexpr int final_wait_ms = 300;

    serial_trace() = default;
    // finish(), its warnings dropped.
    ~serial_trace();
    serial_trace(const serial_trace&) = delete;
    serial_trace& operator=(const serial_trace&) = delete;

    // Starts appending to path (made when missing) without ever blocking:
    // a FIFO that nobody reads is ENXIO; links checked as for every file
    // written. 0, or an error for append_open_error_text.
    int open(const std::string& path);
    bool on() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

    // "PORT TIMEus EVENT": micros since the port was opened. Never waits
    // for the file; a line the queue has no room for is lost and counted.
    void event(std::string_view port, int64_t micros, std::string_view event);

    // Writes out what is queued (giving up on a reader that takes nothing
    // for final_wait_ms), adds a line with the count of lines lost, if
    // any, and closes the file. What went wrong, one warning for standard
    // error, or nothing.
    std::optional<std::string> finish();

    // Lines lost so far.
    uint64_t lost_lines() const;

private:
    void write_out();
    // Writes bytes with the file not blocking, waiting in poll() while it
    // takes nothing; the bytes not written when it gives up or fails.
    size_t write_bytes(std::string_view bytes);

    int fd_ = -1;
    int wake_fd_ = -1;  // an eventfd: finish() wakes a writer waiting for the reader
    std::string path_;
    std::thread writer_;
    mutable std::mutex mutex_;
    std::condition_variable queued_;
    std::string queue_;
    std::atomic<bool> finishing_{false};
    bool given_up_ = false;  // a reader that took nothing at the end
    uint64_t lost_ = 0;
    int error_ = 0;  // the write that failed: the rest of the trace is lost
};

// "0x41 'A'": a byte in hex and as a character ('.' for one that prints as
// none).
std::string byte_text(uint8_t byte);

}  // namespace host
