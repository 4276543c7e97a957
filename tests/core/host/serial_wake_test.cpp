// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

#include "host/serial.h"

namespace {

int wakes = 0;
bool stop_asked = false;

bool on_wake()
{
    ++wakes;
    return stop_asked;
}

// A wake during a byte wait: one that asks to stop ends the wait at once,
// with the device still open and sound for its owner to give back; one
// that does not leaves the wait to its byte.
TEST(SerialWake, AStopEndsTheWaitAndLeavesTheDeviceOpen)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    int wake[2];
    ASSERT_EQ(pipe(wake), 0);
    host::serial_device device;
    ASSERT_EQ(device.open(ptsname(master)), 0);
    ASSERT_EQ(device.configure(9600), 0);
    device.set_wake(wake[0], on_wake);

    // A wake that is no stop: the byte that follows is still taken.
    std::thread resize([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        (void)!write(wake[1], "w", 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        char c;
        (void)!read(wake[0], &c, 1);
        (void)!write(master, "A", 1);
    });
    host::received r = device.receive_byte(5000);
    resize.join();
    EXPECT_EQ(r.state, host::receive_state::byte);
    EXPECT_EQ(r.byte, 'A');
    EXPECT_GE(wakes, 1);

    stop_asked = true;
    const auto start = std::chrono::steady_clock::now();
    std::thread stop([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        (void)!write(wake[1], "s", 1);
    });
    r = device.receive_byte(10000);
    stop.join();
    EXPECT_EQ(r.state, host::receive_state::time_out);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << "waited for the byte time";
    EXPECT_TRUE(device.ready()) << "a stop closes nothing under the wait";
    device.close();
    close(wake[0]);
    close(wake[1]);
    close(master);
}

}  // namespace
