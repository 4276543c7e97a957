// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The serial trace against what the simulated radio saw on its side of the
// cable, and the lines for the events that are not bytes.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "main_loop/main_loop.h"
#include "host/serial_trace.h"
#include "link/engine.h"
#include "support/radio_sim_process.h"
#include "link/serial_line.h"
#include "radio/codec.h"
#include "radio/model.h"

namespace {

std::vector<std::string> lines_of(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct temp_dir {
    std::string path;
    temp_dir()
    {
        char name[] = "/tmp/rz35x-trace-XXXXXX";
        path = mkdtemp(name);
    }
    ~temp_dir() { std::filesystem::remove_all(path); }
};

// One line of the trace taken apart.
struct trace_line {
    std::string port;
    long long micros = -1;
    std::string event;
};

std::vector<trace_line> parse_trace(const std::string& path)
{
    static const std::regex shape(R"(^(\S+) (\d+)us (.+)$)");
    std::vector<trace_line> parsed;
    for (const std::string& line : lines_of(path)) {
        std::smatch m;
        EXPECT_TRUE(std::regex_match(line, m, shape)) << "not a whole trace line: " << line;
        if (m.empty()) continue;
        parsed.push_back({m[1], std::stoll(m[2]), m[3]});
    }
    return parsed;
}

// The bytes of a port's trace as the radio's log names them: what the PC
// sent the radio received.
std::vector<std::string> bytes_seen_by_radio(const std::vector<trace_line>& trace, const std::string& port)
{
    std::vector<std::string> out;
    for (const trace_line& t : trace) {
        if (t.port != port) continue;
        if (t.event.rfind("sent ", 0) == 0) out.push_back("received " + t.event.substr(5));
        else if (t.event.rfind("received ", 0) == 0) out.push_back("sent " + t.event.substr(9));
    }
    return out;
}

class SerialTrace : public ::testing::Test {
protected:
    void SetUp() override { setenv("RZ35X_SERIAL_TIMEOUT_MS", "300", 1); }
    temp_dir dir;
    host::serial_trace trace;
};

// A read and a write on two radios at once, traced into one file: each
// port's lines hold exactly the bytes its radio logged, in the same order.
TEST_F(SerialTrace, MatchesWhatTheRadiosLogged)
{
    const std::string trace_path = dir.path + "/trace.txt";
    ASSERT_EQ(trace.open(trace_path), 0);
    const std::string logs[] = {dir.path + "/read.log", dir.path + "/write.log"};
    test::radio_sim_process read_sim({"--log=" + logs[0]});
    test::radio_sim_process write_sim({"--log=" + logs[1]});
    const std::string ports[] = {read_sim.path(), write_sim.path()};
    // The editor's start-up data: blocks the radio can place.
    const image_buffer written = encode_image(start_up_radio_data(radio_model::rz351));
    transfer_outcome outcomes[2];
    {
        serial_open_result a = open_serial_line(ports[0], 9600, &trace);
        serial_open_result b = open_serial_line(ports[1], 9600, &trace);
        ASSERT_TRUE(a.line && b.line) << a.reason << b.reason;
        std::thread reader([&] {
            image_buffer image{};
            transfer_observer quiet;
            outcomes[0] = read_radio(*a.line, image, quiet);
        });
        std::thread writer([&] {
            transfer_observer quiet;
            outcomes[1] = write_radio(*b.line, written, write_part::user, quiet);
        });
        reader.join();
        writer.join();
    }
    read_sim.stop();
    write_sim.stop();
    EXPECT_EQ(trace.finish(), std::nullopt);
    ASSERT_EQ(outcomes[0].result, transfer_result::done);
    ASSERT_EQ(outcomes[1].result, transfer_result::done);

    const std::vector<trace_line> trace = parse_trace(trace_path);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(ports[i]);
        std::vector<trace_line> mine;
        for (const trace_line& t : trace)
            if (t.port == ports[i]) mine.push_back(t);
        ASSERT_GE(mine.size(), 3u);
        EXPECT_EQ(mine.front().event, "open at 9600 bps 8N1, DTR and RTS raised");
        EXPECT_EQ(mine[1].event, "DSR present");
        EXPECT_EQ(mine.back().event, "close");
        for (size_t n = 1; n < mine.size(); ++n)
            EXPECT_LE(mine[n - 1].micros, mine[n].micros) << "line " << n << ": time since the open never goes back";
        const std::vector<std::string> logged = lines_of(logs[i]);
        const std::vector<std::string> traced = bytes_seen_by_radio(trace, ports[i]);
        EXPECT_GT(logged.size(), 1000u);
        ASSERT_EQ(traced.size(), logged.size());
        for (size_t n = 0; n < logged.size(); ++n) ASSERT_EQ(traced[n], logged[n]) << "byte " << n;
    }
    EXPECT_EQ(trace.size(), lines_of(trace_path).size());
}

// The events that are not bytes: a failed open, a time-out, a hang-up and
// the close, each one line. (A pseudo-terminal marks no parity errors.)
TEST_F(SerialTrace, TimeOutsLineErrorsParityMarksAndClose)
{
    const std::string trace_path = dir.path + "/trace.txt";
    ASSERT_EQ(trace.open(trace_path), 0);
    EXPECT_FALSE(open_serial_line("/nonexistent/ttyUSB7", 9600, &trace).line);

    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string path = ptsname(master);
    {
        serial_open_result opened = open_serial_line(path, 2400, &trace);
        ASSERT_TRUE(opened.line) << opened.reason;
        serial_line& line = *opened.line;
        uint8_t byte = 0;
        EXPECT_EQ(line.receive(byte), port_status::time_out);
        // A data byte FF comes doubled from the driver and is one byte here.
        const uint8_t bytes[] = {'A', 0xFF, 0x0D};
        ASSERT_EQ(write(master, bytes, sizeof bytes), static_cast<ssize_t>(sizeof bytes));
        for (int n = 0; n < 3; ++n) EXPECT_EQ(line.receive(byte), port_status::ok);
        EXPECT_EQ(line.send('Z'), port_status::ok);
        close(master);
        EXPECT_EQ(line.receive(byte), port_status::line_failed);
    }
    EXPECT_EQ(trace.finish(), std::nullopt);

    std::vector<std::string> events;
    for (const trace_line& t : parse_trace(trace_path)) events.push_back(t.port + " " + t.event);
    const std::vector<std::string> expected = {
        "/nonexistent/ttyUSB7 open failed: No such file or directory",
        path + " open at 2400 bps 8N1, DTR and RTS raised",
        path + " DSR present",
        path + " time-out: nothing received within 300 ms",
        path + " received 0x41 'A'",
        path + " received 0xFF '.'",
        path + " received 0x0D '.'",
        path + " sent 0x5A 'Z'",
        path + " line error: Input/output error",
        path + " close",
    };
    EXPECT_EQ(events, expected);
}

TEST(SerialTraceFile, OptionWinsOverTheEnvironment)
{
    setenv("RZ35X_TRACE", "/tmp/from-env", 1);
    EXPECT_EQ(host::serial_trace_path(std::string("given")), "given");
    EXPECT_EQ(host::serial_trace_path(std::nullopt), "/tmp/from-env");
    setenv("RZ35X_TRACE", "", 1);
    EXPECT_EQ(host::serial_trace_path(std::nullopt), std::nullopt) << "empty counts as unset";
    unsetenv("RZ35X_TRACE");
    EXPECT_EQ(host::serial_trace_path(std::nullopt), std::nullopt);
    host::serial_trace trace;
    EXPECT_NE(trace.open("/nonexistent/dir/trace.txt"), 0);
    EXPECT_FALSE(trace.on());
}

// What the radio sent after a cancelled transfer waits in the port's input
// queue; a fresh line starts without it.
TEST(SerialLineOpen, DropsInputQueuedBeforeTheOpen)
{
    setenv("RZ35X_SERIAL_TIMEOUT_MS", "300", 1);
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string path = ptsname(master);
    // The slave held raw, as a port left by the last transfer.
    const int held = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    termios t{};
    ASSERT_EQ(tcgetattr(held, &t), 0);
    cfmakeraw(&t);
    ASSERT_EQ(tcsetattr(held, TCSANOW, &t), 0);
    const uint8_t leftover[] = {'4', 0x12, 0x34, 0xFF, 0x00};
    ASSERT_EQ(write(master, leftover, sizeof leftover), static_cast<ssize_t>(sizeof leftover));
    pollfd p{held, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 2000), 1) << "the bytes are in the input queue";

    serial_open_result opened = open_serial_line(path, 9600);
    ASSERT_TRUE(opened.line) << opened.reason;
    uint8_t byte = 0;
    EXPECT_EQ(opened.line->receive(byte), port_status::time_out) << "got 0x" << std::hex << int{byte};
    const uint8_t fresh = 'Y';
    ASSERT_EQ(write(master, &fresh, 1), 1);
    EXPECT_EQ(opened.line->receive(byte), port_status::ok);
    EXPECT_EQ(byte, 'Y');
    opened.line.reset();
    close(held);
    close(master);
}

}  // namespace

namespace {

TEST(SerialLineOpen, PermissionDeniedSaysHowToGetTheRight)
{
    struct fix_case {
        const char* group;
        const char* fix;
    };
    const fix_case cases[] = {
        {"dialout", "add yourself to the group dialout: sudo usermod -aG dialout $USER, then log in again"},
        {"uucp", "add yourself to the group uucp: sudo usermod -aG uucp $USER, then log in again"},
        {"", "add yourself to the group dialout: sudo usermod -aG dialout $USER, then log in again"},
        {"root", "the device belongs to the group root: ask the administrator for access to it"},
    };
    for (const fix_case& c : cases) EXPECT_EQ(permission_fix_text(c.group), c.fix) << c.group;

    // The group comes from the device itself.
    char name[] = "/tmp/rz35x-device-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(name, 0, 0), 0);
        EXPECT_EQ(serial_open_failure_text(name, EACCES),
                  "permission denied (the device belongs to the group root: ask the administrator for access to it)");
    }
    EXPECT_EQ(serial_open_failure_text(name, EBUSY), "device busy (held by another program)");
    unlink(name);
    EXPECT_EQ(serial_open_failure_text("/nonexistent/ttyUSB0", EPERM),
              "permission denied (add yourself to the group dialout: sudo usermod -aG dialout $USER, then log in "
              "again)");
}

}  // namespace

// A trace that nobody reads, or that cannot be written, never holds up a
// transfer: the open fails at once, a stuck reader costs lines (counted and
// told), and the end waits only a moment for it.
TEST_F(SerialTrace, NeverWaitsForItsFile)
{
    const std::string fifo = dir.path + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(trace.open(fifo), ENXIO) << "a FIFO with no reader";
    EXPECT_FALSE(trace.on());

    // A reader that opens the FIFO and never reads from it.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(trace.open(fifo), 0);
    test::radio_sim_process sim({});
    {
        serial_open_result opened = open_serial_line(sim.path(), 9600, &trace);
        ASSERT_TRUE(opened.line) << opened.reason;
        image_buffer image{};
        transfer_observer quiet;
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(read_radio(*opened.line, image, quiet).result, transfer_result::done) << "read " << n;
    }
    EXPECT_EQ(trace.lost_lines(), 0u) << "three reads fit in the queue";
    // Far more than the queue holds: the lines beyond it are lost, at once.
    const std::string event(1000, 'e');
    const auto start = std::chrono::steady_clock::now();
    for (size_t n = 0; n < host::serial_trace::queue_limit / event.size() + 100; ++n) trace.event("port", 0, event);
    EXPECT_GT(trace.lost_lines(), 0u);
    const auto warning = trace.finish();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "the end gives up on the reader";
    ASSERT_TRUE(warning);
    EXPECT_TRUE(warning->ends_with(" lines of the trace lost: its reader did not keep up")) << *warning;
    close(reader);

    // Every line comes out once the reader reads.
    const int reading = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_EQ(trace.open(fifo), 0);
    for (int n = 0; n < 20000; ++n) trace.event("port", n, "sent 0x41 'A'");
    std::string got;
    std::thread drain([&] {
        char buffer[65536];
        for (;;) {
            pollfd p{reading, POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0) return;
            const ssize_t n = read(reading, buffer, sizeof buffer);
            if (n <= 0) return;
            got.append(buffer, static_cast<size_t>(n));
        }
    });
    EXPECT_EQ(trace.finish(), std::nullopt);
    drain.join();
    close(reading);
    EXPECT_EQ(std::count(got.begin(), got.end(), '\n'), 20000);
    EXPECT_TRUE(got.ends_with("port 19999us sent 0x41 'A'\n"));
}

TEST_F(SerialTrace, AFullDiskGivesOneWarning)
{
    ASSERT_EQ(trace.open("/dev/full"), 0);
    for (int n = 0; n < 1000; ++n) trace.event("port", n, "received 0x59 'Y'");
    const auto warning = trace.finish();
    ASSERT_TRUE(warning);
    EXPECT_EQ(*warning, "the trace cannot be written (No space left on device): 1000 lines lost");
}
