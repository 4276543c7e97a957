// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Serial devices on termios. A serial_device is one open line, set up for
// the radio; several may be open at once, each used by one thread, and each
// is given back (settings, exclusive mark) when it is closed or destroyed:
// its owner's lifetime, not an exit hook, decides when.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "host/port_holders.h"

namespace host {

class fd_waiter;
class serial_trace;

// What a wait for one byte brought: the byte, nothing in time (or a line
// that has failed), or a byte that came marked with a parity or framing
// error.
enum class receive_state : uint8_t { byte, time_out, marked };
struct received {
    receive_state state = receive_state::time_out;
    uint8_t byte = 0;  // 0 unless state is byte
};

// The line as it stands between bytes.
struct line_state {
    bool byte_waiting = false;
    bool dsr = false;
    bool failed = false;  // hung up, or its modem lines could not be read
};

// Milliseconds one byte in or out may take: 1000, or RZ35X_SERIAL_TIMEOUT_MS.
// Read from the environment: a device takes it once, when it opens.
int serial_timeout_ms();
// Milliseconds for a byte already on its way: 20 byte times at bps (21 at
// 9600, 83 at 2400), never more than timeout_ms.
int serial_stale_wait_ms(int bps, int timeout_ms);

// Watches every byte sent and received on one device, for measurements.
struct serial_observer {
    virtual ~serial_observer() = default;
    virtual void sent(uint8_t byte) = 0;
    virtual void received(uint8_t byte) = 0;
};

// Undoes the marking of PARMRK input: FF FF is a data byte FF, FF 00 x is a
// byte x that arrived with a parity or framing error.
class parmrk_decoder {
public:
    struct result {
        uint8_t byte;
        bool error;
    };
    // The byte in full, or nothing while a mark is still incomplete.
    std::optional<result> take(uint8_t raw);
    bool pending() const { return state_ != state::plain; }

private:
    enum class state { plain, after_ff, after_ff00 };
    state state_ = state::plain;
};

class serial_device {
public:
    serial_device();
    ~serial_device();
    serial_device(const serial_device&) = delete;
    serial_device& operator=(const serial_device&) = delete;

    // Opens path exclusively (TIOCEXCL and flock: a port another program
    // holds gives EBUSY) and asks for low latency; 0 or errno.
    int open(const std::string& path);
    // Raw 8N1 at bps (9600 or 2400), read back to check, DTR and RTS
    // raised; 0 or errno.
    int configure(int bps);
    // Drops the bytes that wait in the input queue: what a radio sent after
    // a cancelled transfer must not meet the next one.
    void discard_input();
    // Whether DSR is present (always, for a device without modem lines);
    // nothing when the device fails.
    std::optional<bool> dsr();
    // Gives the device back its settings from before and its exclusive
    // mark, and closes it. A hung-up line takes no settings.
    void close();

    bool is_open() const { return fd_ >= 0; }
    // Open and not hung up.
    bool ready() const { return fd_ >= 0 && !hung_up_; }
    // A pseudo-terminal whose other side has gone, or a pulled adapter.
    bool line_gone();
    const std::string& path() const { return path_; }
    int bps() const { return bps_; }
    // serial_timeout_ms() as it was when the device opened.
    int timeout_ms() const { return timeout_ms_; }
    // errno of the last failure, 0 where there was none (a time-out).
    int last_error() const { return last_error_; }

    // Nothing waiting, no DSR and not failed for a device that is not open.
    line_state line_status();
    // False when the byte could not be sent in time or the line failed.
    bool send_byte(uint8_t byte);
    // One byte, waiting at most wait_ms for it.
    received receive_byte(int wait_ms);

    void set_observer(serial_observer* observer) { observer_ = observer; }
    // Where the device's events go, nullptr for nowhere; before open().
    void set_trace(serial_trace* trace) { trace_ = trace; }
    // Who holds the port, if anyone, as the caller has just looked for many
    // ports at once (other_holders), for the next open(); without it the
    // open looks itself.
    void set_holder(std::optional<port_holder> holder)
    {
        holder_ = std::move(holder);
        looked_ = true;
    }
    // Who held the port when the last open() failed for it, where that was
    // found: its failure names them without looking again.
    const std::optional<port_holder>& holder() const { return holder_; }
    // A long wait also watches fd (the signal pipe) and calls on_wake when
    // it is readable; on_wake returning true ends the wait at once, as a
    // time-out, so that a stop need not wait for the transfer. Nothing
    // closes the device under the wait: the transfer ends and its owner
    // does the rest.
    void set_wake(int fd, bool (*on_wake)())
    {
        wake_fd_ = fd;
        on_wake_ = on_wake;
    }

    // Where the waits between bytes go (a fiber_loop's, so that others run
    // meanwhile); nullptr for poll(). A device with a waiter has no wake:
    // its transfer sees a stop between bytes.
    void set_waiter(fd_waiter* waiter) { waiter_ = waiter; }

private:
    std::optional<uint8_t> raw_byte(int64_t deadline_ms);
    // poll() on the device alone, or the waiter's wait, as poll() returns;
    // the events that came in revents.
    int wait_for(short events, short& revents, int timeout_ms);
    void hang_up(int error);
    // A line of the serial trace, timed from the open.
    void trace(std::string_view event) const;

    int fd_ = -1;
    std::string path_;
    int bps_ = 0;
    int timeout_ms_ = 1000;
    struct saved_settings;
    std::unique_ptr<saved_settings> saved_;  // the termios from before
    bool hung_up_ = false;
    int last_error_ = 0;
    parmrk_decoder decoder_;
    // Raw bytes read from the device and not yet decoded.
    uint8_t raw_[256];
    int raw_next_ = 0;
    int raw_end_ = 0;
    serial_observer* observer_ = nullptr;
    serial_trace* trace_ = nullptr;
    std::optional<port_holder> holder_;
    bool looked_ = false;  // holder_ is the caller's for the next open()
    int wake_fd_ = -1;
    bool (*on_wake_)() = nullptr;
    fd_waiter* waiter_ = nullptr;
    int64_t opened_us_ = 0;  // monotonic clock
    bool set_up_ = false;    // configured since the open
    std::optional<bool> traced_dsr_;  // the DSR the trace last told of, once it has
};

}  // namespace host
