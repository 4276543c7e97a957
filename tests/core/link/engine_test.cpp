// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The transfer engine on its own, on serial lines opened by path against the
// simulated radio: every fault gives its outcome value, with no screen.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/serial.h"
#include "link/engine.h"
#include "support/radio_sim_process.h"
#include "link/serial_line.h"

namespace {

// Every block names its own row or memory, so that a read that places
// blocks wrongly shows.
void name_blocks(image_buffer& image)
{
    // The channel rows start at byte 96 and take 32 bytes each, so the 42 rows end at 96 + 42 * 32
    // = 1440, where the dialer memories begin.
    for (int row = 0; row < channel_rows; ++row) {
        uint8_t* b = image.data() + 96 + 32 * row;
        // Rows 40 and 41 are told apart by their first byte, since their second byte is zero.
        b[0] = row == 40 ? 0x0C : row == 41 ? 0x0A : 0x00;
        // The row number is written as two decimal digits, one in each half of the byte: row 37
        // becomes 0x37.
        b[1] = row < 40 ? static_cast<uint8_t>((row / 10) << 4 | row % 10) : 0;
    }
    // Memories are numbered from 1, 24 bytes apart; the nine of them end at 1440 + 9 * 24 = 1656.
    for (int k = 0; k < dialer_memories; ++k) image[1440 + 24 * k] = static_cast<uint8_t>(k + 1);
}

// The radio's memory.
image_buffer radio_memory()
{
    image_buffer image{};
    // Seven is odd, so the pattern repeats only after 256 bytes and neighbouring blocks differ in
    // content as well as in name. The names go in afterwards because the pattern would overwrite
    // them.
    for (int i = 0; i < image_size; ++i) image[i] = static_cast<uint8_t>(i * 7 + 1);
    name_blocks(image);
    return image;
}

// The image the editor would write: different from the radio's in every byte.
image_buffer written_image()
{
    image_buffer image = radio_memory();
    // The complement can never equal the byte it came from, so each byte that a write carries over
    // is visible. The names are then put back, because blocks must still name valid rows and
    // memories; those bytes are the same in both images.
    for (uint8_t& b : image) b = static_cast<uint8_t>(~b);
    name_blocks(image);
    return image;
}

// Remembers what the engine reported.
struct recorder : transfer_observer {
    // One letter is added for each call, so the string keeps the order of the events as well as
    // their number.
    std::string events;  // s: sending, a: write block accepted, r: read block placed, x: refused, t: retry
    int done = 0, total = 0;
    // Counted, not just flagged, so that an end reported twice is noticed.
    int finishes = 0;
    transfer_result finished_with = transfer_result::done;
    int cancel_after = -1;  // blocks done before asking to cancel

    void sending_block(const wire_block&, int) override { events += 's'; }
    void block_sent(const wire_block&) override { events += 'a'; }
    void block_received(const wire_block&, int) override { events += 'r'; }
    void block_refused(const wire_block&) override { events += 'x'; }
    void retrying(const wire_block&) override { events += 't'; }
    void progress(int d, int t) override
    {
        // A step that is skipped or reported twice fails at the call itself, not only in the final
        // count.
        EXPECT_EQ(d, done + 1) << "progress counts one block at a time";
        done = d;
        total = t;
    }
    void finished(const transfer_outcome& o) override
    {
        ++finishes;
        finished_with = o.result;
    }
    // With cancel_after = 5 the answer turns true once five blocks are done and stays true; the
    // default of -1 never cancels.
    bool cancel_requested() override { return cancel_after >= 0 && done >= cancel_after; }
};

class Engine : public ::testing::Test {
protected:
    // Set again before each test, because the environment outlives a test and one of them below
    // changes this variable.
    void SetUp() override { setenv("RZ35X_SERIAL_TIMEOUT_MS", "1000", 1); }
};

// write_user leaves the factory blocks out and write_all sends them too, which makes the
// difference between 52 and 54 blocks.
enum class op { write_user, write_all, read };

// The members from identification on have defaults, so a row lists only as many as its outcome
// needs.
struct engine_case {
    const char* name;
    op what;
    std::vector<std::string> sim_args;
    transfer_result result;
    int blocks;                       // accepted before the end
    const char* identification = "";  // wrong_radio
    uint8_t block_type = 0;           // refused_block, unusable_block
    bool os_error = false;            // a line error that carries the OS reason
    int cancel_after = -1;
    const char* text = nullptr;  // what describe says, where the fields above do not tell it
};

// Each row gets its own simulated radio and line and runs one transfer. Three things must then
// agree with the row: the outcome returned, what the observer was told, and the memory the radio
// is left with.
TEST_F(Engine, OutcomeOfEveryFault)
{
    // The 54 blocks are two factory blocks, one option block, 42 channel rows and nine dialer
    // memories. The counts follow from that order: a bad first dialer memory comes after 3 + 42 =
    // 45 accepted blocks, and an end after 53 leaves one memory missing.
    const engine_case cases[] = {
        {"write", op::write_user, {}, transfer_result::done, 52},
        {"write of all data", op::write_all, {}, transfer_result::done, 54},
        {"write: another identification",
         op::write_user,
         {"--ident=KT408"},
         transfer_result::wrong_radio,
         0,
         "KT408"},
        {"write: identification in lower case",
         op::write_user,
         {"--ident=kt407"},
         transfer_result::wrong_radio,
         0,
         "kt407"},
        {"write: silence", op::write_user, {"--silent"}, transfer_result::no_answer, 0},
        {"write: no echo", op::write_user, {"--no-echo-after=20"}, transfer_result::line_error, 0},
        {"write: first block refused twice",
         op::write_user,
         {"--refuse=1"},
         transfer_result::refused_block,
         0,
         "",
         '3'},
        {"write: a later block refused twice",
         op::write_user,
         {"--refuse=4"},
         transfer_result::refused_block,
         3,
         "",
         '4'},
        {"write: hang-up mid-block",
         op::write_user,
         {"--hangup-after=100"},
         transfer_result::line_error,
         2,
         "",
         0,
         true},
        {"write: cancelled", op::write_user, {}, transfer_result::cancelled, 5, "", 0, false, 5},
        {"read", op::read, {}, transfer_result::done, 54},
        {"read: another identification",
         op::read,
         {"--ident=KT4O7"},
         transfer_result::wrong_radio,
         0,
         "KT4O7"},
        {"read: silence", op::read, {"--silent"}, transfer_result::no_answer, 0},
        {"read: no echo", op::read, {"--no-echo-after=16"}, transfer_result::line_error, 1},
        {"read: bad check byte on the first block is forgiven",
         op::read,
         {"--bad-check=1"},
         transfer_result::done,
         54},
        {"read: bad check byte after an accepted block",
         op::read,
         {"--bad-check=2"},
         transfer_result::refused_block,
         1,
         "",
         '2'},
        {"read: \"0\" request first", op::read, {"--zero-before=1"}, transfer_result::done, 54},
        {"read: \"0\" request after an accepted block",
         op::read,
         {"--zero-before=3"},
         transfer_result::line_error,
         2},
        {"read: block naming row 40", op::read, {"--bad-row"}, transfer_result::unusable_block, 3, "", '4'},
        {"read: dialer block naming memory 0",
         op::read,
         {"--bad-memory"},
         transfer_result::unusable_block,
         45,
         "",
         '5'},
        {"read: tail block", op::read, {"--tail"}, transfer_result::done, 55},
        {"read: hang-up mid-block",
         op::read,
         {"--hangup-after=120"},
         transfer_result::line_error,
         2,
         "",
         0,
         true},
        {"read: cancelled", op::read, {}, transfer_result::cancelled, 7, "", 0, false, 7},
        {"read: \"Q\" after the factory and option blocks",
         op::read,
         {"--end-after=3"},
         transfer_result::incomplete_read,
         3,
         "",
         0,
         false,
         -1,
         "incomplete read: 0 of 42 channel rows, 0 of 9 dialer memories"},
        {"read: \"Q\" before the last dialer memory",
         op::read,
         {"--end-after=53"},
         transfer_result::incomplete_read,
         53,
         "",
         0,
         false,
         -1,
         "incomplete read: 8 of 9 dialer memories"},
        {"read: \"Q\" at once after the request", op::read, {"--end-after=0"}, transfer_result::no_answer, 0},
        {"read: row 00 forty-two times counts once",
         op::read,
         {"--same-row"},
         transfer_result::incomplete_read,
         54,
         "",
         0,
         false,
         -1,
         "incomplete read: 1 of 42 channel rows"},
        {"read: the factory blocks are not needed", op::read, {"--no-factory"}, transfer_result::done, 52},
        {"read: one block for ever",
         op::read,
         {"--repeat-block=20"},
         transfer_result::line_error,
         max_read_blocks + 1,
         "",
         0,
         false,
         -1,
         "line error: the radio sent more than 200 blocks"},
    };
    const image_buffer memory = radio_memory();
    const image_buffer written = written_image();
    for (const engine_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The simulator starts from the same known memory in each row, so a row never depends on
        // what an earlier one wrote.
        test::radio_sim_process sim(c.sim_args, memory);
        serial_open_result opened = open_serial_line(sim.path(), 9600);
        ASSERT_TRUE(opened.line) << opened.reason;
        recorder watch;
        watch.cancel_after = c.cancel_after;
        // The read or write gets a copy; written itself stays untouched for the comparison after
        // the transfer.
        image_buffer image = written;
        if (c.what == op::read) image.fill(0xEE);  // the read must zero what no block fills
        const transfer_outcome o =
            c.what == op::read
                ? read_radio(*opened.line, image, watch)
                : write_radio(*opened.line, image,
                              c.what == op::write_all ? write_part::all : write_part::user, watch);
        // The line is closed before the simulator is stopped and its memory read, so the PC side
        // no longer holds the device.
        opened.line.reset();

        // The OS error number is taken over from the outcome, since a row only says whether there
        // is one; that is checked separately below. The received set stays empty here, so rows
        // whose description counts received blocks give their text in full.
        transfer_outcome expected_outcome{c.result, o.os_error, c.identification, c.block_type, c.blocks, {}};
        EXPECT_EQ(describe(o), c.text ? c.text : describe(expected_outcome));
        EXPECT_EQ(o.result, c.result);
        EXPECT_EQ(o.blocks, c.blocks);
        EXPECT_EQ(o.identification, c.identification);
        EXPECT_EQ(o.block_type, c.block_type);
        EXPECT_EQ(o.os_error != 0, c.os_error) << "os_error " << o.os_error;
        EXPECT_EQ(watch.finishes, 1);
        EXPECT_EQ(watch.finished_with, o.result);
        // The observer's count and the outcome's must agree, also when the transfer ends early.
        EXPECT_EQ(watch.done, c.blocks);

        const image_buffer after = sim.stop_and_read_memory();
        if (c.what == op::read) {
            if (c.result == transfer_result::incomplete_read) {
                EXPECT_FALSE(o.received.complete());
                // The sum runs over distinct blocks. With --same-row 54 blocks arrive, but the 42
                // rows count as one: 1 row + 9 memories + 1 option block + 2 factory blocks = 13.
                EXPECT_EQ(o.received.count('4') + o.received.count('5') + o.received.count('3') +
                              o.received.count('1') + o.received.count('2'),
                          std::find(c.sim_args.begin(), c.sim_args.end(), "--same-row") != c.sim_args.end()
                              ? 1 + 1 + 1 + 1 + 9
                              : c.blocks)
                    << "a block sent twice counts once";
            }
            // A read that did not finish is checked no further; what it left in the image is not
            // compared.
            if (c.result != transfer_result::done) continue;
            EXPECT_TRUE(o.received.complete());
            image_buffer expected = memory;
            // Bytes from 1656 on arrive only in the tail block. Without it they must be zero, not
            // the 0xEE the image was filled with.
            if (std::find(c.sim_args.begin(), c.sim_args.end(), "--tail") == c.sim_args.end())
                std::fill(expected.begin() + 1656, expected.end(), 0);
            // The two factory blocks cover the first 80 bytes, which must likewise read as zero
            // when they never came.
            if (std::find(c.sim_args.begin(), c.sim_args.end(), "--no-factory") != c.sim_args.end())
                std::fill(expected.begin(), expected.begin() + 80, 0);
            EXPECT_EQ(image, expected) << "every block in its place, zeros where none came";
            // The total starts from the 54 expected blocks and does not shrink: a read without
            // factory blocks ends with 52 done of 54, one with a tail block with 55 of 55.
            EXPECT_EQ(watch.total, std::max(54, c.blocks)) << "the tail is one more than expected";
            EXPECT_EQ(after, memory) << "a read changes nothing in the radio";
            continue;
        }
        // A write leaves the radio with the blocks it accepted, in order.
        image_buffer expected = memory;
        int accepted = 0;
        // The expected memory is built by walking the block kinds in sending order and copying as
        // many blocks as the row says were accepted.
        for (const wire_block& kind : wire_blocks) {
            if (kind.factory && c.what != op::write_all) continue;
            for (int n = 0; n < kind.count; ++n, ++accepted) {
                // This leaves only the inner loop, but the count stays at its limit, so the kinds
                // that follow copy nothing either. A row with 0 blocks expects the memory
                // unchanged.
                if (accepted >= c.blocks) break;
                const int at = kind.offset + kind.length * n;
                std::copy(written.begin() + at, written.begin() + at + kind.length, expected.begin() + at);
            }
        }
        EXPECT_EQ(after, expected) << "the radio holds the blocks it accepted";
        if (c.result == transfer_result::done) {
            EXPECT_EQ(watch.total, c.blocks);
        }
        // Read from the end, the events are: sent, refused, retried, sent again, refused again. A
        // refusal of the fourth block gives "sasasasxtsx".
        if (c.result == transfer_result::refused_block) {
            EXPECT_TRUE(watch.events.ends_with("sxtsx"))
                << watch.events << ": a refused block is tried once more";
        }
    }
}

// Three radios written at once, one thread each; the one that refuses a
// block fails alone.
TEST_F(Engine, SeveralLinesAtOnce)
{
    const image_buffer memory = radio_memory();
    const image_buffer written = written_image();
    const std::vector<std::vector<std::string>> faults = {
        {"--pace=9600"}, {"--pace=9600", "--refuse=4"}, {"--pace=9600"}};
    // Declared before the lines, so that if an assertion returns early the lines are closed before
    // their simulators go.
    std::vector<std::unique_ptr<test::radio_sim_process>> sims;
    std::vector<std::unique_ptr<serial_line>> lines;
    for (const auto& args : faults) {
        sims.push_back(std::make_unique<test::radio_sim_process>(args, memory));
        serial_open_result opened = open_serial_line(sims.back()->path(), 9600);
        ASSERT_TRUE(opened.line) << opened.reason;
        lines.push_back(std::move(opened.line));
    }
    // Both vectors have their full size before any thread starts. Each thread writes only to its
    // own element, and nothing may resize them while the threads run.
    std::vector<transfer_outcome> outcomes(faults.size());
    std::vector<recorder> watches(faults.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < faults.size(); ++i)
        threads.emplace_back(
            [&, i] { outcomes[i] = write_radio(*lines[i], written, write_part::user, watches[i]); });
    // The outcomes may be read only after every thread has ended.
    for (std::thread& t : threads) t.join();
    lines.clear();
    const transfer_result expected[] = {transfer_result::done, transfer_result::refused_block,
                                        transfer_result::done};
    // Each radio is compared on its own. For the refused one the accepted blocks are the 16-byte
    // option block and two 32-byte rows: 80 + 16 + 64 = 160, where the copy ends.
    for (size_t i = 0; i < faults.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(outcomes[i].result, expected[i]);
        image_buffer radio = memory;
        if (expected[i] == transfer_result::done)
            std::copy(written.begin() + 80, written.begin() + 1656, radio.begin() + 80);
        else
            std::copy(written.begin() + 80, written.begin() + 160, radio.begin() + 80);
        EXPECT_EQ(sims[i]->stop_and_read_memory(), radio);
    }
}

// The byte taken before the wake-up string only catches one on its way:
// with nothing on the line it waits about 20 byte times, not the time-out.
TEST_F(Engine, StaleByteWaitsOnlyAFewByteTimes)
{
    EXPECT_EQ(host::serial_stale_wait_ms(9600, 1000), 21);
    EXPECT_EQ(host::serial_stale_wait_ms(2400, 1000), 83);
    EXPECT_EQ(host::serial_stale_wait_ms(2400, 10), 10) << "never longer than the byte time-out";

    // A time-out long enough that waiting it could not pass for a short wait.
    setenv("RZ35X_SERIAL_TIMEOUT_MS", "4000", 1);
    test::radio_sim_process sim({}, radio_memory());
    for (int bps : {9600, 2400}) {
        SCOPED_TRACE(bps);
        serial_open_result opened = open_serial_line(sim.path(), bps);
        ASSERT_TRUE(opened.line) << opened.reason;
        uint8_t byte = 0;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(opened.line->receive_stale(byte), port_status::time_out);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
    }
}

// On a line where nothing comes back, the engine takes the stale byte with
// the short wait once, then speaks, and ends at the first missing echo.
TEST(EngineOnAFakePort, StaleByteTakenOnceWithTheShortWait)
{
    // Sending succeeds and nothing ever arrives, so the engine gets as far as waiting for its
    // first echo. Each call leaves a letter, which makes the order of the calls checkable without
    // any timing.
    struct silent_port : byte_port {
        std::string calls;  // s: short wait, S: send, R: receive with the time-out
        port_status send(uint8_t) override
        {
            calls += 'S';
            return port_status::ok;
        }
        port_status receive(uint8_t&) override
        {
            calls += 'R';
            return port_status::time_out;
        }
        port_status receive_stale(uint8_t&) override
        {
            calls += 's';
            return port_status::time_out;
        }
        int last_os_error() const override { return 0; }
    };
    // A read and a write must open the conversation in the same way, so both are held to the same
    // calls.
    for (const bool read : {false, true}) {
        SCOPED_TRACE(read ? "read" : "write");
        silent_port port;
        transfer_observer quiet;
        image_buffer image{};
        const transfer_outcome o =
            read ? read_radio(port, image, quiet) : write_radio(port, image, write_part::user, quiet);
        // A second stale read, a retry or a further send after the missing echo would make this
        // string longer.
        EXPECT_EQ(port.calls, "sSR");
        // A missing echo is a fault of the line; a radio that echoes nothing wrong but stays
        // silent gives no_answer in the table above.
        EXPECT_EQ(o.result, transfer_result::line_error);
        EXPECT_EQ(o.os_error, 0);
    }
}

TEST_F(Engine, OpeningReportsTheReason)
{
    test::radio_sim_process sim({}, radio_memory());
    // This second descriptor plays the other program. An flock lock belongs to the open file
    // description, so it conflicts with a lock asked for through another open even within one
    // process.
    const int other = open(sim.path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    struct open_case {
        const char* name;
        std::string path;
        int os_error;
        const char* reason;
    };
    // /dev/null can be opened but is no terminal, so its failure comes from the terminal calls and
    // not from the open.
    const open_case cases[] = {
        {"held by another program", sim.path(), EBUSY, "device busy (held by another program)"},
        {"missing", "/nonexistent/ttyUSB9", ENOENT, "no such device"},
        {"not a terminal", "/dev/null", ENOTTY, "not a serial device"},
    };
    for (const open_case& c : cases) {
        SCOPED_TRACE(c.name);
        const serial_open_result r = open_serial_line(c.path, 9600);
        EXPECT_FALSE(r.line);
        EXPECT_EQ(r.os_error, c.os_error);
        EXPECT_EQ(r.reason, c.reason);
    }
    // Closing the only descriptor that holds the lock also releases it.
    close(other);
    // Once the other program lets go, the line opens; two lines at once do
    // not share anything.
    serial_open_result first = open_serial_line(sim.path(), 9600);
    ASSERT_TRUE(first.line) << first.reason;
    EXPECT_EQ(first.line->bps(), 9600);
    // The first line is still open here, so the same device must be refused just as it was while
    // the other descriptor held it.
    const serial_open_result second = open_serial_line(sim.path(), 9600);
    EXPECT_FALSE(second.line) << "one line per device";
    EXPECT_EQ(second.reason, "device busy (held by another program)");
}

// A stop breaks the port's wait off, which comes back as a time-out or a
// failed line: the transfer ends as cancelled, never as a radio that did
// not answer or a line error, so that no message box follows a stop.
TEST(EngineStop, AWaitBrokenOffByAStopIsACancel)
{
    struct stopping_port final : byte_port {
        bool stopped = false;
        port_status broken = port_status::time_out;
        port_status send(uint8_t) override { return port_status::ok; }
        port_status receive(uint8_t&) override
        {
            stopped = true;
            return broken;
        }
        port_status receive_stale(uint8_t&) override { return port_status::time_out; }
        int last_os_error() const override { return 0; }
    };
    struct stop_watch final : transfer_observer {
        const bool& stopped;
        explicit stop_watch(const bool& s) : stopped(s) {}
        bool cancel_requested() override { return stopped; }
    };
    image_buffer image{};
    for (const port_status broken : {port_status::time_out, port_status::line_failed}) {
        for (int what = 0; what < 3; ++what) {
            stopping_port port;
            port.broken = broken;
            stop_watch watch(port.stopped);
            const transfer_outcome outcome = what == 0   ? write_radio(port, image, write_part::user, watch)
                                             : what == 1 ? read_radio(port, image, watch)
                                                         : probe_radio(port, watch);
            EXPECT_EQ(outcome.result, transfer_result::cancelled) << "transfer " << what;
            EXPECT_FALSE(outcome.no_echo) << "transfer " << what;
        }
    }
}

}  // namespace
