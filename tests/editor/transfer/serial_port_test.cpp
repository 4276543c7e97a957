// The serial port through the real termios code, on pseudo-terminals whose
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

#include "host/serial.h"
#include "host/settings.h"
#include "radio/model.h"
#include "transfer/serial_port.h"
#include "document/document.h"

namespace {

// Runs the serial functions against pseudo-terminals, and the PARMRK decoder on its own. The
// functions take the port and speed from the shared com_port and com_speed, and the device paths
// from host::settings; SetUp sets all three, and the calls return 0 for success and 1 for a line
// error. Each port test plays the far end of the cable: it puts bytes in, reads what was sent and
// checks the line settings through the master side. The open port is not a member of the fixture,
// so TearDown closes it before com1 and com2 are destroyed.
struct pty {
    int master = -1;
    std::string path;

    pty()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        EXPECT_GE(master, 0);
        EXPECT_EQ(grantpt(master), 0);
        EXPECT_EQ(unlockpt(master), 0);
        path = ptsname(master);
    }
    ~pty() { close_master(); }
    // Setting master to -1 lets a test hang up early and the destructor run later without closing
    // the same number twice.
    void close_master()
    {
        if (master >= 0) close(master);
        master = -1;
    }
    void put(std::initializer_list<uint8_t> bytes)
    {
        for (uint8_t b : bytes) ASSERT_EQ(write(master, &b, 1), 1);
    }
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
        com_port = 0;
        com_speed = 0;
        host::settings.com_device = {com1.path, com2.path};
    }
    void TearDown() override { host::serial_close_all(); }

    pty com1, com2;
};

TEST_F(SerialPort, LineSettingsReadBackFromTheMasterSide)
{
    struct speed_case {
        const char* name;
        int16_t speed;
        speed_t expected;
    };
    for (const speed_case c : {speed_case{"9600", 0, B9600}, speed_case{"2400", 1, B2400},
                               speed_case{"9600 again", 0, B9600}}) {
        SCOPED_TRACE(c.name);
        com_speed = c.speed;
        ASSERT_EQ(serial_open(), 0);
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
    // Neither 0 nor 1, so a status call that leaves the variable alone is caught.
    int16_t ready = 7;
    EXPECT_EQ(serial_status(ready), 1) << "not open yet: no DSR";
    EXPECT_EQ(ready, 0) << "a port not open has nothing waiting";

    ASSERT_EQ(serial_open(), 0);
    EXPECT_EQ(serial_status(ready), 0);
    EXPECT_EQ(ready, 0);

    // A data byte FF arrives doubled under PARMRK and must come out once.
    com1.put({0x41, 0xFF, 0x00, 0x42});
    uint8_t b = 0;
    EXPECT_EQ(serial_status(ready), 0);
    EXPECT_EQ(ready, 1);
    // The four bytes arrive as 41 FF FF 00 42. The 00 right after the FF checks that the doubled
    // pair is finished by then and that the 00 is not read as part of an FF 00 mark.
    for (uint8_t expected : {0x41, 0xFF, 0x00, 0x42}) {
        EXPECT_EQ(serial_receive(b), 0);
        EXPECT_EQ(b, expected);
    }
    b = 0x55;
    EXPECT_EQ(serial_receive(b), 1) << "time-out";
    EXPECT_EQ(b, 0) << "a failed receive leaves the byte 0";

    // The result is a set of status bits, of which only line_timeout is judged here.
    EXPECT_EQ(host::serial_send_byte(com_port, 0x5A) & host::line_timeout, 0);
    uint8_t got = 0;
    ASSERT_EQ(read(com1.master, &got, 1), 1);
    EXPECT_EQ(got, 0x5A);
}

TEST_F(SerialPort, HangUpIsALineErrorNotAHang)
{
    setenv("RZ35X_SERIAL_TIMEOUT_MS", "20000", 1);
    // Held (opened before the port is made exclusive) so that the pty's
    // number is not given to a test running beside this one before the
    // reopen below: the path must stay gone.
    const int held = open(com1.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(serial_open(), 0);
    // From here on the port is still open but its far end is gone, so the calls below must fail
    // without waiting.
    com1.close_master();
    const auto start = std::chrono::steady_clock::now();
    uint8_t b = 0;
    int16_t ready = 0;
    EXPECT_EQ(serial_receive(b), 1);
    EXPECT_NE(host::serial_send_byte(com_port, 'A') & host::line_timeout, 0);
    EXPECT_EQ(serial_status(ready), 1);
    EXPECT_EQ(serial_open(), 1) << "the device is gone";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10))
        << "a hang-up must not wait for the time-out";
    close(held);
}

TEST_F(SerialPort, BusyPortIsALineError)
{
    const int other = open(com1.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    // LOCK_NB makes the call fail rather than wait if the lock is taken. The lock goes with this
    // open file, so close(other) frees the port.
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(serial_open(), 1);
    close(other);
    EXPECT_EQ(serial_open(), 0) << "free again";
}

TEST_F(SerialPort, SwitchingPortsClosesTheOldOneAndExitRestoresSettings)
{
    // Settings another program left on COM1, to be given back.
    {
        const int fd = open(com1.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios t = com1.settings();
        // Opening the port clears ICANON and sets another speed than 38400, so finding both again
        // below proves that the old settings were put back.
        t.c_lflag |= ICANON | ECHO;
        cfsetospeed(&t, B38400);
        cfsetispeed(&t, B38400);
        ASSERT_EQ(tcsetattr(fd, TCSANOW, &t), 0);
        close(fd);
    }
    ASSERT_EQ(serial_open(), 0);
    ASSERT_EQ(serial_open(), 0) << "the same port again";
    com_port = 1;
    ASSERT_EQ(serial_open(), 0);

    pollfd p{com1.master, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 0), 1);
    EXPECT_TRUE(p.revents & POLLHUP) << "COM1 is closed once COM2 is in use";
    const termios back = com1.settings();
    EXPECT_EQ(cfgetospeed(&back), B38400);
    EXPECT_TRUE(back.c_lflag & ICANON);

    int16_t ready = 0;
    com_port = 0;
    // The switch closed COM1, so its status is an error even though COM2 is open.
    EXPECT_EQ(serial_status(ready), 1);
    EXPECT_EQ(ready, 0);

    com_port = 1;
    host::serial_close_all();
    EXPECT_NE(com2.settings().c_lflag & ICANON, 0u) << "COM2 got its start settings back";
}

// take() gives no result while a mark is unfinished. For FF 00 37 the first two calls return
// nothing and the third gives the byte 37 with error set; pending() is then false, so the next
// byte starts afresh.
TEST(ParmrkDecoder, MarkedBytes)
{
    struct decode_case {
        const char* name;
        std::vector<uint8_t> raw;
        uint8_t byte;
        bool error;
    };
    const decode_case cases[] = {
        {"plain byte", {0x41}, 0x41, false},
        {"doubled FF is the data byte FF", {0xFF, 0xFF}, 0xFF, false},
        {"FF 00 x is a byte with a parity or framing error", {0xFF, 0x00, 0x37}, 0x37, true},
        {"FF 00 00 is a break", {0xFF, 0x00, 0x00}, 0x00, true},
        {"FF and any other byte cannot come from the driver", {0xFF, 0x41}, 0x00, true},
    };
    for (const decode_case& c : cases) {
        SCOPED_TRACE(c.name);
        host::parmrk_decoder d;
        std::optional<host::parmrk_decoder::result> r;
        for (size_t i = 0; i < c.raw.size(); ++i) {
            r = d.take(c.raw[i]);
            EXPECT_EQ(r.has_value(), i + 1 == c.raw.size()) << "byte " << i;
        }
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->byte, c.byte);
        EXPECT_EQ(r->error, c.error);
        EXPECT_FALSE(d.pending());
    }
}

}  // namespace
