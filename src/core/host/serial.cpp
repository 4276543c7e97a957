// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "host/serial.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <vector>

#include "host/fd_waiter.h"
#include "host/port_holders.h"
#include "host/serial_trace.h"

namespace host {

// Drives one serial line through termios: takes it exclusively, sets it to raw 8N1, moves single
// bytes under a deadline and puts the old settings back on close. Input runs from read() into a
// raw buffer, through raw_byte() and the mark decoder, to receive_byte(); output goes out one
// write() at a time. An open() must come first, then configure(), since open() changes no line
// speed. A failure while waiting, reading or writing latches hung_up_, after which sends and
// receives return at once until the device is opened again. Buffer, decoder and hang-up flag
// belong to one opening and are reset with it.
struct serial_device::saved_settings {
    termios t{};
};

namespace {

// The steady clock never jumps when the system time is set, so deadlines built on it hold.
int64_t monotonic_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t monotonic_us()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// The pieces one after the other (not "text" + ...: GCC 12 at -O3 warns
// falsely, -Wrestrict, on a literal plus a temporary).
std::string words(std::initializer_list<std::string_view> parts)
{
    std::string text;
    for (std::string_view p : parts) text.append(p);
    return text;
}

std::string line_setup_text(int bps) { return words({"at ", std::to_string(bps), " bps 8N1, DTR and RTS raised"}); }

speed_t speed_code(int bps) { return bps == 2400 ? B2400 : B9600; }

// 0 or errno; EINVAL when the driver did not take the settings asked for.
int apply_settings(int fd, int bps)
{
    // Starts from the current settings, so that fields not assigned below keep the driver's
    // values.
    termios t{};
    if (tcgetattr(fd, &t) != 0) return errno;
    // Raw 8N1: nothing changes a byte on the way but the marking of bad ones.
    t.c_iflag = INPCK | PARMRK;
    t.c_oflag = 0;
    // CLOCAL ignores the carrier line, and CREAD turns the receiver on. Parity, a second stop bit
    // and RTS/CTS flow control are off because their flags are absent.
    t.c_cflag = CS8 | CREAD | CLOCAL;
    t.c_lflag = 0;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, speed_code(bps));
    cfsetospeed(&t, speed_code(bps));
    if (tcsetattr(fd, TCSANOW, &t) != 0) return errno;

    // tcsetattr() reports success if it could make any one of the changes, so only reading the
    // settings back shows whether all that matter were taken.
    termios back{};
    if (tcgetattr(fd, &back) != 0) return errno;
    const bool taken = cfgetospeed(&back) == speed_code(bps) && cfgetispeed(&back) == speed_code(bps) &&
                       (back.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS)) == CS8 &&
                       (back.c_iflag & (IXON | IXOFF | ISTRIP | INPCK | PARMRK)) == (INPCK | PARMRK);
    return taken ? 0 : EINVAL;
}

void raise_dtr_rts(int fd)
{
    int lines = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd, TIOCMBIS, &lines);  // a device without modem lines has nothing to raise
}

void ask_low_latency(int fd)
{
    // The driver's structure is read first so that only the one flag changes. Low latency is
    // merely a wish: a device that refuses either call works on without it.
    serial_struct s{};
    if (ioctl(fd, TIOCGSERIAL, &s) != 0) return;
    s.flags |= ASYNC_LOW_LATENCY;
    ioctl(fd, TIOCSSERIAL, &s);
}

}  // namespace

// Fed one raw byte at a time, it keeps its place in a mark between calls. 41 gives 41 at once; FF
// FF gives one good FF; FF 00 41 gives nothing twice and then 41 with the error set.
std::optional<parmrk_decoder::result> parmrk_decoder::take(uint8_t raw)
{
    switch (state_) {
    case state::plain:
        if (raw != 0xFF) return result{raw, false};
        state_ = state::after_ff;
        return std::nullopt;
    case state::after_ff:
        if (raw == 0x00) {
            state_ = state::after_ff00;
            return std::nullopt;
        }
        state_ = state::plain;
        // FF FF is the data byte; anything else cannot come from the driver.
        return result{raw == 0xFF ? uint8_t{0xFF} : uint8_t{0}, raw != 0xFF};
    case state::after_ff00:
        state_ = state::plain;
        return result{raw, true};
    }
    return std::nullopt;
}

int serial_timeout_ms()
{
    if (const char* text = std::getenv("RZ35X_SERIAL_TIMEOUT_MS")) {
        char* end = nullptr;
        const long ms = std::strtol(text, &end, 10);
        // The whole text must be a number from 1 to 60000: "500" gives 500, while "0", "5s",
        // "60001" and an empty value fall back to 1000.
        if (end != text && *end == '\0' && ms > 0 && ms <= 60000) return static_cast<int>(ms);
    }
    return 1000;
}

int serial_stale_wait_ms(int bps, int timeout_ms)
{
    // Ten bits a byte on the line: 20 bytes take 200000 / bps ms.
    const int ms = (200000 + bps / 2) / std::max(bps, 1);
    return std::min(ms, timeout_ms);
}

serial_device::serial_device() = default;
serial_device::~serial_device() { close(); }

int serial_device::open(const std::string& path)
{
    // A device opened twice gives its earlier line back first, so that neither the descriptor nor
    // the saved settings are lost.
    close();
    // Another program holding the port is a line error, not a shared line,
    // found before the open, which could raise DTR or take its bytes.
    if (!looked_) holder_ = other_holder(path);
    // A holder handed over by the caller counts for one open only; the next one looks afresh.
    looked_ = false;
    const bool held = holder_.has_value();
    // O_NONBLOCK keeps the open from waiting for a carrier, and the later reads and writes from
    // blocking past their deadlines. O_NOCTTY keeps the port from becoming the controlling
    // terminal.
    const int fd = held ? -1 : ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios saved{};
    int error = 0;
    // The order matters: the settings are saved before anything alters them, and another's
    // exclusive mark is looked for before TIOCEXCL sets our own.
    if (held) error = EBUSY;
    else if (fd < 0) error = errno;
    else if (!isatty(fd)) error = ENOTTY;
    else if (tcgetattr(fd, &saved) != 0) error = errno;
    else if (exclusive_mode_set(fd)) error = EBUSY;
    else if (flock(fd, LOCK_EX | LOCK_NB) != 0) error = errno == EWOULDBLOCK ? EBUSY : errno;
    else if (ioctl(fd, TIOCEXCL) != 0) error = errno;
    if (error != 0) {
        if (fd >= 0) ::close(fd);
        // path_ and the opening time are not set yet, so the path is passed directly, with time 0.
        if (trace_) trace_->event(path, 0, words({"open failed: ", std::strerror(error)}));
        return last_error_ = error;
    }
    fd_ = fd;
    timeout_ms_ = serial_timeout_ms();
    opened_us_ = monotonic_us();
    set_up_ = false;
    traced_dsr_.reset();
    path_ = path;
    saved_ = std::make_unique<saved_settings>();
    saved_->t = saved;
    hung_up_ = false;
    last_error_ = 0;
    decoder_ = parmrk_decoder{};
    raw_next_ = raw_end_ = 0;
    ask_low_latency(fd);
    return 0;
}

int serial_device::configure(int bps)
{
    if (!ready()) return last_error_ = hung_up_ ? EIO : EBADF;
    if (const int error = apply_settings(fd_, bps)) {
        trace(words({"set-up ", line_setup_text(bps), " failed: ", std::strerror(error)}));
        return last_error_ = error;
    }
    bps_ = bps;
    raise_dtr_rts(fd_);
    trace(words({set_up_ ? "set up again " : "open ", line_setup_text(bps)}));
    set_up_ = true;
    return 0;
}

void serial_device::discard_input()
{
    if (!ready()) return;
    int waiting = 0;
    if (ioctl(fd_, FIONREAD, &waiting) != 0) waiting = 0;
    tcflush(fd_, TCIFLUSH);
    // Bytes already read into raw_ count too, so this must come before the indexes are reset.
    // Marks are counted as raw bytes: one marked byte adds three.
    waiting += raw_end_ - raw_next_;
    raw_next_ = raw_end_ = 0;
    // Half a mark left in the decoder would swallow the first byte of the next transfer.
    decoder_ = parmrk_decoder{};
    if (waiting > 0) trace(words({"input discarded: ", std::to_string(waiting), " bytes waiting"}));
}

std::optional<bool> serial_device::dsr()
{
    if (!ready()) return std::nullopt;
    int lines = 0;
    bool status = true;
    if (ioctl(fd_, TIOCMGET, &lines) != 0) {
        // These two errors mean a device without modem lines, such as a pseudo-terminal; status
        // then stays true. Any other error is a failure, but does not mark the line as hung up.
        if (errno != ENOTTY && errno != EINVAL) {
            last_error_ = errno;
            trace(words({"modem lines not read: ", std::strerror(errno)}));
            return std::nullopt;
        }
    } else if (!(lines & TIOCM_DSR)) {
        status = false;
    }
    // The status is asked for between bytes all the time: only a change is news.
    if (traced_dsr_ != status) {
        traced_dsr_ = status;
        trace(status ? "DSR present" : "no DSR");
    }
    return status;
}

void serial_device::close()
{
    if (fd_ < 0) return;
    trace("close");
    // Must come before the descriptor is closed.
    if (!hung_up_ && saved_) tcsetattr(fd_, TCSANOW, &saved_->t);
    // The exclusive mark outlives our descriptor while others hold the line.
    ioctl(fd_, TIOCNXCL);
    flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
    path_.clear();
    bps_ = 0;
    saved_.reset();
    hung_up_ = false;
    decoder_ = parmrk_decoder{};
    raw_next_ = raw_end_ = 0;
}

bool serial_device::line_gone()
{
    if (fd_ < 0 || hung_up_) return true;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 0) < 0) return errno != EINTR;
    // A hang-up with input still waiting does not count yet, so the last bytes can be read first.
    return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(p.revents & POLLIN);
}

void serial_device::hang_up(int error)
{
    // The descriptor stays open here; close() still has to release it.
    hung_up_ = true;
    last_error_ = error != 0 ? error : EIO;
    trace(words({"line error: ", std::strerror(last_error_)}));
}

void serial_device::trace(std::string_view event) const
{
    if (trace_) trace_->event(path_, monotonic_us() - opened_us_, event);
}

// The next raw byte from the device, waiting until deadline_ms.
std::optional<uint8_t> serial_device::raw_byte(int64_t deadline_ms)
{
    // Buffered bytes are handed out without a look at the deadline.
    if (raw_next_ < raw_end_) return raw_[raw_next_++];
    for (;;) {
        if (hung_up_) return std::nullopt;
        // Wait first: right after a send the echo is never there yet.
        const int64_t left = deadline_ms - monotonic_ms();
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
        pollfd& p = fds[0];
        // A negative time would make poll() wait for ever. With 0, a deadline already past still
        // gets one look at the device.
        const int wait_ms = static_cast<int>(std::max<int64_t>(left, 0));
        const int r = wake_fd_ >= 0 ? poll(fds, 2, wait_ms) : wait_for(POLLIN, p.revents, wait_ms);
        if (r > 0 && wake_fd_ >= 0 && (fds[1].revents & POLLIN)) {
            if (on_wake_ && on_wake_()) return std::nullopt;
            // Only the wake descriptor was readable, so the wait goes on with the time left.
            // Falling through would take the missing POLLIN for a hang-up.
            if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
        }
        if (r < 0 && errno != EINTR) {
            hang_up(errno);
            return std::nullopt;
        }
        // An event without POLLIN is a hang-up or an error. When both come together, the input is
        // read first.
        if (r > 0 && !(p.revents & POLLIN)) {
            hang_up(EIO);
            return std::nullopt;
        }
        if (r > 0) {
            const ssize_t n = read(fd_, raw_, sizeof raw_);
            if (n > 0) {
                raw_next_ = 1;
                raw_end_ = static_cast<int>(n);
                return raw_[0];
            }
            // On a non-blocking terminal, an empty queue gives EAGAIN; a read of 0 bytes means
            // that the other side is gone.
            if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                hang_up(n == 0 ? EIO : errno);
                return std::nullopt;
            }
        }
        // A wait that ended early, or was interrupted by a signal, goes round again with the time
        // recomputed.
        if (r == 0 && left <= 0) return std::nullopt;
    }
}

int serial_device::wait_for(short events, short& revents, int timeout_ms)
{
    if (!waiter_) {
        pollfd p{fd_, events, 0};
        const int r = poll(&p, 1, timeout_ms);
        revents = p.revents;
        return r;
    }
    const int came = waiter_->wait(fd_, events, timeout_ms);
    revents = static_cast<short>(came > 0 ? came : 0);
    // The waiter returns the events themselves, so any positive value becomes 1, the count poll()
    // would give for one descriptor; 0 and negative values pass through.
    return came > 0 ? 1 : came;
}

line_state serial_device::line_status()
{
    line_state status;
    if (!ready()) return status;
    // Looks without consuming: a byte in raw_ or in the driver's queue stays for receive_byte().
    if (raw_next_ < raw_end_) {
        status.byte_waiting = true;
    } else {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 0) > 0) {
            if (p.revents & POLLIN) status.byte_waiting = true;
            else hang_up(EIO);
        }
    }
    status.failed = hung_up_;
    if (status.failed) return status;
    const auto present = dsr();
    status.failed = !present;
    status.dsr = present.value_or(false);
    return status;
}

bool serial_device::send_byte(uint8_t byte)
{
    if (!ready()) return false;
    // Cleared so that a time-out leaves 0 here, which tells it from a line failure.
    last_error_ = 0;
    const int64_t deadline = monotonic_ms() + timeout_ms_;
    for (;;) {
        // The write is tried first; waiting for room happens only when the driver's queue is full.
        // Success means that the driver took the byte, not that it has left the line.
        const ssize_t n = write(fd_, &byte, 1);
        if (n == 1) break;
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            hang_up(errno);
            return false;
        }
        const int64_t left = deadline - monotonic_ms();
        if (left <= 0) {
            trace(words(
                {"time-out: ", byte_text(byte), " not sent within ", std::to_string(timeout_ms_), " ms"}));
            return false;
        }
        pollfd p{fd_, POLLOUT, 0};
        const int r = wait_for(POLLOUT, p.revents, static_cast<int>(left));
        if ((r < 0 && errno != EINTR) || (r > 0 && !(p.revents & POLLOUT))) {
            hang_up(r < 0 ? errno : EIO);
            return false;
        }
    }
    if (observer_) observer_->sent(byte);
    if (trace_) trace(words({"sent ", byte_text(byte)}));
    return true;
}

received serial_device::receive_byte(int wait_ms)
{
    if (!ready()) return {};
    last_error_ = 0;
    // Set once for the whole call, so the three raw bytes of a mark share one time limit.
    const int64_t deadline = monotonic_ms() + wait_ms;
    for (;;) {
        const auto raw = raw_byte(deadline);
        if (!raw) {
            // A hang-up has told of itself.
            if (!hung_up_) {
                trace(words({"time-out: nothing received within ", std::to_string(wait_ms), " ms"}));
            }
            // The default result is a time-out; a hang-up and a stop asked for by on_wake_ return
            // the same. Part of a mark already taken stays in the decoder for the next call.
            return {};
        }
        const auto decoded = decoder_.take(*raw);
        if (!decoded) continue;
        if (decoded->error) {
            trace(words({"parity mark: ", byte_text(decoded->byte), " came with a parity or framing error"}));
            // The damaged value goes to the trace alone; neither the caller nor the observer gets
            // it.
            return {receive_state::marked, 0};
        }
        if (observer_) observer_->received(decoded->byte);
        if (trace_) trace(words({"received ", byte_text(decoded->byte)}));
        return {receive_state::byte, decoded->byte};
    }
}

}  // namespace host
