// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// COM1 and COM2 through the real termios code, on pseudo-terminals whose
// master side the test holds.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/headless.h"
#include "document/document.h"
#include "transfer/com_ports.h"

namespace {

// Exercises com_ports on pseudo-terminals, so no serial hardware is needed. The port code opens
// the slave by its path while the test plays the far end on the master: bytes put there arrive at
// the port, and closing it acts as a hang-up. Each test has its own two pairs and its own
// com_ports, but the session in test::ed() is shared, so SetUp sets port, speed and paths again
// first. Tests change the session and then call open_port, which takes its arguments from there.
struct pty {
    int master = -1;
    std::string path;

    pty()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        EXPECT_GE(master, 0);
        EXPECT_EQ(grantpt(master), 0);
        EXPECT_EQ(unlockpt(master), 0);
        // ptsname returns a buffer that a later call may overwrite; the copy keeps COM1's path
        // when COM2's pair is made.
        path = ptsname(master);
    }
    ~pty() { close_master(); }
    // The -1 makes a second call do nothing, as the destructor runs again after a test has hung up
    // by hand.
    void close_master()
    {
        if (master >= 0) close(master);
        master = -1;
    }
    void put(std::initializer_list<uint8_t> bytes)
    {
        for (uint8_t b : bytes) ASSERT_EQ(write(master, &b, 1), 1);
    }
    // On Linux the master reports the slave's settings, so the port's choices can be read without
    // opening the device again.
    termios settings() const
    {
        termios t{};
        EXPECT_EQ(tcgetattr(master, &t), 0);
        return t;
    }
};

class SerialPort : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("RZ35X_SERIAL_TIMEOUT_MS", "200", 1);
        test::ed().ses.com_port = host::com_port::com1;
        test::ed().ses.com_speed = host::com_speed::bps9600;
        test::ed().ses.com_device = {com1.path, com2.path};
    }

    // The port and speed of the session, as a transfer opens them.
    bool open_port()
    {
        const session& ses = test::ed().ses;
        return ports.open(ses.com_port, com_device_of(ses), host::bits_per_second(ses.com_speed));
    }
    bool send(uint8_t byte) { return ports.line() && ports.line()->send(byte) == port_status::ok; }

    // Members are destroyed in reverse order, so ports goes first, while both masters are still
    // open.
    pty com1, com2;
    com_ports ports;
};

TEST_F(SerialPort, LineSettingsReadBackFromTheMasterSide)
{
    struct speed_case {
        const char* name;
        host::com_speed speed;
        speed_t expected;
    };
    using enum host::com_speed;
    // The port is still open from the pass before, so 2400 must replace 9600 and then give way
    // again; an open that kept the old speed would fail.
    for (const speed_case c : {speed_case{"9600", bps9600, B9600}, speed_case{"2400", bps2400, B2400},
                               speed_case{"9600 again", bps9600, B9600}}) {
        SCOPED_TRACE(c.name);
        test::ed().ses.com_speed = c.speed;
        ASSERT_TRUE(open_port());
        const termios t = com1.settings();
        EXPECT_EQ(cfgetospeed(&t), c.expected);
        EXPECT_EQ(cfgetispeed(&t), c.expected);
        EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS | CLOCAL | CREAD), CS8 | CLOCAL | CREAD)
            << "8N1, no flow control";
        EXPECT_EQ(t.c_iflag, tcflag_t{INPCK | PARMRK}) << "no XON/XOFF, no stripping or CR mapping";
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    }
}

TEST_F(SerialPort, BytesInAndOut)
{
    // Starts as true so that the check below shows a failing status clearing it.
    bool ready = true;
    EXPECT_FALSE(ports.status(test::ed().ses.com_port, ready)) << "not open yet: no DSR";
    EXPECT_FALSE(ready) << "a port not open has nothing waiting";

    ASSERT_TRUE(open_port());
    EXPECT_TRUE(ports.status(test::ed().ses.com_port, ready));
    EXPECT_FALSE(ready);

    // A data byte FF arrives doubled under PARMRK and must come out once.
    com1.put({0x41, 0xFF, 0x00, 0x42});
    uint8_t b = 0;
    EXPECT_TRUE(ports.status(test::ed().ses.com_port, ready));
    EXPECT_TRUE(ready);
    // The reader is handed 41 FF FF 00 42. The two FF must be taken as a pair, because a single FF
    // followed by 00 marks a bad byte under PARMRK, and 00 and 42 would then be lost as data.
    for (uint8_t expected : {0x41, 0xFF, 0x00, 0x42}) {
        EXPECT_TRUE(ports.receive(test::ed().ses.com_port, b));
        EXPECT_EQ(b, expected);
    }
    b = 0x55;
    EXPECT_FALSE(ports.receive(test::ed().ses.com_port, b)) << "time-out";
    EXPECT_EQ(b, 0) << "a failed receive leaves the byte 0";

    EXPECT_TRUE(send(0x5A));
    uint8_t got = 0;
    ASSERT_EQ(read(com1.master, &got, 1), 1);
    EXPECT_EQ(got, 0x5A);
}

TEST_F(SerialPort, HangUpIsALineErrorNotAHang)
{
    // Twice the limit checked below, so even one wait for the time-out fails the test.
    setenv("RZ35X_SERIAL_TIMEOUT_MS", "20000", 1);
    // Held (opened before the port is made exclusive) so that the pty's
    // number is not given to a test running beside this one before the
    // reopen below: the path must stay gone.
    const int held = open(com1.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_TRUE(open_port());
    com1.close_master();
    const auto start = std::chrono::steady_clock::now();
    uint8_t b = 0;
    bool ready = false;
    EXPECT_FALSE(ports.receive(test::ed().ses.com_port, b));
    EXPECT_FALSE(send('A'));
    EXPECT_FALSE(ports.status(test::ed().ses.com_port, ready));
    EXPECT_FALSE(open_port()) << "the device is gone";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10))
        << "a hang-up must not wait for the time-out";
    close(held);
}

TEST_F(SerialPort, BusyPortIsALineError)
{
    const int other = open(com1.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    // A flock belongs to the open file, not to the process, so this second descriptor shuts the
    // port out as another program would.
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(open_port());
    close(other);
    EXPECT_TRUE(open_port()) << "free again";
}

// The open says why it failed in the words rz35xc uses, so that a box can
// name the cause; a port that opens says nothing.
TEST_F(SerialPort, AFailedOpenSaysWhy)
{
    const int other = open(com1.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(open_port());
    EXPECT_EQ(ports.failure(), "device busy (held by another program)");
    close(other);
    EXPECT_TRUE(open_port());
    EXPECT_EQ(ports.failure(), "");
    EXPECT_FALSE(ports.open(host::com_port::com2, "/dev/rz35x-no-such-port", 9600));
    EXPECT_EQ(ports.failure(), "no such device");
    EXPECT_EQ(ports.line(), nullptr) << "switching gave COM1 back; nothing opened";
}

TEST_F(SerialPort, SwitchingPortsClosesTheOldOneAndCloseRestoresSettings)
{
    // Settings another program left on COM1, to be given back.
    {
        const int fd = open(com1.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios t = com1.settings();
        t.c_lflag |= ICANON | ECHO;
        cfsetospeed(&t, B38400);
        cfsetispeed(&t, B38400);
        ASSERT_EQ(tcsetattr(fd, TCSANOW, &t), 0);
        close(fd);
    }
    ASSERT_TRUE(open_port());
    // This open must not record the port's own settings as the ones to give back, or the B38400
    // and ICANON checks below would fail.
    ASSERT_TRUE(open_port()) << "the same port again";
    test::ed().ses.com_port = host::com_port::com2;
    ASSERT_TRUE(open_port());

    // The master reports POLLHUP once no slave descriptor is open, so one left open on COM1 would
    // fail here.
    pollfd p{com1.master, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 0), 1);
    EXPECT_TRUE(p.revents & POLLHUP) << "COM1 is closed once COM2 is in use";
    const termios back = com1.settings();
    EXPECT_EQ(cfgetospeed(&back), B38400);
    EXPECT_TRUE(back.c_lflag & ICANON);

    bool ready = false;
    test::ed().ses.com_port = host::com_port::com1;
    EXPECT_FALSE(ports.status(test::ed().ses.com_port, ready));
    EXPECT_FALSE(ready);

    test::ed().ses.com_port = host::com_port::com2;
    // A new pair starts in canonical mode and the port clears ICANON, so finding it set shows that
    // the old settings came back.
    ports.close();
    EXPECT_NE(com2.settings().c_lflag & ICANON, 0u) << "COM2 got its start settings back";
}

}  // namespace
