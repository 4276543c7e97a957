/*
 * Drives one serial port at a time through a small byte-level interface: set up, ask status, send,
 * receive. The open line, its original settings and its unread bytes live in the_port. serial_init
 * must succeed first, as the other calls refuse a port that is not the open one. Received bytes
 * pass from the device through raw_byte and then the decoder, which picks out those the driver
 * marked as bad. Once a hang-up is noticed the port stays unusable until serial_init opens it
 * afresh.
 */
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
#include <string>

#include "host/settings.h"
#include "host/signals.h"

namespace host {

namespace {

// An fd of -1 means closed. The bytes from raw_next up to raw_end are still to be decoded.
struct open_port {
    int fd = -1;
    int port = -1;
    std::string device;
    termios saved{};
    bool hung_up = false;
    parmrk_decoder decoder;
    // Raw bytes read from the device and not yet decoded.
    uint8_t raw[256];
    int raw_next = 0;
    int raw_end = 0;
};

open_port the_port;
serial_observer* observer = nullptr;
bool exit_hook_set = false;

int64_t monotonic_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Does nothing when no port is open. Clearing the decoder and the raw bytes keeps leftovers of
// this line from being read as data of the next.
void close_port()
{
    if (the_port.fd < 0) return;
    // A hung-up line takes no settings; leave it be.
    if (!the_port.hung_up) tcsetattr(the_port.fd, TCSANOW, &the_port.saved);
    // The exclusive mark outlives our descriptor while others hold the line.
    ioctl(the_port.fd, TIOCNXCL);
    flock(the_port.fd, LOCK_UN);
    close(the_port.fd);
    the_port.fd = -1;
    the_port.port = -1;
    the_port.device.clear();
    the_port.hung_up = false;
    the_port.decoder = parmrk_decoder{};
    the_port.raw_next = the_port.raw_end = 0;
}

// A pseudo-terminal whose other side has gone, or a pulled USB adapter.
bool line_gone(int fd)
{
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 0) < 0) return errno != EINTR;
    // A line with input still waiting is not counted as gone, even if it has hung up.
    return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(p.revents & POLLIN);
}

// Any speed other than 2400 gives 9600.
speed_t speed_code(int bps) { return bps == 2400 ? B2400 : B9600; }

bool apply_settings(int fd, int bps)
{
    termios t{};
    if (tcgetattr(fd, &t) != 0) return false;
    // Raw 8N1: nothing changes a byte on the way but the marking of bad ones.
    t.c_iflag = INPCK | PARMRK;
    t.c_oflag = 0;
    t.c_cflag = CS8 | CREAD | CLOCAL;
    t.c_lflag = 0;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, speed_code(bps));
    cfsetospeed(&t, speed_code(bps));
    if (tcsetattr(fd, TCSANOW, &t) != 0) return false;

    // tcsetattr reports success when it could make only some of the changes, so the settings are
    // read back and compared.
    termios back{};
    if (tcgetattr(fd, &back) != 0) return false;
    return cfgetospeed(&back) == speed_code(bps) && cfgetispeed(&back) == speed_code(bps) &&
           (back.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS)) == CS8 &&
           (back.c_iflag & (IXON | IXOFF | ISTRIP | INPCK | PARMRK)) == (INPCK | PARMRK);
}

void raise_dtr_rts(int fd)
{
    int lines = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd, TIOCMBIS, &lines);  // a device without modem lines has nothing to raise
}

// Only a request: a device that does not support it works on without it.
void ask_low_latency(int fd)
{
    serial_struct s{};
    if (ioctl(fd, TIOCGSERIAL, &s) != 0) return;
    s.flags |= ASYNC_LOW_LATENCY;
    ioctl(fd, TIOCSSERIAL, &s);
}

// The modem-status byte: DSR, present where the device has no modem lines.
std::optional<uint16_t> modem_status(int fd)
{
    int lines = 0;
    if (ioctl(fd, TIOCMGET, &lines) != 0) {
        // These errors mean the device has no modem lines, as with a pseudo-terminal, and it is
        // treated as ready. Any other error gives no value, which the callers report as
        // line_timeout.
        if (errno == ENOTTY || errno == EINVAL) return modem_dsr;
        return std::nullopt;
    }
    return (lines & TIOCM_DSR) ? modem_dsr : 0;
}

bool open_device(int port)
{
    const std::string& device = settings.com_device[port];
    // O_NONBLOCK keeps open from waiting for a carrier and makes read and write return at once;
    // the waiting is done in poll, with a time limit. O_NOCTTY keeps the line from becoming the
    // controlling terminal.
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    termios saved{};
    // Another program holding the port is a line error, not a shared line.
    if (!isatty(fd) || tcgetattr(fd, &saved) != 0 || flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        ioctl(fd, TIOCEXCL) != 0) {
        close(fd);
        return false;
    }
    the_port.fd = fd;
    the_port.port = port;
    the_port.device = device;
    the_port.saved = saved;
    the_port.hung_up = false;
    if (!exit_hook_set) {
        std::atexit(serial_close_all);
        exit_hook_set = true;
    }
    ask_low_latency(fd);
    return true;
}

void notice_hang_up() { the_port.hung_up = true; }

// The next raw byte from the device, waiting until deadline_ms.
std::optional<uint8_t> raw_byte(int64_t deadline_ms)
{
    if (the_port.raw_next < the_port.raw_end) return the_port.raw[the_port.raw_next++];
    for (;;) {
        if (the_port.hung_up) return std::nullopt;
        // Wait first: right after a send the echo is never there yet.
        const int64_t left = deadline_ms - monotonic_ms();
        // A hang-up of the terminal or a kill must not wait for the transfer.
        pollfd fds[2] = {{the_port.fd, POLLIN, 0}, {signal_wake_fd(), POLLIN, 0}};
        pollfd& p = fds[0];
        // A negative wake descriptor leaves only the port to be polled. Past the deadline the wait
        // is 0, so input that is already there is still taken.
        const int r = poll(fds, fds[1].fd >= 0 ? 2 : 1, static_cast<int>(std::max<int64_t>(left, 0)));
        if (r > 0 && (fds[1].revents & POLLIN)) {
            handle_pending_signals();
            // Only the signal woke the poll, so go back to waiting with whatever time is left.
            if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
        }
        if (r < 0 && errno != EINTR) {
            notice_hang_up();
            return std::nullopt;
        }
        if (r > 0 && !(p.revents & POLLIN)) {
            notice_hang_up();
            return std::nullopt;
        }
        if (r > 0) {
            const ssize_t n = read(the_port.fd, the_port.raw, sizeof the_port.raw);
            if (n > 0) {
                the_port.raw_next = 1;
                the_port.raw_end = static_cast<int>(n);
                return the_port.raw[0];
            }
            if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                notice_hang_up();
                return std::nullopt;
            }
        }
        if (r == 0 && left <= 0) return std::nullopt;
    }
}

bool port_ready(int port) { return the_port.fd >= 0 && the_port.port == port && !the_port.hung_up; }

}  // namespace

// Undoes the PARMRK marking one raw byte at a time, giving nothing while a sequence is incomplete.
// 41 comes out as 41, FF FF as a single FF, and FF 00 41 as 41 with the error flag.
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
        // The whole text must be a number from 1 to 60000: "250" gives 250, while "250ms" and "0"
        // fall back to 1000.
        const long ms = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && ms > 0 && ms <= 60000) return static_cast<int>(ms);
    }
    return 1000;
}

void set_serial_observer(serial_observer* o) { observer = o; }

uint16_t serial_init(int port, int bps)
{
    if (port < 0 || port > 1) return line_timeout;
    // A changed device name counts as another port, so a new setting takes effect at the next
    // call. An unchanged live line stays open and only has its settings applied again, which is
    // how the speed changes.
    const bool same = the_port.fd >= 0 && the_port.port == port &&
                      the_port.device == settings.com_device[port];
    if (same && (the_port.hung_up || line_gone(the_port.fd))) close_port();
    if (!same) close_port();
    if (the_port.fd < 0 && !open_device(port)) return line_timeout;
    if (!apply_settings(the_port.fd, bps)) return line_timeout;
    raise_dtr_rts(the_port.fd);
    const auto modem = modem_status(the_port.fd);
    if (!modem) return line_timeout;
    return *modem;
}

uint16_t serial_line_status(int port)
{
    if (!port_ready(port)) return 0;
    uint16_t status = 0;
    // Bytes already read into the_port.raw no longer show up in poll, so they are looked at first.
    // Ready means a raw byte, perhaps only the start of a marked sequence, so a receive may still
    // have to wait.
    if (the_port.raw_next < the_port.raw_end) {
        status |= line_data_ready;
    } else {
        pollfd p{the_port.fd, POLLIN, 0};
        if (poll(&p, 1, 0) > 0) {
            if (p.revents & POLLIN) status |= line_data_ready;
            else notice_hang_up();
        }
    }
    if (the_port.hung_up) return status | line_timeout;
    const auto modem = modem_status(the_port.fd);
    if (!modem) return status | line_timeout;
    return status | *modem;
}

uint16_t serial_send_byte(int port, uint8_t byte)
{
    if (!port_ready(port)) return line_timeout;
    const int64_t deadline = monotonic_ms() + serial_timeout_ms();
    for (;;) {
        const ssize_t n = write(the_port.fd, &byte, 1);
        if (n == 1) break;
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            notice_hang_up();
            return line_timeout;
        }
        const int64_t left = deadline - monotonic_ms();
        if (left <= 0) return line_timeout;
        pollfd p{the_port.fd, POLLOUT, 0};
        const int r = poll(&p, 1, static_cast<int>(left));
        if ((r < 0 && errno != EINTR) || (r > 0 && !(p.revents & POLLOUT))) {
            notice_hang_up();
            return line_timeout;
        }
    }
    // Told only once the driver has accepted the byte.
    if (observer) observer->sent(byte);
    return 0;
}

uint16_t serial_receive_byte(int port)
{
    if (!port_ready(port)) return line_timeout;
    // One deadline covers all the raw bytes that make up one data byte, up to three for a marked
    // one.
    const int64_t deadline = monotonic_ms() + serial_timeout_ms();
    for (;;) {
        const auto raw = raw_byte(deadline);
        if (!raw) return line_timeout;
        const auto decoded = the_port.decoder.take(*raw);
        if (!decoded) continue;
        // A bad byte is dropped and only the error is returned; the observer does not see it.
        if (decoded->error) return line_framing_error | line_parity_error;
        if (observer) observer->received(decoded->byte);
        return decoded->byte;
    }
}

void serial_close_all() { close_port(); }

}  // namespace host
