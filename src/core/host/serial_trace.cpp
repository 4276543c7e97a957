// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "host/serial_trace.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/files.h"
#include "host/process.h"

namespace host {

namespace {

uint64_t lines_in(std::string_view bytes)
{
    // event() ends each line with a newline, so newlines count lines, and a line cut short counts
    // through the newline it still lacks.
    return static_cast<uint64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

}  // namespace

std::optional<std::string> serial_trace_path(const std::optional<std::string>& given)
{
    // An empty name counts as not given, so the environment is asked.
    if (given && !given->empty()) return given;
    return environment("RZ35X_TRACE");
}

serial_trace::~serial_trace() { finish(); }

int serial_trace::open(const std::string& path)
{
    // Ends a trace still open and joins its writer, so that the fields below are not reset under a
    // running thread. Its warning is dropped.
    finish();
    // Never blocking, not even in the open: a FIFO with no reader is ENXIO
    // at once, and the writer waits for a slow reader in poll().
    const int fd = open_for_appending(path);
    if (fd < 0) return -fd;
    const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    // Everything the writer reads is set before its thread starts.
    fd_ = fd;
    wake_fd_ = wake;
    path_ = path;
    finishing_ = false;
    given_up_ = false;
    lost_ = 0;
    error_ = 0;
    writer_ = std::thread([this] { write_out(); });
    return 0;
}

void serial_trace::event(std::string_view port, int64_t micros, std::string_view event)
{
    if (fd_ < 0) return;
    char time[32];
    const int n = std::snprintf(time, sizeof time, " %lldus ", static_cast<long long>(micros));
    const size_t length = port.size() + static_cast<size_t>(n) + event.size() + 1;
    {
        const std::lock_guard lock(mutex_);
        // Once the writer has failed or given up nobody empties the queue, so lines are only
        // counted. One that does not fit is refused whole, never cut.
        if (error_ != 0 || given_up_ || queue_.size() + length > queue_limit) {
            ++lost_;
            return;
        }
        queue_.append(port).append(time, static_cast<size_t>(n)).append(event).push_back('\n');
    }
    queued_.notify_one();
}

void serial_trace::write_out()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] { return !queue_.empty() || finishing_; });
        // The wait ends with an empty queue only when finishing, so finish() still gets everything
        // queued before it written out.
        if (queue_.empty()) return;
        std::string batch;
        // Taking the whole queue lets event() go on filling an empty one while the batch is
        // written without the lock.
        batch.swap(queue_);
        lock.unlock();
        const size_t left = write_bytes(batch);
        lock.lock();
        // For the batch "a\nbc\nd\n" with 3 bytes left, the rest is "\nd\n": two lines lost, the
        // cut "bc" and "d".
        lost_ += lines_in(std::string_view(batch).substr(batch.size() - left));
        if (error_ != 0 || given_up_) {
            lost_ += lines_in(queue_);
            queue_.clear();
            return;
        }
    }
}

size_t serial_trace::write_bytes(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            // The reader is behind: wait for it, and at the end only a moment.
            pollfd fds[2] = {{fd_, POLLOUT, 0}, {wake_fd_, POLLIN, 0}};
            // Without a limit while the trace is open. finish() sets finishing_ before it writes
            // to wake_fd_, so a writer woken from the endless wait comes round again and waits at
            // most final_wait_ms.
            const int r = ::poll(fds, 2, finishing_ ? final_wait_ms : -1);
            if (r < 0 && errno == EINTR) continue;
            if (r == 0 || (r < 0)) {
                const std::lock_guard lock(mutex_);
                given_up_ = true;
                return bytes.size();
            }
            if (fds[1].revents & POLLIN) {
                // Reading resets the eventfd's counter. Left set, it would end each later poll()
                // at once, and the final wait would become a busy loop.
                uint64_t count = 0;
                [[maybe_unused]] const ssize_t got = ::read(wake_fd_, &count, sizeof count);
            }
            if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) {
                const std::lock_guard lock(mutex_);
                error_ = EPIPE;
                return bytes.size();
            }
            continue;
        }
        const std::lock_guard lock(mutex_);
        // A write that returns 0 sets no errno, so EIO stands in for it.
        error_ = n < 0 ? errno : EIO;
        return bytes.size();
    }
    return 0;
}

std::optional<std::string> serial_trace::finish()
{
    // A second call finds nothing open, so the destructor does nothing after an explicit finish().
    if (fd_ < 0) return std::nullopt;
    {
        // The lock is needed although finishing_ is atomic: set between the writer's check and its
        // sleep, the flag would go unseen and the notification be lost.
        const std::lock_guard lock(mutex_);
        finishing_ = true;
    }
    queued_.notify_all();
    const uint64_t one = 1;
    // The writer may be asleep in either of two places: the notification reaches the condition
    // variable, this write the poll().
    [[maybe_unused]] const ssize_t n = ::write(wake_fd_, &one, sizeof one);
    // The writer uses both descriptors until it returns, so the join must come before they are
    // closed.
    if (writer_.joinable()) writer_.join();

    std::optional<std::string> warning;
    if (error_ != 0) {
        warning = std::string("the trace cannot be written (") + std::strerror(error_) + "): " +
                  std::to_string(lost_) + " lines lost";
    } else if (lost_ > 0) {
        const std::string count = std::to_string(lost_) + " lines of the trace lost";
        warning = count + ": its reader did not keep up";
        // Once, without waiting: a reader that is still stuck does not get it.
        const std::string line = "trace: " + count + "\n";
        [[maybe_unused]] const ssize_t w = ::write(fd_, line.data(), line.size());
    }
    ::close(fd_);
    ::close(wake_fd_);
    fd_ = wake_fd_ = -1;
    return warning;
}

uint64_t serial_trace::lost_lines() const
{
    const std::lock_guard lock(mutex_);
    return lost_;
}

std::string byte_text(uint8_t byte)
{
    char text[16];
    // Control bytes show as '.', so a line feed (0x0A) cannot break a trace line in two.
    const char shown = byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.';
    std::snprintf(text, sizeof text, "0x%02X '%c'", byte, shown);
    return text;
}

}  // namespace host
