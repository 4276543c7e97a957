#include "host/serial_trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "host/process.h"

namespace host {

namespace {

// Written out once this much is gathered: a whole read is about 70 KiB.
constexpr size_t flush_bytes = 64 * 1024;

std::mutex trace_mutex;
int trace_fd = -1;
std::string pending;
std::atomic<bool> tracing{false};
bool exit_hook_set = false;

// With trace_mutex held.
void write_pending()
{
    size_t done = 0;
    while (done < pending.size()) {
        const ssize_t n = ::write(trace_fd, pending.data() + done, pending.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A trace that cannot be written must not stop the transfer.
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    pending.clear();
}

}  // namespace

std::optional<std::string> serial_trace_path(const std::optional<std::string>& given)
{
    if (given && !given->empty()) return given;
    return environment("RZ35X_TRACE");
}

int start_serial_trace(const std::string& path)
{
    stop_serial_trace();
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return errno;
    const std::lock_guard lock(trace_mutex);
    trace_fd = fd;
    pending.reserve(flush_bytes * 2);
    tracing = true;
    if (!exit_hook_set) {
        std::atexit(flush_serial_trace);
        exit_hook_set = true;
    }
    return 0;
}

void stop_serial_trace()
{
    const std::lock_guard lock(trace_mutex);
    if (trace_fd < 0) return;
    write_pending();
    ::close(trace_fd);
    trace_fd = -1;
    tracing = false;
}

void flush_serial_trace()
{
    const std::lock_guard lock(trace_mutex);
    if (trace_fd >= 0) write_pending();
}

bool serial_trace_on() { return tracing.load(std::memory_order_relaxed); }

void trace_serial_event(std::string_view port, int64_t micros, std::string_view event)
{
    if (!serial_trace_on()) return;
    char time[32];
    const int n = std::snprintf(time, sizeof time, " %lldus ", static_cast<long long>(micros));
    const std::lock_guard lock(trace_mutex);
    if (trace_fd < 0) return;
    pending.append(port).append(time, static_cast<size_t>(n)).append(event).push_back('\n');
    if (pending.size() >= flush_bytes) write_pending();
}

std::string byte_text(uint8_t byte)
{
    char text[16];
    const char shown = byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.';
    std::snprintf(text, sizeof text, "0x%02X '%c'", byte, shown);
    return text;
}

}  // namespace host
