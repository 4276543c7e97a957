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

// Sends a print job either to a CUPS queue, by running lp, or to a file or device, by appending to
// it, and tells whether such a destination is ready. Both ways in first turn the destination text
// into a queue or a path, asking lpstat for the default queue when none is named. The spooler's
// tools run as child processes with pipes on their standard streams, and their replies are read as
// text, which is why they run in the C locale. Every wait has a deadline and also watches the
// caller's interrupt descriptor, so that a job can be given up. Failures come back as a place and
// a reason, not as exceptions.
extern char** environ;

namespace host {

namespace {

// Compared with case, at the very start of the destination: "lp:office" is the queue office, "lp:"
// alone the default queue, while "LP:office" is a file's path.
constexpr std::string_view queue_prefix = "lp:";
// lpstat answers at once from a local scheduler; a remote one may take a while.
constexpr int query_timeout_ms = 15000;
// lp spools the whole job before it returns.
constexpr int job_timeout_ms = 60000;
// A file or device that takes no byte for this long is a printer that is
// not ready (out of paper, a FIFO whose reader stopped).
constexpr int file_timeout_ms = 10000;
// A soft limit, looked at before each chunk is added: the kept reply can pass it by up to 4095
// bytes. What comes later is read and dropped, so that the tool never blocks on a full pipe.
constexpr size_t max_reply = 1 << 16;

// The reasons a printer is not ready or a job did not go, for the box.
constexpr std::string_view default_queue_place = "the default queue";
constexpr const char* no_default_text = "lpstat -d names none";
// The 10 s is written out by hand and has to follow file_timeout_ms when that changes.
constexpr const char* stalled_text = "took no byte for 10 s";
constexpr const char* given_up_text = "the job was given up";
// CUPS's text filter reads the charset from the job's format.
constexpr const char* utf8_text_format = "document-format=text/plain;charset=utf-8";

using clock = std::chrono::steady_clock;

// Owns one descriptor and closes it once, so that every early return here leaves none open. A
// negative number means none, so a failed open's minus errno can be held as it is.
class fd_owner {
public:
    explicit fd_owner(int fd = -1) : fd_(fd) {}
    fd_owner(const fd_owner&) = delete;
    fd_owner& operator=(const fd_owner&) = delete;
    ~fd_owner() { reset(); }
    int get() const { return fd_; }
    // The old descriptor is closed before the new one is taken, so the number already held must
    // not be passed in.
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
    // The action is the whole process's, not one thread's, so it holds for other threads too while
    // the object lives. The one found is kept and put back at the end, whatever it was.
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

// Never negative, since poll would take that as a wait without end. Parts of a millisecond are cut
// off: 0.9 ms left gives 0, which the callers take as time up.
int ms_left(clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// RZ35X_PRINTER_TIMEOUT_MS, for the tests, stands for every limit above.
int limit_ms(int normal)
{
    // Only a whole number from 1 to 600000 counts: "250" gives 250 ms, while "10s", "0" or an
    // empty value leave the normal limit.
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
    // The interrupt's descriptor goes last in a copy, so that the caller's array needs no room for
    // it and keeps its positions. Without an interrupt (fd below 0) the extra entry is not counted
    // in the poll.
    std::vector<pollfd> all(fds, fds + n);
    all.push_back({interrupt.fd, POLLIN, 0});
    const nfds_t count = interrupt.fd >= 0 ? n + 1 : n;
    const int ready = ::poll(all.data(), count, ms_left(deadline));
    // on_wake decides: true gives the job up, false means the wake was for something else and the
    // wait ends as if nothing had happened.
    if (count > n && (all[n].revents & POLLIN) && interrupt.on_wake && interrupt.on_wake()) {
        stopped = true;
        return -1;
    }
    for (nfds_t i = 0; i < n; ++i) fds[i].revents = all[i].revents;
    if (ready <= 0) return ready;
    // poll's own count may include the interrupt, so the caller's entries are counted again. A
    // wake that does not stop the job therefore gives 0 before the deadline, and callers must look
    // at the clock themselves rather than take 0 as time up.
    int own = 0;
    for (nfds_t i = 0; i < n; ++i) own += fds[i].revents ? 1 : 0;
    return own;
}

// Adds the flag to those already set. The two ends of a pipe have flags of their own, so the
// child's ends go on blocking as its program expects.
void set_nonblocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Our environment with the messages of the spooler's tools in the C locale,
// so that their replies can be read.
std::vector<std::string> child_environment()
{
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e)
        if (std::strncmp(*e, "LC_ALL=", 7) != 0) env.emplace_back(*e);
    // LC_ALL outranks LANG and the other LC_ variables, so those can stay. The old LC_ALL is left
    // out above, as with two entries the child might find the wrong one.
    env.emplace_back("LC_ALL=C");
    return env;
}

// Waits for the child within the deadline; kills it when the time is up or
// the interrupt gives the job up.
bool reap(pid_t pid, clock::time_point deadline, const print_interrupt& interrupt)
{
    int status = 0;
    // stopped is looked at only after one more waitpid, so a child that ended just as the
    // interrupt came is still judged by its exit status. A deadline already past still gets that
    // one look before the kill.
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
    // Waits for the killed child, so that no zombie is left. The answer is false even if it ended
    // well just before the signal.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return false;
}

// The lines are views into text, which must outlive them. Empty lines are kept, a last line needs
// no line feed, and one at the end adds no empty line: "a\n\nb" and "a\n\nb\n" both give a, an
// empty line and b.
std::vector<std::string_view> lines_of(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == '\t' || text.front() == ' ')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// How a spooler's tool ran, and what it said on its standard output and
// error together (never on the editor's screen).
struct run_result {
    // not_run is the starting value, so each early return of run, before there is a child, reports
    // it without setting anything.
    enum class end : uint8_t { exited_well, failed, not_run, timed_out } how = end::not_run;
    std::string output;
    bool ok() const { return how == end::exited_well; }
};

// Runs the program (looked up on PATH, no shell) with input on its standard
// input, within the time.
run_result run(const std::vector<std::string>& argv, std::string_view input, int timeout_ms,
               const print_interrupt& interrupt)
{
    run_result result;
    const clock::time_point deadline = clock::now() + std::chrono::milliseconds(timeout_ms);
    int in_pipe[2];
    int out_pipe[2];
    // Close-on-exec keeps the pipe ends out of the child, but for the copies that the dup2 actions
    // make, which do not inherit the flag. A spare copy of the write end in the child would keep
    // its input from ever ending.
    if (::pipe2(in_pipe, O_CLOEXEC) != 0) return result;
    fd_owner in_read(in_pipe[0]), in_write(in_pipe[1]);
    if (::pipe2(out_pipe, O_CLOEXEC) != 0) return result;
    fd_owner out_read(out_pipe[0]), out_write(out_pipe[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in_read.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out_write.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out_write.get(), STDERR_FILENO);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 34)
    // The serial port and the terminal stay with the editor.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A blocked or ignored signal stays so across exec. The child therefore starts with nothing
    // blocked and SIGPIPE at its default, although print_job ignores SIGPIPE while it runs this.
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
    // envp points into these strings, so env must stay as it is until the spawn has returned.
    std::vector<std::string> env = child_environment();
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, args[0], &actions, &attr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (spawned != 0) return result;
    // The child has its own copies now. While ours of out_write stayed open, reading would never
    // reach the end; while ours of in_read did, a write to a child that has gone would not fail.
    in_read.reset();
    out_write.reset();
    // Both directions go on in one loop and neither may block: a tool stuck writing its messages
    // while we were stuck writing its input would wait for us for ever.
    set_nonblocking(in_write.get());
    set_nonblocking(out_read.get());

    std::string& output = result.output;
    size_t sent = 0;
    // With nothing to send, the tool sees the end of its input at once.
    if (input.empty()) in_write.reset();
    bool timed_out = false;
    // Runs until both pipes are done. The output ends only when every holder of its write end has
    // closed it, so the tool's exit is not looked for until then.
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
        // Any other poll error ends the exchange, not the child: the pipes are closed below and it
        // has the rest of the time to finish.
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        for (nfds_t i = 0; i < n; ++i) {
            if (!fds[i].revents) continue;
            if (fds[i].fd == in_write.get()) {
                const ssize_t w = ::write(in_write.get(), input.data() + sent, input.size() - sent);
                if (w > 0) sent += static_cast<size_t>(w);
                // Closing after the last byte is what tells the tool that the job is complete. An
                // error such as EPIPE closes too, with sent short of the size, which makes the run
                // a failure below.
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
    // After a timeout or a stop the deadline is now, so a child still running is killed at once.
    // Otherwise it has what is left of the same time, not a new limit.
    const bool exited_well = reap(pid, timed_out ? clock::now() : deadline, interrupt);
    if (timed_out)
        result.how = run_result::end::timed_out;
    else
        result.how = exited_well && sent == input.size() ? run_result::end::exited_well : run_result::end::failed;
    return result;
}

// The first line a tool wrote, without its "name: " in front nor a full stop.
std::string first_line(std::string_view output, std::string_view tool)
{
    // Traced for lp: "lp: No such queue.\n" is cut at the line feed, loses "lp: " and then the
    // full stop, and gives "No such queue".
    std::string_view line = trimmed(output.substr(0, output.find('\n')));
    const std::string prefix = std::string(tool) + ": ";
    if (line.rfind(prefix, 0) == 0) line.remove_prefix(prefix.size());
    if (!line.empty() && line.back() == '.') line.remove_suffix(1);
    return std::string(line);
}

// Why a tool's run is no answer.
std::string run_failure(const run_result& r, std::string_view tool)
{
    switch (r.how) {
    case run_result::end::not_run: return std::string(tool) + " cannot be run: install cups-client";
    case run_result::end::timed_out: return std::string(tool) + " gave no answer in time";
    default: break;
    }
    // Only a failed run comes this far, as callers ask ok() first. The tool's own words are
    // preferred, and a silent one gives "lp failed".
    const std::string said = first_line(r.output, tool);
    return said.empty() ? std::string(tool) + " failed" : said;
}

print_result failure(std::string place, std::string reason) { return {false, std::move(place), std::move(reason)}; }

// Folds only A to Z, whatever the locale. A queue asked for as Office thus matches lpstat's lines
// about office.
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
    std::string place() const { return is_queue ? std::string(queue_prefix) + name : name; }
};

// The destination, or why there is none (the result's place and reason).
std::optional<destination> resolve_destination(const std::string& dest, const print_interrupt& interrupt,
                                               print_result& why_not)
{
    if (!dest.empty() && dest.rfind(queue_prefix, 0) != 0) return destination{false, dest};
    std::string queue = dest.empty() ? std::string() : dest.substr(queue_prefix.size());
    if (queue.empty()) {
        const run_result reply = run({"lpstat", "-d"}, {}, limit_ms(query_timeout_ms), interrupt);
        // Output of a run that failed is not searched, since its text may be an error message. The
        // reason below tells the two cases apart: a good run that names no default, and a run that
        // failed.
        const std::optional<std::string> def = reply.ok() ? default_queue_from_lpstat(reply.output) : std::nullopt;
        if (!def) {
            why_not = failure(std::string(default_queue_place), reply.ok() ? no_default_text : run_failure(reply, "lpstat"));
            return std::nullopt;
        }
        queue = *def;
    }
    // The name becomes an argument of lpstat and lp, so it is checked before either gets it. A
    // default queue has passed the same check already; this one is for names from the caller.
    if (!valid_queue_name(queue)) {
        why_not = failure(dest, "not a queue name that lp takes");
        return std::nullopt;
    }
    return destination{true, queue};
}

print_result queue_ready(const destination& dest, const print_interrupt& interrupt)
{
    // Only the part before a slash is asked about: for "office/draft" lpstat gets office.
    // print_job still gives lp the whole name.
    const std::string printer = dest.name.substr(0, dest.name.find('/'));
    const run_result reply = run({"lpstat", "-p", printer, "-a", printer}, {}, limit_ms(query_timeout_ms), interrupt);
    if (!reply.ok()) return failure(dest.place(), run_failure(reply, "lpstat"));
    if (queue_ready_from_lpstat(reply.output, printer)) return {true, dest.place(), {}};
    return failure(dest.place(), queue_state_from_lpstat(reply.output, printer));
}

print_result append_job(const destination& dest, std::string_view bytes, const print_interrupt& interrupt)
{
    const std::string& path = dest.name;
    fd_owner fd(open_for_appending(path));
    if (fd.get() < 0) return failure(path, append_open_error_text(-fd.get()));
    const int limit = limit_ms(file_timeout_ms);
    // The limit is on silence, not on the whole job: each write that takes a byte starts it again,
    // so a slow printer may take as long as it needs.
    clock::time_point deadline = clock::now() + std::chrono::milliseconds(limit);
    size_t done = 0;
    // The write is tried first and poll is used only when there is no room. What went out before a
    // failure or a stop stays in the file or device. An empty job writes nothing and succeeds once
    // the open has.
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (w > 0) {
            done += static_cast<size_t>(w);
            deadline = clock::now() + std::chrono::milliseconds(limit);
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (!(w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))) return failure(path, std::strerror(errno));
        if (ms_left(deadline) == 0) return failure(path, stalled_text);
        pollfd out{fd.get(), POLLOUT, 0};
        bool stopped = false;
        if (poll_interrupted(&out, 1, deadline, interrupt, stopped) < 0 && (stopped || errno != EINTR))
            return failure(path, stopped ? given_up_text : std::strerror(errno));
    }
    return {true, path, {}};
}

}  // namespace

// One slash is allowed, with something on both sides: "office" and "office/draft" pass, "/draft",
// "office/" and "a/b/c" do not. A leading "-" is refused, as a tool could read it as an option.
bool valid_queue_name(std::string_view name)
{
    if (name.empty() || name.size() > 127 || name.front() == '-') return false;
    const size_t slash = name.find('/');
    // Without a slash, npos + 1 wraps to 0, which cannot equal the size of a name that is not
    // empty, so the test needs no case of its own.
    if (slash == 0 || slash + 1 == name.size()) return false;
    if (slash != std::string_view::npos && name.find('/', slash + 1) != std::string_view::npos)
        return false;
    for (const char c : name) {
        // Where char is signed, the bytes of a UTF-8 name would be negative and fall under the
        // test for blanks and control characters; as unsigned they pass.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F || c == '#') return false;
    }
    return true;
}

std::optional<std::string> default_queue_from_lpstat(std::string_view output)
{
    // The C locale's wording, which child_environment makes sure of. The first line that starts
    // with it decides, even when the name after it is not valid.
    constexpr std::string_view marker = "system default destination: ";
    for (std::string_view line : lines_of(output)) {
        if (line.rfind(marker, 0) != 0) continue;
        line = trimmed(line.substr(marker.size()));
        if (valid_queue_name(line)) return std::string(line);
        return std::nullopt;
    }
    return std::nullopt;
}

bool queue_ready_from_lpstat(std::string_view output, std::string_view queue)
{
    // The space at the end keeps the queue office from matching a line about office2.
    const std::string printer_line = "printer " + std::string(queue) + " ";
    const std::string accept_line = std::string(queue) + " ";
    bool enabled = false;
    bool accepting = false;
    for (const std::string_view line : lines_of(output)) {
        // This longer prefix must be tried first: for a queue named "printer", the line "printer
        // printer is idle" also starts with accept_line.
        if (starts_with_nocase(line, printer_line)) {
            const std::string_view state = line.substr(printer_line.size());
            enabled = state.rfind("disabled", 0) != 0;
        } else if (starts_with_nocase(line, accept_line)) {
            accepting = line.substr(accept_line.size()).rfind("accepting requests", 0) == 0;
        }
    }
    // Both start as false, so a reply that lacks either line is not ready.
    return enabled && accepting;
}

// Traced for office: "printer office disabled since ...", an indented "out of paper", "office not
// accepting requests since ..." and an indented "Rejecting Jobs" give "disabled (out of paper),
// not accepting jobs".
std::string queue_state_from_lpstat(std::string_view output, std::string_view queue)
{
    const std::string printer_line = "printer " + std::string(queue) + " ";
    const std::string accept_line = std::string(queue) + " ";
    std::vector<std::string> states;
    bool reason_may_follow = false;  // lpstat puts a state's reason on an indented line after it
    for (const std::string_view line : lines_of(output)) {
        const bool indented = !line.empty() && (line[0] == '\t' || line[0] == ' ');
        // The flag is set only just after a state was added, so states.back() exists here.
        if (reason_may_follow && indented) {
            const std::string_view why = trimmed(line);
            if (!why.empty() && why != "Rejecting Jobs") states.back().append(" (").append(why).append(")");
        }
        // Cleared on every line, so only the line right after a state can be its reason.
        reason_may_follow = false;
        if (starts_with_nocase(line, printer_line) && line.substr(printer_line.size()).rfind("disabled", 0) == 0) {
            states.emplace_back("disabled");
            reason_may_follow = true;
        } else if (starts_with_nocase(line, accept_line) &&
                   line.substr(accept_line.size()).rfind("not accepting", 0) == 0) {
            states.emplace_back("not accepting jobs");
            reason_may_follow = true;
        }
    }
    if (states.empty()) return "not found by lpstat";
    std::string text = states.front();
    for (size_t i = 1; i < states.size(); ++i) text += ", " + states[i];
    return text;
}

print_result printer_ready(const std::string& destination_text, const print_interrupt& interrupt)
{
    print_result why_not;
    const std::optional<destination> dest = resolve_destination(destination_text, interrupt, why_not);
    if (!dest) return why_not;
    if (dest->is_queue) return queue_ready(*dest, interrupt);
    // Opened and closed again without a byte written, which is why no SIGPIPE guard is needed
    // here. The open makes a file that is missing, and fails for a FIFO that nobody reads.
    fd_owner fd(open_for_appending(dest->name));
    if (fd.get() < 0) return failure(dest->name, append_open_error_text(-fd.get()));
    return {true, dest->name, {}};
}

print_result print_job(const printout& job, const std::string& destination_text, const print_interrupt& interrupt)
{
    // Must live until the last write: both append_job and run may write to a reader that has gone,
    // and then need EPIPE as an error.
    const sigpipe_ignored guard;
    print_result why_not;
    const std::optional<destination> dest = resolve_destination(destination_text, interrupt, why_not);
    if (!dest) return why_not;
    if (!dest->is_queue) return append_job(*dest, job.bytes, interrupt);
    // Each item reaches lp as one argument with no shell between, so blanks and quotes in a title
    // need no escaping. Whether the queue is ready is not asked here; that is printer_ready's
    // part.
    std::vector<std::string> argv = {"lp", "-d", dest->name};
    if (!job.title.empty()) argv.insert(argv.end(), {"-t", std::string(job.title)});
    if (!job.utf8_text.empty()) argv.insert(argv.end(), {"-o", utf8_text_format});
    // The text form, when there is one, goes to a queue in place of the bytes, together with the
    // format option. A file or device gets the bytes in either case.
    const run_result r =
        run(argv, job.utf8_text.empty() ? job.bytes : job.utf8_text, limit_ms(job_timeout_ms), interrupt);
    if (!r.ok()) return failure(dest->place(), run_failure(r, "lp"));
    // Success means that lp read the whole job and exited with 0, not that anything is on paper
    // yet.
    return {true, dest->place(), {}};
}

print_result print_job(std::string_view bytes, const std::string& destination, const print_interrupt& interrupt)
{
    // With no title and no text form, lp gets neither -t nor -o, and the bytes go as they are.
    return print_job(printout{bytes, {}, {}}, destination, interrupt);
}

}  // namespace host
