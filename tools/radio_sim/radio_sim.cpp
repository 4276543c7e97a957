// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// rz35x-radio-sim: the radio and its PCX-2 cable on a pseudo-terminal.
//
// The cable returns every byte the PC sends; the radio answers the wake-up
// string with its identification, takes write blocks, sends its blocks on a
// read request, and keeps its memory in a channel data file between runs.
// Faults on the command line let the tests see every way a transfer fails.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/ch_data_format.h"
#include "host/files.h"
#include "host/serial_trace.h"
#include "link/wire_protocol.h"
#include "radio/codec.h"
#include "radio/model.h"

namespace {

constexpr const char* usage =
    "usage: rz35x-radio-sim [--memory=FILE] [FAULTS]\n"
    "Plays the radio on a pseudo-terminal and prints its path on the first line.\n"
    "  --memory=FILE        the radio's memory, a channel data file (made when missing)\n"
    "  --log=FILE           write every byte received from the PC and put on the line\n"
    "                       into FILE, one line each (\"received 0x41 'A'\", \"sent ...\")\n"
    "  --ident=TEXT         answer the wake-up string with TEXT instead of KT407\n"
    "  --silent             never answer (the cable still echoes)\n"
    "  --refuse=N           answer N to every attempt at written block N\n"
    "  --bad-check=N        send read block N with a wrong check byte, once\n"
    "  --always-bad-check=N send read block N with a wrong check byte every time\n"
    "  --no-echo-after=N    stop echoing after N bytes received\n"
    "  --hangup-after=N     hang up after putting N bytes on the line\n"
    "  --off-at=N           turn off at block N of a write or a read: no answer\n"
    "                       from then on (the cable still echoes)\n"
    "  --zero-before=N      ask for the identification (\"0\") before read block N\n"
    "  --bad-row            the first channel block names row 40\n"
    "  --bad-memory         the first dialer block names memory 0\n"
    "  --tail               send the tail block (\"6\") after the dialer blocks\n"
    "  --end-after=N        answer a read with \"Q\" after read block N\n"
    "  --no-factory         leave the factory blocks (\"1\", \"2\") out of a read\n"
    "  --same-row           every channel block of a read is row 00's\n"
    "  --repeat-block=N     send read block N again after every \"Y\", for ever\n"
    "  --pace=BPS           take 10 bit times a byte on the line (9600 or 2400)\n"
    "  --sessions=N         answer only the first N wake-ups (a radio to be turned off and on)\n";

// Blocks counted from 1 in the order they pass; -1 for "never".
struct options {
    std::string memory_path;
    std::string log_path;
    std::string ident{radio_id};
    bool silent = false;
    long refuse = -1;
    long bad_check = -1;
    long always_bad_check = -1;
    long no_echo_after = -1;
    long hangup_after = -1;
    long off_at = -1;
    long zero_before = -1;
    bool bad_row = false;
    bool bad_memory = false;
    bool tail = false;
    long end_after = -1;
    bool same_row = false;
    bool no_factory = false;
    long repeat_block = -1;
    long pace_bps = 0;
    long sessions = -1;
};

// A session falls back to waiting for the wake-up string after this long
// without a byte, as the radio gives up on a PC that went quiet.
constexpr int idle_reset_ms = 800;

int master_fd = -1;
std::FILE* byte_log = nullptr;  // --log

// The log names each byte as seen from the radio's side of the cable.
void log_byte(const char* direction, uint8_t byte)
{
    if (byte_log) std::fprintf(byte_log, "%s %s\n", direction, host::byte_text(byte).c_str());
}
int slave_fd = -1;

// The stop signals are blocked and read from a descriptor: a handler's
// signal can be dropped by ThreadSanitizer's runtime under load, and the
// tests would then wait for a radio that never ends.
int stop_signals_fd()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&set, s);
    if (sigprocmask(SIG_BLOCK, &set, nullptr) != 0) return -1;
    return signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
}

int64_t now_ns()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

// Sleeps most of the way and spins the rest: waking from a sleep takes
// longer than the precision a paced byte needs.
constexpr int64_t spin_ns = 300000;

void sleep_until(int64_t ns)
{
    const int64_t wake = ns - spin_ns;
    timespec t{static_cast<time_t>(wake / 1000000000), static_cast<long>(wake % 1000000000)};
    if (wake > now_ns()) {
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
        }
    }
    while (now_ns() < ns) {
    }
}

bool parse_number(std::string_view text, long& out)
{
    if (text.empty()) return false;
    char* end = nullptr;
    const std::string s(text);
    out = std::strtol(s.c_str(), &end, 10);
    return *end == '\0' && out >= 0;
}

bool parse_options(int argc, char** argv, options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        auto value = [&](std::string_view name, std::string_view& v) {
            if (a.substr(0, name.size()) != name) return false;
            v = a.substr(name.size());
            return true;
        };
        std::string_view v;
        long n = 0;
        if (value("--memory=", v)) o.memory_path = v;
        else if (value("--log=", v) && !v.empty()) o.log_path = v;
        else if (value("--ident=", v)) o.ident = v;
        else if (a == "--silent") o.silent = true;
        else if (a == "--bad-row") o.bad_row = true;
        else if (a == "--bad-memory") o.bad_memory = true;
        else if (a == "--tail") o.tail = true;
        else if (a == "--same-row") o.same_row = true;
        else if (a == "--no-factory") o.no_factory = true;
        else if (value("--end-after=", v) && parse_number(v, n)) o.end_after = n;
        else if (value("--repeat-block=", v) && parse_number(v, n)) o.repeat_block = n;
        else if (value("--refuse=", v) && parse_number(v, n)) o.refuse = n;
        else if (value("--bad-check=", v) && parse_number(v, n)) o.bad_check = n;
        else if (value("--always-bad-check=", v) && parse_number(v, n)) o.always_bad_check = n;
        else if (value("--no-echo-after=", v) && parse_number(v, n)) o.no_echo_after = n;
        else if (value("--hangup-after=", v) && parse_number(v, n)) o.hangup_after = n;
        else if (value("--off-at=", v) && parse_number(v, n) && n > 0) o.off_at = n;
        else if (value("--zero-before=", v) && parse_number(v, n)) o.zero_before = n;
        else if (value("--sessions=", v) && parse_number(v, n)) o.sessions = n;
        else if (value("--pace=", v) && parse_number(v, n) && (n == 9600 || n == 2400)) o.pace_bps = n;
        else return false;
    }
    return true;
}

// The radio's memory and the channel data file that keeps it.
struct memory_file {
    image_buffer image{};
    bool dirty = false;

    bool load(const std::string& path)
    {
        const host::file_contents file = host::read_regular_file(path, ch_data_file_size);
        if (file.status == host::read_status::not_found)
            return host::type_of(path) == host::file_type::none ? fresh() : false;
        return file.status == host::read_status::ok && parse_ch_data_file(file.bytes, image);
    }

    // A radio fresh from the factory holds the editor's start-up data.
    bool fresh()
    {
        image = encode_image(start_up_radio_data(radio_model::rz351));
        dirty = true;
        return true;
    }

    void save(const std::string& path)
    {
        if (path.empty() || !dirty) return;
        if (host::save_file(path, ch_data_file_bytes(image), false, 0644) == host::save_status::ok) dirty = false;
    }
};

class radio {
public:
    explicit radio(const options& o) : o_(o) {}
    memory_file memory;

    // One byte from the PC, after the cable has echoed it.
    void take(uint8_t byte)
    {
        last_byte_ns_ = now_ns();
        window_.push_back(static_cast<char>(byte));
        if (window_.size() > wake_string.size()) window_.erase(window_.begin());
        if (window_ == wake_string) {
            window_.clear();
            held_.clear();
            state_ = state::waiting;
            if (!o_.silent && !off_ && (o_.sessions < 0 || sessions_++ < o_.sessions)) {
                for (char c : o_.ident) put(static_cast<uint8_t>(c));
                state_ = state::identified;
            }
            return;
        }
        feed(byte);
    }

    // A session the PC has abandoned ends after a quiet spell, counted from
    // the PC's last byte or the radio's own last, whichever came later.
    void tick(int64_t last_sent_ns)
    {
        const int64_t quiet_since = std::max(last_byte_ns_, last_sent_ns);
        if (state_ != state::waiting && now_ns() - quiet_since > int64_t{idle_reset_ms} * 1000000) {
            state_ = state::waiting;
            window_.clear();
            held_.clear();
        }
    }

    // Bytes the radio puts on the line, in order.
    std::vector<uint8_t> out;

private:
    enum class state { waiting, identified, write_block, read_answer, read_id };

    // The radio listens for the whole wake-up string: bytes that may begin
    // one wait until it is complete or broken, so the "R" of "ARE" is never
    // taken for a read request. A block's data bytes are taken at once.
    void feed(uint8_t byte)
    {
        if (state_ == state::write_block) {
            block_.push_back(byte);
            if (static_cast<int>(block_.size()) == kind_->length + 1) finish_write_block();
            return;
        }
        held_.push_back(static_cast<char>(byte));
        if (wake_string.starts_with(held_)) return;
        // Broken: the first byte was no wake-up; the rest may still begin one.
        const uint8_t first = static_cast<uint8_t>(held_.front());
        const std::string rest = held_.substr(1);
        held_.clear();
        act(first);
        for (char c : rest) feed(static_cast<uint8_t>(c));
    }

    void act(uint8_t byte)
    {
        switch (state_) {
        case state::waiting:
        case state::write_block:
            break;
        case state::identified:
            command(byte);
            break;
        case state::read_answer:
            if (byte == answer_accepted) {
                if (static_cast<long>(read_index_) + 1 != o_.repeat_block) ++read_index_;
                send_read_block();
            } else if (byte == answer_refused) {
                send_read_block();
            }
            break;
        case state::read_id:
            if (++id_bytes_ == static_cast<int>(radio_id.size())) send_read_block();
            break;
        }
    }

    // A radio turned off says nothing; its cable goes on echoing.
    void put(uint8_t byte)
    {
        if (!off_) out.push_back(byte);
    }

    void command(uint8_t byte)
    {
        if (byte == read_request) {
            start_read();
        } else if (byte == end_byte) {
            // The file is written when the radio stops: a save here, its
            // flush to disk behind a busy machine's other writes, would hold
            // up the cable's echo of the PC's next bytes past its time-out.
            state_ = state::waiting;
        } else if (const wire_block* kind = find_wire_block(byte); kind && kind->count > 0) {
            kind_ = kind;
            block_.clear();
            state_ = state::write_block;
        }
    }

    void finish_write_block()
    {
        const std::span<const uint8_t> data(block_.data(), kind_->length);
        const long number = accepted_ + 1;
        if (number == o_.off_at) off_ = true;
        const std::optional<int> offset = kind_->locate(data);
        const bool good = !off_ && block_.back() == check_byte(data) && offset && number != o_.refuse;
        if (good) {
            std::copy(data.begin(), data.end(), memory.image.begin() + *offset);
            memory.dirty = true;
            ++accepted_;
        }
        put(good ? answer_accepted : answer_refused);
        state_ = state::identified;
    }

    void start_read()
    {
        reads_.clear();
        for (const wire_block& kind : wire_blocks) {
            const int count = kind.factory && o_.no_factory ? 0 : kind.count > 0 ? kind.count : (o_.tail ? 1 : 0);
            for (int n = 0; n < count; ++n) {
                // The type byte, the data bytes and the check byte.
                std::vector<uint8_t> b(kind.length + 2);
                b[0] = kind.type;
                const int first = kind.offset + kind.length * (kind.type == channel_block_type && o_.same_row ? 0 : n);
                for (int i = 0; i < kind.length; ++i) b[1 + i] = memory.image[first + i];
                if (n == 0 && kind.type == channel_block_type && o_.bad_row) {
                    b[1] = 0x00;
                    b[2] = 0x40;
                }
                if (n == 0 && kind.type == dialer_block_type && o_.bad_memory) b[1] = 0;
                b.back() = check_byte(std::span<const uint8_t>(b.data() + 1, kind.length));
                reads_.push_back(std::move(b));
            }
        }
        if (o_.end_after >= 0 && static_cast<size_t>(o_.end_after) < reads_.size()) reads_.resize(o_.end_after);
        read_index_ = 0;
        zero_sent_ = false;
        bad_sent_ = false;
        send_read_block();
    }

    void send_read_block()
    {
        if (read_index_ == reads_.size()) {
            put(end_byte);
            state_ = state::waiting;
            return;
        }
        const long number = static_cast<long>(read_index_) + 1;
        if (number == o_.off_at) off_ = true;
        if (number == o_.zero_before && !zero_sent_) {
            zero_sent_ = true;
            put(id_request_type);
            id_bytes_ = 0;
            state_ = state::read_id;
            return;
        }
        std::vector<uint8_t> b = reads_[read_index_];
        if ((number == o_.bad_check && !bad_sent_) || number == o_.always_bad_check) {
            bad_sent_ = true;
            b.back() ^= 0x5A;
        }
        for (uint8_t byte : b) put(byte);
        state_ = state::read_answer;
    }

    const options& o_;
    state state_ = state::waiting;
    std::string window_;
    std::string held_;  // a beginning of the wake-up string, not yet acted on
    const wire_block* kind_ = nullptr;
    std::vector<uint8_t> block_;
    long accepted_ = 0;
    std::vector<std::vector<uint8_t>> reads_;
    size_t read_index_ = 0;
    bool zero_sent_ = false;
    bool bad_sent_ = false;
    int id_bytes_ = 0;
    int64_t last_byte_ns_ = 0;
    long sessions_ = 0;  // wake-ups answered
    bool off_ = false;   // --off-at has turned the radio off
};

// The one wire of the cable: the PC's bytes and the radio's take turns on it.
class line {
public:
    explicit line(const options& o) : o_(o), byte_ns_(o.pace_bps ? 10000000000LL / o.pace_bps : 0) {}

    // Puts a byte on the line; false once the line has been hung up.
    bool put(uint8_t byte, int64_t arrived_ns)
    {
        if (byte_ns_) {
            free_ns_ = std::max(free_ns_, arrived_ns) + byte_ns_;
            sleep_until(free_ns_);
        }
        if (o_.hangup_after >= 0 && sent_ >= o_.hangup_after) return false;
        ++sent_;
        for (;;) {
            const ssize_t n = write(master_fd, &byte, 1);
            if (n == 1) {
                log_byte("sent", byte);
                return true;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR) return true;
            pollfd p{master_fd, POLLOUT, 0};
            poll(&p, 1, 100);
        }
    }

private:
    const options& o_;
    const int64_t byte_ns_;
    int64_t free_ns_ = 0;
    long sent_ = 0;
};

bool open_pty()
{
    master_fd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_fd < 0 || grantpt(master_fd) != 0 || unlockpt(master_fd) != 0) return false;
    const char* name = ptsname(master_fd);
    if (!name) return false;
    // Holding the slave open keeps the master readable between the editor's opens.
    slave_fd = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_fd < 0) return false;
    termios t{};
    tcgetattr(slave_fd, &t);
    cfmakeraw(&t);
    tcsetattr(slave_fd, TCSANOW, &t);
    fcntl(master_fd, F_SETFL, fcntl(master_fd, F_GETFL) | O_NONBLOCK);
    std::printf("%s\n", name);
    std::fflush(stdout);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    options o;
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (!parse_options(argc, argv, o)) {
        std::fputs(usage, stderr);
        return 2;
    }
    radio r(o);
    if (!o.memory_path.empty() && !r.memory.load(o.memory_path)) {
        std::fprintf(stderr, "rz35x-radio-sim: %s is not a channel data file\n", o.memory_path.c_str());
        return 2;
    }
    if (o.memory_path.empty()) r.memory.fresh();
    if (!o.log_path.empty() && !(byte_log = std::fopen(o.log_path.c_str(), "we"))) {
        std::perror(std::string("rz35x-radio-sim: ").append(o.log_path).c_str());
        return 2;
    }
    // Ready for a stop before anyone learns the path and can ask for one.
    const int stop_fd = stop_signals_fd();
    if (stop_fd < 0) return 1;
    signal(SIGPIPE, SIG_IGN);
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);  // pacing wants microseconds, not 50
    if (!open_pty()) {
        std::perror("rz35x-radio-sim: pseudo-terminal");
        return 1;
    }

    line wire(o);
    long received = 0;
    bool hung_up = false;
    int64_t last_put_ns = 0;
    while (!hung_up) {
        pollfd p[2] = {{master_fd, POLLIN, 0}, {stop_fd, POLLIN, 0}};
        // Paced, the PC's answer is looked for without sleeping for a moment
        // after each byte: a UART sees it at once, a woken process does not.
        const bool busy = o.pace_bps && now_ns() - last_put_ns < 400000;
        if (poll(p, 2, busy ? 0 : 100) < 0 && errno != EINTR) break;
        if (p[1].revents & POLLIN) break;
        // Bytes from the PC that wait unread mean it has not gone quiet,
        // however long this process was kept from reading them.
        if (!(p[0].revents & POLLIN)) {
            r.tick(last_put_ns);
            continue;
        }
        uint8_t bytes[256];
        const ssize_t n = read(master_fd, bytes, sizeof bytes);
        if (n <= 0) continue;
        const int64_t arrived = now_ns();
        for (ssize_t i = 0; i < n && !hung_up; ++i) {
            ++received;
            log_byte("received", bytes[i]);
            const bool echo = o.no_echo_after < 0 || received <= o.no_echo_after;
            if (echo && !wire.put(bytes[i], arrived)) hung_up = true;
            r.take(bytes[i]);
            for (uint8_t b : r.out)
                if (!hung_up && !wire.put(b, now_ns())) hung_up = true;
            r.out.clear();
        }
        last_put_ns = now_ns();
    }
    // A radio that loses the cable keeps the blocks it accepted.
    r.memory.save(o.memory_path);
    // The bytes already on the line reach the PC before the cable goes:
    // a hang-up empties the pseudo-terminal's buffers.
    if (hung_up) usleep(100000);
    close(master_fd);
    close(slave_fd);
    if (byte_log) std::fclose(byte_log);
    return 0;
}
