// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "host/printer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "host/files.h"

extern char** environ;

namespace host {

namespace {

constexpr std::string_view queue_prefix = "lp:";
// lpstat answers at once from a local scheduler; a remote one may take a while.
constexpr int query_timeout_ms = 15000;
// lp spools the whole job before it returns.
constexpr int job_timeout_ms = 60000;
// A file or device that takes no byte for this long is a printer that is
// not ready (out of paper, a FIFO whose reader stopped).
constexpr int file_timeout_ms = 10000;
constexpr size_t max_reply = 1 << 16;

using clock = std::chrono::steady_clock;

class fd_owner {
public:
    explicit fd_owner(int fd = -1) : fd_(fd) {}
    fd_owner(const fd_owner&) = delete;
    fd_owner& operator=(const fd_owner&) = delete;
    ~fd_owner() { reset(); }
    int get() const { return fd_; }
    void reset(int fd = -1)
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// A write into a pipe whose reader has gone must fail, not end the editor.
class sigpipe_ignored {
public:
    sigpipe_ignored()
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGPIPE, &ignore, &saved_);
    }
    sigpipe_ignored(const sigpipe_ignored&) = delete;
    sigpipe_ignored& operator=(const sigpipe_ignored&) = delete;
    ~sigpipe_ignored() { ::sigaction(SIGPIPE, &saved_, nullptr); }

private:
    struct sigaction saved_ {};
};

int ms_left(clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// RZ35X_PRINTER_TIMEOUT_MS, for the tests, stands for every limit above.
int limit_ms(int normal)
{
    if (const char* text = std::getenv("RZ35X_PRINTER_TIMEOUT_MS")) {
        char* end = nullptr;
        const long ms = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && ms > 0 && ms <= 600000) return static_cast<int>(ms);
    }
    return normal;
}

// Waits for the fds and the interrupt until the deadline. Returns what poll
// returned for fds, or -1 with stopped set when the interrupt gives the job up.
int poll_interrupted(pollfd* fds, nfds_t n, clock::time_point deadline, const print_interrupt& interrupt,
                     bool& stopped)
{
    std::vector<pollfd> all(fds, fds + n);
    all.push_back({interrupt.fd, POLLIN, 0});
    const nfds_t count = interrupt.fd >= 0 ? n + 1 : n;
    const int ready = ::poll(all.data(), count, ms_left(deadline));
    if (count > n && (all[n].revents & POLLIN) && interrupt.on_wake && interrupt.on_wake()) {
        stopped = true;
        return -1;
    }
    for (nfds_t i = 0; i < n; ++i) fds[i].revents = all[i].revents;
    if (ready <= 0) return ready;
    int own = 0;
    for (nfds_t i = 0; i < n; ++i) own += fds[i].revents ? 1 : 0;
    return own;
}

void set_nonblocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Our environment with the messages of the spooler's tools in the C locale,
// so that their replies can be read.
std::vector<std::string> child_environment()
{
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e)
        if (std::strncmp(*e, "LC_ALL=", 7) != 0) env.emplace_back(*e);
    env.emplace_back("LC_ALL=C");
    return env;
}

// Waits for the child within the deadline; kills it when the time is up or
// the interrupt gives the job up.
bool reap(pid_t pid, clock::time_point deadline, const print_interrupt& interrupt)
{
    int status = 0;
    for (bool stopped = false;;) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (r < 0 && errno != EINTR) return false;
        if (ms_left(deadline) == 0 || stopped) break;
        // The child's end comes with no fd to wait on: look again every 10 ms.
        poll_interrupted(nullptr, 0, std::min(deadline, clock::now() + std::chrono::milliseconds(10)), interrupt,
                         stopped);
    }
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return false;
}

// Runs the program (looked up on PATH, no shell) with input on its standard
// input; its standard output is the result when it exits with status 0
// within the time. Its standard error is dropped: it must never reach the
// editor's screen.
std::optional<std::string> run(const std::vector<std::string>& argv, std::string_view input, int timeout_ms,
                               const print_interrupt& interrupt)
{
    const clock::time_point deadline = clock::now() + std::chrono::milliseconds(timeout_ms);
    int in_pipe[2];
    int out_pipe[2];
    if (::pipe2(in_pipe, O_CLOEXEC) != 0) return std::nullopt;
    fd_owner in_read(in_pipe[0]), in_write(in_pipe[1]);
    if (::pipe2(out_pipe, O_CLOEXEC) != 0) return std::nullopt;
    fd_owner out_read(out_pipe[0]), out_write(out_pipe[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in_read.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out_write.get(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 34)
    // The serial port and the terminal stay with the editor.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, pipe_only;
    sigemptyset(&none);
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &pipe_only);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> env = child_environment();
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, args[0], &actions, &attr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (spawned != 0) return std::nullopt;
    in_read.reset();
    out_write.reset();
    set_nonblocking(in_write.get());
    set_nonblocking(out_read.get());

    std::string output;
    size_t sent = 0;
    if (input.empty()) in_write.reset();
    bool timed_out = false;
    while (in_write.get() >= 0 || out_read.get() >= 0) {
        pollfd fds[2];
        nfds_t n = 0;
        if (in_write.get() >= 0) fds[n++] = {in_write.get(), POLLOUT, 0};
        if (out_read.get() >= 0) fds[n++] = {out_read.get(), POLLIN, 0};
        const int left = ms_left(deadline);
        if (left == 0) {
            timed_out = true;
            break;
        }
        bool stopped = false;
        const int ready = poll_interrupted(fds, n, deadline, interrupt, stopped);
        if (stopped) {
            timed_out = true;  // given up: the child ends at once
            break;
        }
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        for (nfds_t i = 0; i < n; ++i) {
            if (!fds[i].revents) continue;
            if (fds[i].fd == in_write.get()) {
                const ssize_t w = ::write(in_write.get(), input.data() + sent, input.size() - sent);
                if (w > 0) sent += static_cast<size_t>(w);
                if ((w < 0 && errno != EAGAIN && errno != EINTR) || sent == input.size())
                    in_write.reset();
            } else {
                char chunk[4096];
                const ssize_t r = ::read(out_read.get(), chunk, sizeof chunk);
                if (r > 0 && output.size() < max_reply) output.append(chunk, static_cast<size_t>(r));
                if (r == 0 || (r < 0 && errno != EAGAIN && errno != EINTR)) out_read.reset();
            }
        }
    }
    in_write.reset();
    out_read.reset();
    const bool exited_well = reap(pid, timed_out ? clock::now() : deadline, interrupt);
    if (!exited_well || timed_out || sent != input.size()) return std::nullopt;
    return output;
}

bool starts_with_nocase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(text[i]) != lower(prefix[i])) return false;
    }
    return true;
}

struct destination {
    bool is_queue;
    std::string name;  // the queue, or the file's path
};

std::optional<destination> resolve_destination(const std::string& dest, const print_interrupt& interrupt)
{
    if (!dest.empty() && dest.rfind(queue_prefix, 0) != 0) return destination{false, dest};
    std::string queue = dest.empty() ? std::string() : dest.substr(queue_prefix.size());
    if (queue.empty()) {
        const std::optional<std::string> reply = run({"lpstat", "-d"}, {}, limit_ms(query_timeout_ms), interrupt);
        if (!reply) return std::nullopt;
        const std::optional<std::string> def = default_queue_from_lpstat(*reply);
        if (!def) return std::nullopt;
        queue = *def;
    }
    if (!valid_queue_name(queue)) return std::nullopt;
    return destination{true, queue};
}


bool queue_ready(const std::string& queue, const print_interrupt& interrupt)
{
    const std::string printer = queue.substr(0, queue.find('/'));
    const std::optional<std::string> reply =
        run({"lpstat", "-p", printer, "-a", printer}, {}, limit_ms(query_timeout_ms), interrupt);
    return reply && queue_ready_from_lpstat(*reply, printer);
}

bool append_job(const std::string& path, std::string_view bytes, const print_interrupt& interrupt)
{
    fd_owner fd(open_for_appending(path));
    if (fd.get() < 0) return false;
    const int limit = limit_ms(file_timeout_ms);
    clock::time_point deadline = clock::now() + std::chrono::milliseconds(limit);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (w > 0) {
            done += static_cast<size_t>(w);
            deadline = clock::now() + std::chrono::milliseconds(limit);
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (!(w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))) return false;
        if (ms_left(deadline) == 0) return false;
        pollfd out{fd.get(), POLLOUT, 0};
        bool stopped = false;
        if (poll_interrupted(&out, 1, deadline, interrupt, stopped) < 0 && (stopped || errno != EINTR)) return false;
    }
    return true;
}

}  // namespace

bool valid_queue_name(std::string_view name)
{
    if (name.empty() || name.size() > 127 || name.front() == '-') return false;
    const size_t slash = name.find('/');
    if (slash == 0 || slash + 1 == name.size()) return false;
    if (slash != std::string_view::npos && name.find('/', slash + 1) != std::string_view::npos)
        return false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F || c == '#') return false;
    }
    return true;
}

std::optional<std::string> default_queue_from_lpstat(std::string_view output)
{
    constexpr std::string_view marker = "system default destination: ";
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string_view::npos) end = output.size();
        std::string_view line = output.substr(start, end - start);
        start = end + 1;
        if (line.rfind(marker, 0) != 0) continue;
        line.remove_prefix(marker.size());
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
        if (valid_queue_name(line)) return std::string(line);
        return std::nullopt;
    }
    return std::nullopt;
}

bool queue_ready_from_lpstat(std::string_view output, std::string_view queue)
{
    const std::string printer_line = "printer " + std::string(queue) + " ";
    const std::string accept_line = std::string(queue) + " ";
    bool enabled = false;
    bool accepting = false;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string_view::npos) end = output.size();
        const std::string_view line = output.substr(start, end - start);
        start = end + 1;
        if (starts_with_nocase(line, printer_line)) {
            const std::string_view state = line.substr(printer_line.size());
            enabled = state.rfind("disabled", 0) != 0;
        } else if (starts_with_nocase(line, accept_line)) {
            accepting = line.substr(accept_line.size()).rfind("accepting requests", 0) == 0;
        }
    }
    return enabled && accepting;
}

bool printer_ready(const std::string& destination_text, const print_interrupt& interrupt)
{
    const std::optional<destination> dest = resolve_destination(destination_text, interrupt);
    if (!dest) return false;
    if (dest->is_queue) return queue_ready(dest->name, interrupt);
    fd_owner fd(open_for_appending(dest->name));
    return fd.get() >= 0;
}

bool print_job(std::string_view bytes, const std::string& destination_text, const print_interrupt& interrupt)
{
    const sigpipe_ignored guard;
    const std::optional<destination> dest = resolve_destination(destination_text, interrupt);
    if (!dest) return false;
    if (!dest->is_queue) return append_job(dest->name, bytes, interrupt);
    return run({"lp", "-d", dest->name}, bytes, limit_ms(job_timeout_ms), interrupt).has_value();
}

}  // namespace host
