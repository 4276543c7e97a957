// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The real terminal code on a pseudo-terminal: the bytes it sends to a
// terminal that is too small, one that grows when asked and one that does
// not.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/pseudo_terminal.h"
#include "terminal/terminal.h"

namespace {

struct size {
    unsigned short columns, lines;
};

void set_size(int fd, size s)
{
    winsize ws{};
    ws.ws_col = s.columns;
    ws.ws_row = s.lines;
    ioctl(fd, TIOCSWINSZ, &ws);
}

// In a child with the pseudo-terminal as its controlling terminal: takes
// it over, tells the parent, and once the parent says so sends one frame
// and gives the terminal back.
[[noreturn]] void run_child(const std::string& slave_name, int ready_fd, int go_fd)
{
    const con::console shown;
    auto terminal = test::take_over_terminal(slave_name, shown);
    const char r = 'r';
    if (write(ready_fd, &r, 1) != 1) _exit(4);
    char g = 0;
    if (read(go_fd, &g, 1) != 1) _exit(5);
    terminal->flush();
    host::close_terminal();
    _exit(0);
}

struct session {
    std::string bytes;  // all the terminal got
    std::string fault;  // what went wrong in the run itself
};

// What the terminal code sent to a terminal of the start size, which takes
// answer (when given) as its new size once it is asked to grow.
session bytes_sent(size start, std::optional<size> answer)
{
    const auto [master, slave_name] = test::open_pseudo_terminal();
    if (master < 0) return {"", "no pseudo-terminal"};
    set_size(master, start);
    int ready[2], go[2];
    if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(go, O_CLOEXEC) != 0) return {"", "no pipe"};
    const pid_t child = fork();
    if (child == 0) run_child(slave_name, ready[1], go[0]);
    close(ready[1]);
    close(go[0]);

    std::string out, fault;
    bool answered = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            fault = "the child did not end";
            break;
        }
        pollfd fds[2] = {{master, POLLIN, 0}, {ready[0], POLLIN, 0}};
        if (poll(fds, 2, 100) <= 0) continue;
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char buf[4096];
            const ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) break;  // the child has gone: the terminal is closed
            out.append(buf, static_cast<size_t>(n));
            if (answer && !answered && out.find("\x1b[8;") != std::string::npos) {
                set_size(master, *answer);
                answered = true;
            }
            continue;  // what the terminal got first, then the child's word
        }
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char r = 0;
            if (read(ready[0], &r, 1) == 1) {
                const char g = 'g';
                if (write(go[1], &g, 1) != 1) break;
            }
            close(ready[0]);
            ready[0] = -1;
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (fault.empty() && (!WIFEXITED(status) || WEXITSTATUS(status) != 0))
        fault = "child status " + std::to_string(status);
    if (ready[0] >= 0) close(ready[0]);
    close(go[1]);
    close(master);
    return {out, fault};
}

int count_of(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(TerminalSize, GrowsWhenItCanAndGivesTheSizeBack)
{
    struct row {
        const char* name;
        size start;
        std::optional<size> answer;
        std::string request;     // the grow request, or "" for none
        std::string given_back;  // the size asked back at the end, or ""
        bool notice;             // the request to enlarge it shows
    };
    const std::vector<row> rows = {
        {"80 x 24 shows the screen as it is", {80, 24}, std::nullopt, "", "", false},
        {"80 x 23 that grows", {80, 23}, size{80, 25}, "\x1b[8;25;80t", "\x1b[8;23;80t", false},
        {"79 x 24 that ignores it", {79, 24}, std::nullopt, "\x1b[8;25;80t", "", true},
        {"grown, then set by the user", {100, 20}, size{120, 40}, "\x1b[8;25;100t", "", false},
        {"large enough", {80, 25}, std::nullopt, "", "", false},
        {"larger", {132, 43}, std::nullopt, "", "", false},
    };
    for (const row& r : rows) {
        const auto [out, fault] = bytes_sent(r.start, r.answer);
        EXPECT_EQ(fault, "") << r.name;
        const int resizes = count_of(out, "\x1b[8;");
        EXPECT_EQ(resizes, (r.request.empty() ? 0 : 1) + (r.given_back.empty() ? 0 : 1)) << r.name;
        const size_t screen = out.find("\x1b[?1049h");
        const size_t asked = r.request.empty() ? std::string::npos : out.find(r.request);
        if (!r.request.empty()) {
            EXPECT_NE(asked, std::string::npos) << r.name;
            EXPECT_GT(asked, screen) << r.name << ": asked on the alternate screen";
        }
        if (!r.given_back.empty()) {
            const size_t back = out.rfind(r.given_back);
            EXPECT_NE(back, std::string::npos) << r.name;
            EXPECT_GT(back, asked) << r.name;
            EXPECT_LT(back, out.rfind("\x1b[?1049l")) << r.name << ": given back before the screen is left";
        }
        EXPECT_EQ(out.find("Please enlarge") != std::string::npos, r.notice) << r.name;
    }
}

}  // namespace
