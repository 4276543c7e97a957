// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The real terminal code on a pseudo-terminal that stops reading: a stop
// that comes while a write waits for it ends the write, not the program.
// Writes come from inside a serial wait and a transfer's progress marks;
// the stop's way out (the hang-up handler) closes the port they are on.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/pseudo_terminal.h"
#include "terminal/backend.h"
#include "terminal/terminal.h"

namespace {

void tell(int fd, char what)
{
    if (write(fd, &what, 1) != 1) _exit(4);
}

// In a child with the pseudo-terminal as its controlling terminal: takes it
// over and says 'r'; told to go on (the terminal no longer read), fills the
// terminal's output, a stop arrives and the screen is sent; 'f' when that
// returned, 'h' when the stop's handler ran. Then it reads keys, as the
// program does next.
[[noreturn]] void run_child(const std::string& slave_name, int report, int go)
{
    con::console shown;
    auto terminal = test::take_over_terminal(slave_name, shown);
    host::on_hangup([report] { tell(report, 'h'); });
    tell(report, 'r');
    char g = 0;
    if (read(go, &g, 1) != 1) _exit(5);

    // The terminal's own descriptor of the program is another open of it.
    // The kernel moves bytes on a moment after a write, so it is filled
    // until it takes nothing more a while later.
    fcntl(STDOUT_FILENO, F_SETFL, fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);
    const std::string fill(4096, 'x');
    for (int took = 1; took > 0; usleep(50000)) {
        took = 0;
        while (write(STDOUT_FILENO, fill.data(), fill.size()) > 0) ++took;
    }
    // A screen whose every cell changes colour: far more than a moment frees.
    for (int y = 1; y <= con::screen_height; ++y)
        for (int x = 1; x <= con::screen_width; ++x) {
            const con::cell c{static_cast<uint8_t>('A' + x % 26), static_cast<uint8_t>(x + y)};
            shown.put_cells(x, y, &c, 1);
        }
    raise(SIGTERM);
    terminal->flush();
    tell(report, 'f');
    for (;;) {
        terminal->poll_key();
        terminal->wait(100);
    }
}

TEST(TerminalStop, AStopWhileAWriteWaitsIsLeftToTheNextKeyWait)
{
    const auto [master, slave_name] = test::open_pseudo_terminal();
    ASSERT_GE(master, 0);
    int report[2], go[2];
    ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(go, O_CLOEXEC), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) run_child(slave_name, report[1], go[0]);
    close(report[1]);
    close(go[0]);

    // The terminal is read until the child has it, and again once the
    // write has returned (so that putting it back need not wait).
    std::string said;
    bool reading = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd fds[2] = {{report[0], POLLIN, 0}, {master, POLLIN, 0}};
        if (poll(fds, reading ? 2 : 1, 100) <= 0) continue;
        if (fds[1].revents & POLLIN) {
            char buf[4096];
            if (read(master, buf, sizeof buf) <= 0) reading = false;
        }
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char c = 0;
            if (read(report[0], &c, 1) != 1) break;  // the child has gone
            said += c;
            reading = c != 'r';
            if (c == 'r' && write(go[1], "g", 1) != 1) break;
        }
    }
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        usleep(10000);
    if (ended != child) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        ADD_FAILURE() << "the child did not end; it said \"" << said << "\"";
    }
    close(report[0]);
    close(go[1]);
    close(master);
    EXPECT_EQ(said, "rfh") << "r: terminal taken, f: the write returned, h: the stop's handler ran";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << "status " << status;
}

}  // namespace
