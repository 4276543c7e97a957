// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The real terminal: raw tty, the writer's bytes out, the decoder's keys in.
#include "terminal/terminal.h"

#include <fcntl.h>
#include <linux/keyboard.h>
#include <linux/tiocl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

#include "terminal/input_decoder.h"
#include "terminal/keycodes.h"
#include "terminal/signals.h"
#include "terminal/term_writer.h"

namespace host {

namespace {

// Alternate screen, no automatic wrap (the writer places every cell),
// bracketed paste.
constexpr const char* enter_screen = "\x1b[?1049h\x1b[?7l\x1b[?2004h";
// Shift+Space and Shift+Enter told apart: xterm's modifyOtherKeys and the
// kitty protocol's disambiguation, both pushed on the alternate screen.
constexpr const char* ask_modified_keys = "\x1b[>4;2m\x1b[>1u";
constexpr const char* undo_modified_keys = "\x1b[<u\x1b[>4;0m";
// Everything back, the terminal's own cursor included.
constexpr const char leave_screen[] = "\x1b[?2004l\x1b[0m\x1b[r\x1b[?7h\x1b[0 q\x1b[?25h\x1b[?1049l";

struct tty_state {
    bool open = false;
    int in = -1;
    int out = -1;
    bool own_fd = false;  // opened /dev/tty ourselves
    // Where the bytes go: a non-blocking descriptor of our own on the same
    // terminal, so that a terminal that stops reading never holds the
    // program in write(), and the shell's descriptor keeps its flags.
    int write_fd = -1;
    int write_fd_flags = -1;  // out's own flags to put back, where it had to be used
    bool linux_console = false;
    termios saved{};
    // The size found on taking the terminal over, and the one it was asked
    // to grow to; the request that gives the first back, made ready for
    // the fatal-signal handler.
    term_size start_size{};
    std::optional<term_size> asked_size;
    char size_back_bytes[32] = {};
    size_t size_back_length = 0;
};

tty_state tty;

// Signals that end the program at once (a fault, abort): the terminal is
// put back from the handler itself, with async-signal-safe calls only.
constexpr int fatal_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction previous_action[NSIG];

// How long the terminal may take to accept the bytes that put it back when
// the program ends: a terminal that stopped reading must not keep it.
constexpr int give_back_ms = 1000;
// How long a terminal asked to grow is given to take its new size.
constexpr int grow_wait_ms = 200;

int64_t monotonic_ms()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Sends everything, waiting for the terminal to take more together with the
// signals. A stop that arrives meanwhile gives the rest up: the program acts
// on it at its next key wait, or a transfer at its next step, never from
// inside a write (one may come from a serial wait or a transfer's progress,
// whose port the stop's way out closes). With a deadline (the way out) only
// that long; false when not all went.
bool write_all(const char* data, size_t size, std::optional<int64_t> deadline_ms = std::nullopt)
{
    const int fd = tty.write_fd;
    const bool may_stop = !deadline_ms;
    bool poll_signals = may_stop && signal_wake_fd() >= 0;
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (!(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))) return false;  // the terminal is gone
        if (deadline_ms && monotonic_ms() >= *deadline_ms) return false;
        if (may_stop && stop_requested()) return false;
        // Other signals are left for the program's flow; once one is seen,
        // the pipe stays readable, so a stop is looked for on a short beat.
        pollfd fds[2] = {{fd, POLLOUT, 0}, {signal_wake_fd(), POLLIN, 0}};
        int timeout = 100;
        if (deadline_ms) timeout = static_cast<int>(std::clamp<int64_t>(*deadline_ms - monotonic_ms(), 0, 100));
        const int ready = poll(fds, poll_signals ? 2 : 1, timeout);
        if (ready > 0 && (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
        if (ready > 0 && poll_signals && (fds[1].revents & POLLIN) && !stop_requested()) poll_signals = false;
    }
    return true;
}

// The descriptor writes go to, set up as tty_state says.
void open_write_fd()
{
    const std::string self = "/proc/self/fd/" + std::to_string(tty.out);
    tty.write_fd = open(self.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (tty.write_fd >= 0) return;
    tty.write_fd = tty.out;
    tty.write_fd_flags = fcntl(tty.out, F_GETFL);
    if (tty.write_fd_flags >= 0) fcntl(tty.out, F_SETFL, tty.write_fd_flags | O_NONBLOCK);
}

void close_write_fd()
{
    if (tty.write_fd < 0) return;
    if (tty.write_fd != tty.out)
        close(tty.write_fd);
    else if (tty.write_fd_flags >= 0)
        fcntl(tty.out, F_SETFL, tty.write_fd_flags);
    tty.write_fd = -1;
    tty.write_fd_flags = -1;
}

std::optional<term_size> read_size()
{
    winsize ws{};
    if (ioctl(tty.out, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return std::nullopt;
    return term_size{ws.ws_col, ws.ws_row};
}

bool still_asked_size()
{
    const std::optional<term_size> now = read_size();
    return now && tty.asked_size && *now == *tty.asked_size;
}

// A terminal too small for the screen is asked to grow (some do, tmux
// does not) and given a moment to, before the request to enlarge it would
// show.
void ask_to_grow()
{
    tty.asked_size.reset();
    tty.size_back_length = 0;
    const std::optional<term_size> start = read_size();
    if (!start) return;
    tty.start_size = *start;
    const std::optional<term_size> target = grow_target(*start);
    if (!target) return;
    const std::string request = resize_request(*target);
    if (!write_all(request.data(), request.size())) return;
    tty.asked_size = target;
    const std::string back = size_back_request(*start, target, *target);
    if (back.size() < sizeof tty.size_back_bytes) {
        std::memcpy(tty.size_back_bytes, back.data(), back.size());
        tty.size_back_length = back.size();
    }
    const int64_t deadline = monotonic_ms() + grow_wait_ms;
    while (!still_asked_size()) {
        const int64_t left = deadline - monotonic_ms();
        if (left <= 0) return;
        poll(nullptr, 0, static_cast<int>(std::min<int64_t>(left, 10)));
    }
}

// The size found at the start asked back, where it was changed on our
// request and nobody has changed it since.
std::string size_back()
{
    const std::optional<term_size> now = read_size();
    return now ? size_back_request(tty.start_size, tty.asked_size, *now) : std::string();
}

// Only a program in the terminal's foreground process group may change its
// settings; from the background tcsetattr would stop it with SIGTTOU.
bool in_foreground() { return tcgetpgrp(tty.in) == getpgrp(); }

void on_fatal_signal(int sig, siginfo_t* info, void*)
{
    if (tty.open) {
        [[maybe_unused]] ssize_t n = 0;
        if (tty.size_back_length > 0 && still_asked_size()) n = write(tty.write_fd, tty.size_back_bytes, tty.size_back_length);
        const char* undo = tty.linux_console ? "" : undo_modified_keys;
        n = write(tty.write_fd, undo, strlen(undo));
        n = write(tty.write_fd, leave_screen, sizeof leave_screen - 1);
        tcsetattr(tty.in, TCSANOW, &tty.saved);
        if (tty.write_fd == tty.out && tty.write_fd_flags >= 0) fcntl(tty.out, F_SETFL, tty.write_fd_flags);
        tty.open = false;
    }
    sigaction(sig, &previous_action[sig], nullptr);
    // A fault raised by the processor happens again on return, now reaching
    // the previous handler with its real address; anything else is raised anew.
    const bool fault = sig != SIGABRT && info && info->si_code > 0;
    if (!fault) raise(sig);
}

void install_fatal_handlers()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction sa = {};
    sa.sa_sigaction = on_fatal_signal;
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    for (int sig : fatal_signals) sigaction(sig, &sa, &previous_action[sig]);
}

bool shift_on_linux_console(int fd)
{
    char state = TIOCL_GETSHIFTSTATE;
    if (ioctl(fd, TIOCLINUX, &state) != 0) return false;
    const int shift_bits = (1 << KG_SHIFT) | (1 << KG_SHIFTL) | (1 << KG_SHIFTR);
    return (static_cast<unsigned char>(state) & shift_bits) != 0;
}

bool is_linux_console(int fd)
{
    char state = TIOCL_GETSHIFTSTATE;
    return ioctl(fd, TIOCLINUX, &state) == 0;
}

// Raw: every byte as it comes, no echo, no signals from Ctrl-C, Ctrl-Z or
// Ctrl-\ (they are keys), no output processing. VMIN 0 keeps reads from
// blocking; poll() does the waiting.
bool take_over(std::string& error)
{
    termios raw = tty.saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(tty.in, TCSADRAIN, &raw) != 0) {
        error = std::string("cannot set up the terminal: ") + std::strerror(errno);
        return false;
    }
    tty.linux_console = is_linux_console(tty.in);
    tty.open = true;
    std::string setup = enter_screen;
    // The Linux console knows neither request, and may take them for others.
    if (!tty.linux_console) setup += ask_modified_keys;
    write_all(setup.data(), setup.size());
    // Nor can the Linux console be resized by a request.
    if (!tty.linux_console) ask_to_grow();
    return true;
}

// As far as the terminal takes it within give_back_ms; the settings come
// back in any case, at once when the output is stuck. SIGTTOU is held off
// meanwhile: a program sent to the background (SIGSTOP, bg) and then told
// to stop must not be stopped again on its way out.
void give_back()
{
    tty.open = false;
    sigset_t ttou, saved_mask;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &saved_mask);
    std::string restore = size_back();
    if (!tty.linux_console) restore += undo_modified_keys;
    restore += leave_screen;
    const bool sent = write_all(restore.data(), restore.size(), monotonic_ms() + give_back_ms);
    tcsetattr(tty.in, sent ? TCSADRAIN : TCSANOW, &tty.saved);
    sigprocmask(SIG_SETMASK, &saved_mask, nullptr);
}

bool suspended = false;

// Ctrl-L, as terminal programs have it: the whole screen sent again.
bool is_repaint_key(const key_event& k) { return !k.pasted && k.code == bios_code_for_char(0x0C); }
bool is_leave_key(const key_event& k) { return !k.pasted && k.code == bios_code_for_char(0x03); }

// Ends the program as the signal would: the hang-up save, the terminal
// put back, exit with 128 + the signal.
void stop_now(int signal_number)
{
    request_stop(signal_number);
    handle_pending_signals();
}

class terminal_backend : public backend {
public:
    explicit terminal_backend(const con::console& shown) : shown_(shown) {}

    std::optional<key_event> poll_key() override
    {
        handle_pending_signals();
        if (suspended) return std::nullopt;  // the terminal is the foreground job's
        read_available();
        const int64_t now = now_ms();
        std::optional<key_event> k;
        while ((k = decoder_.next(now))) {
            if (is_repaint_key(*k))
                state_ = term_state{};  // nothing known of the terminal: the next flush sends all
            else if (!too_small_)
                break;
            else if (is_leave_key(*k))
                stop_now(SIGINT);  // the way out the request names; every other key is dropped
        }
        if (k && tty.linux_console && !k->pasted) k->shift = k->shift || shift_on_linux_console(tty.in);
        return k;
    }

    void wait(int timeout_ms) override
    {
        if (suspended) {
            wait_in_background(timeout_ms);
            return;
        }
        flush();
        const int64_t now = now_ms();
        const std::optional<int> pending = decoder_.pending_ms(now);
        if (pending == 0 && !too_small_) return;
        int t = timeout_ms;
        if (pending > 0 && (t < 0 || *pending < t)) t = *pending;
        pollfd fds[2] = {{tty.in, POLLIN, 0}, {signal_wake_fd(), POLLIN, 0}};
        const int n = poll(fds, 2, t);
        if (n > 0 && (fds[0].revents & POLLIN)) {
            if (read_available() == 0 && !(fds[1].revents & POLLIN)) request_stop(SIGHUP);
        } else if (n > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
            request_stop(SIGHUP);  // the terminal went away without a signal
        }
        handle_pending_signals();
    }

    int64_t now_ms() override { return monotonic_ms(); }

    void flush() override
    {
        if (!tty.open) return;
        if (take_resize() || !size_known_) measure();
        const std::string bytes = too_small_ ? small_terminal_notice(state_, columns_, lines_)
                                             : frame_update(state_, current_frame(shown_), first_line_);
        write_all(bytes.data(), bytes.size());
    }

private:
    // Continued but not in the foreground: only signals are waited for, and
    // the terminal is taken back once the shell brings the program forward.
    void wait_in_background(int timeout_ms)
    {
        constexpr int beat_ms = 500;
        pollfd f{signal_wake_fd(), POLLIN, 0};
        poll(&f, 1, timeout_ms < 0 || timeout_ms > beat_ms ? beat_ms : timeout_ms);
        handle_pending_signals();
        if (resume_terminal()) size_known_ = false;
    }

    // Bytes waiting on the tty into the decoder; how many there were.
    size_t read_available()
    {
        size_t total = 0;
        char buf[4096];
        for (;;) {
            const ssize_t n = read(tty.in, buf, sizeof buf);
            if (n > 0) {
                total += static_cast<size_t>(n);
                decoder_.feed(std::string_view(buf, static_cast<size_t>(n)), now_ms());
                if (static_cast<size_t>(n) < sizeof buf) break;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                break;
            }
        }
        return total;
    }

    void measure()
    {
        const term_size size = read_size().value_or(term_size{con::screen_width, con::screen_height});
        columns_ = size.columns;
        lines_ = size.lines;
        size_known_ = true;
        too_small_ = too_small(size);
        first_line_ = first_shown_line(size);
        state_ = term_state{};  // the terminal may have moved or cut anything: repaint
    }

    const con::console& shown_;
    input_decoder decoder_;
    term_state state_;
    bool size_known_ = false;
    bool too_small_ = false;
    int first_line_ = 1;
    int columns_ = con::screen_width;
    int lines_ = con::screen_height;
};

}  // namespace

std::unique_ptr<backend> open_terminal(const con::console& shown, std::string& error)
{
    if (tty.open) {
        error = "the terminal is already in use";
        return nullptr;
    }
    tty = tty_state{};
    if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
        tty.in = STDIN_FILENO;
        tty.out = STDOUT_FILENO;
    } else {
        const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            error = "standard input and output are not a terminal";
            return nullptr;
        }
        tty.in = tty.out = fd;
        tty.own_fd = true;
    }
    if (tcgetattr(tty.in, &tty.saved) != 0) {
        error = std::string("cannot read the terminal settings: ") + std::strerror(errno);
        if (tty.own_fd) close(tty.in);
        return nullptr;
    }

    install_signal_handlers();
    install_fatal_handlers();
    static bool exit_hook = false;
    if (!exit_hook) {
        exit_hook = true;
        std::atexit(close_terminal);
    }

    open_write_fd();
    if (!take_over(error)) {
        close_write_fd();
        if (tty.own_fd) close(tty.in);
        return nullptr;
    }
    return std::make_unique<terminal_backend>(shown);
}

void close_terminal()
{
    const bool taken = tty.open || suspended;
    if (tty.open) give_back();
    if (taken) close_write_fd();
    if (taken && tty.own_fd) {
        close(tty.in);
        tty.own_fd = false;
    }
    suspended = false;
}

void suspend_terminal()
{
    if (!tty.open) return;
    give_back();
    suspended = true;
}

bool resume_terminal()
{
    if (!suspended || !in_foreground()) return false;
    std::string error;
    suspended = !take_over(error);
    return !suspended;
}

}  // namespace host
