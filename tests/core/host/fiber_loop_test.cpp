// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "host/fiber_loop.h"
#include "host/serial.h"

namespace {

using clock_type = std::chrono::steady_clock;

struct pipe_pair {
    int in = -1, out = -1;
    pipe_pair()
    {
        int fds[2];
        if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
            in = fds[0];
            out = fds[1];
        }
    }
    ~pipe_pair()
    {
        close_out();
        if (in >= 0) close(in);
    }
    void close_out()
    {
        if (out >= 0) close(out);
        out = -1;
    }
};

struct pty {
    int master = -1;
    std::string slave;
    pty()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) slave = ptsname(master);
    }
    ~pty()
    {
        if (master >= 0) close(master);
    }
};

// Radios on pseudo-terminals, each answering every byte with the next: the
// jobs of two loops talk to all of them at once through serial devices, and
// each gets its own radio's bytes, in order, none lost.
TEST(FiberLoop, ManyJobsOnSerialDevicesEachGetTheirOwnBytes)
{
    constexpr int radios = 24, bytes = 40;
    std::vector<pty> ptys(radios);
    for (const pty& p : ptys) ASSERT_FALSE(p.slave.empty());
    std::vector<host::serial_device> devices(radios);
    for (int i = 0; i < radios; ++i) {
        ASSERT_EQ(devices[i].open(ptys[i].slave), 0);
        ASSERT_EQ(devices[i].configure(9600), 0);
    }
    std::atomic<bool> done{false};
    // One thread plays every radio: a byte b from radio i comes back as b + i + 1.
    std::thread radio([&] {
        std::vector<pollfd> fds;
        for (const pty& p : ptys) fds.push_back({p.master, POLLIN, 0});
        while (!done) {
            if (poll(fds.data(), fds.size(), 50) <= 0) continue;
            for (int i = 0; i < radios; ++i) {
                if (!(fds[i].revents & POLLIN)) continue;
                unsigned char got[64];
                const ssize_t n = read(ptys[i].master, got, sizeof got);
                for (ssize_t k = 0; k < n; ++k) {
                    const unsigned char answer = static_cast<unsigned char>(got[k] + i + 1);
                    (void)!write(ptys[i].master, &answer, 1);
                }
            }
        }
    });
    std::vector<int> wrong(radios, -1);
    std::vector<host::fiber_loop> loops(2);
    for (int i = 0; i < radios; ++i) {
        loops[i % 2].add([&, i](host::fd_waiter& waiter) {
            host::serial_device& d = devices[i];
            d.set_waiter(&waiter);
            wrong[i] = 0;
            for (int k = 0; k < bytes; ++k) {
                if (!d.send_byte(static_cast<uint8_t>(k))) ++wrong[i];
                const host::received r = d.receive_byte(5000);
                if (r.state != host::receive_state::byte || r.byte != static_cast<uint8_t>(k + i + 1)) ++wrong[i];
            }
            d.set_waiter(nullptr);
        });
    }
    std::thread other([&] { loops[1].run(); });
    loops[0].run();
    other.join();
    done = true;
    radio.join();
    for (int i = 0; i < radios; ++i) EXPECT_EQ(wrong[i], 0) << "radio " << i;
}

// A job whose waits time out holds up nobody: it waits out time-out after
// time-out while the others go on byte after byte and end, and each wait
// tells what came.
TEST(FiberLoop, ATimeOutStallsNoOtherJobAndWaitsSayWhatCame)
{
    pipe_pair silent, busy, hung;
    ASSERT_GE(silent.in, 0);
    ASSERT_GE(busy.in, 0);
    ASSERT_GE(hung.in, 0);
    std::vector<std::string> order;
    int hung_result = -1, file_result = -1;
    int time_outs = 0, silent_woken = 0;
    clock_type::duration shortest_wait = clock_type::duration::max();
    host::fiber_loop loop;
    loop.add([&](host::fd_waiter& w) {
        // Until the three others have ended; a loop whose waits block them never gets there.
        const auto give_up = clock_type::now() + std::chrono::seconds(10);
        while (order.size() < 3 && clock_type::now() < give_up) {
            const auto start = clock_type::now();
            const int result = w.wait(silent.in, POLLIN, 20);
            shortest_wait = std::min(shortest_wait, clock_type::now() - start);
            if (result == 0) ++time_outs;
            else ++silent_woken;
        }
        order.push_back("silent");
    });
    std::atomic<int> fed{0};
    std::thread feeder([&] {
        for (int k = 0; k < 20; ++k) {
            while (fed.load() != k) std::this_thread::yield();
            (void)!write(busy.out, "x", 1);
        }
    });
    int busy_got = 0;
    loop.add([&](host::fd_waiter& w) {
        for (int k = 0; k < 20; ++k) {
            fed = k;
            if (w.wait(busy.in, POLLIN, 5000) & POLLIN) {
                char c;
                busy_got += read(busy.in, &c, 1) == 1;
            }
        }
        order.push_back("busy");
    });
    loop.add([&](host::fd_waiter& w) {
        hung.close_out();
        hung_result = w.wait(hung.in, POLLIN, 5000);
        order.push_back("hung");
    });
    // A job that ends at once, never waiting.
    loop.add([&](host::fd_waiter&) { order.push_back("early"); });
    char path[] = "/tmp/fiber-loop-XXXXXX";
    const int file = mkstemp(path);
    ASSERT_GE(file, 0);
    unlink(path);
    int closed_result = 0, closed_errno = 0;
    loop.add([&](host::fd_waiter& w) {
        // epoll takes no plain file: it is ready, as poll() says.
        file_result = w.wait(file, POLLOUT, 5000);
        // A descriptor that is not open fails the wait at once.
        const int gone = dup(file);
        close(gone);
        closed_result = w.wait(gone, POLLIN, 5000);
        closed_errno = errno;
    });
    loop.run();
    feeder.join();
    close(file);

    EXPECT_EQ(busy_got, 20);
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order.back(), "silent") << "the silent job's time-outs held up the others";
    EXPECT_GE(time_outs, 1);
    EXPECT_EQ(silent_woken, 0) << "a wait on a silent pipe ended with events";
    EXPECT_GE(shortest_wait, std::chrono::milliseconds(20)) << "a time-out came early";
    EXPECT_TRUE(hung_result & POLLHUP) << hung_result;
    EXPECT_TRUE(file_result & POLLOUT) << file_result;
    EXPECT_EQ(closed_result, -1);
    EXPECT_EQ(closed_errno, EBADF);
}

// A job that throws ends alone: the others run to their end, then run()
// throws what it threw.
TEST(FiberLoop, AJobThatThrowsLetsTheOthersEnd)
{
    pipe_pair p;
    bool other_ended = false;
    host::fiber_loop loop;
    loop.add([](host::fd_waiter&) { throw std::runtime_error("broken"); });
    loop.add([&](host::fd_waiter& w) {
        w.wait(p.in, POLLIN, 100);
        other_ended = true;
    });
    EXPECT_THROW(loop.run(), std::runtime_error);
    EXPECT_TRUE(other_ended);
}

TEST(FiberLoop, OneLoopForEveryThirtyTwoJobsAtMostOneACoreAndSixteen)
{
    EXPECT_EQ(host::fiber_loop_count(0), 1u);
    EXPECT_EQ(host::fiber_loop_count(1), 1u);
    EXPECT_EQ(host::fiber_loop_count(32), 1u);
    const size_t many = host::fiber_loop_count(1000);  // as many as there are cores, up to 16
    EXPECT_GE(many, 1u);
    EXPECT_LE(many, 16u);
    EXPECT_EQ(host::fiber_loop_count(33), std::min<size_t>(2, many));
    EXPECT_EQ(host::fiber_loop_count(32 * 20), many);
}

}  // namespace
