// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "transfer/com_ports.h"

#include "host/serial.h"
#include "terminal/signals.h"

// Keeps at most one serial line open and lets later transfers reuse it. Opening decides between
// the held line and a new device, and the status and receive calls answer only for the port that
// was opened. Each failure leaves its cause in a shared text, which only opening clears, so it is
// meaningful just after a call that returned false.
const char* const port_not_open_text = "the port is not open";

namespace {

constexpr const char* marked_byte_text = "a byte came with a parity or framing error";

std::string line_failure(const host::serial_device& d) { return serial_error_text(device_error(d)); }

}  // namespace

bool com_ports::open(host::com_port port, const std::string& device, int bps)
{
    failure_.clear();
    const bool same = line_ && open_port_ == port && line_->path() == device;
    // A line whose device has gone is dropped even for the same port and path, so that a new
    // device is opened.
    if (!same || line_->device().line_gone()) close();
    std::unique_ptr<host::serial_device> fresh;
    if (!line_) {
        fresh = std::make_unique<host::serial_device>();
        fresh->set_trace(trace_);
        fresh->set_observer(observer_);
        // A hang-up of the terminal or a kill must not wait for the transfer.
        fresh->set_wake(host::signal_wake_fd(), host::wake_asks_stop);
    }
    host::serial_device& d = fresh ? *fresh : line_->device();
    // What waited is left to the transfer's own discard reads.
    const serial_setup setup = set_up_serial_device(d, device, bps, waiting_input::keep);
    // Being open is enough to keep the device, even when setup reports a failure; the next call
    // for the same port and path then takes it up again. A device that did not open is destroyed
    // on return.
    if (fresh && fresh->is_open()) {
        line_ = std::make_unique<serial_line>(std::move(fresh));
        open_port_ = port;
    }
    failure_ = setup.reason;
    return setup.ok();
}

bool com_ports::status(host::com_port port, bool& ready)
{
    ready = false;
    if (!line_ || open_port_ != port) {
        failure_ = port_not_open_text;
        return false;
    }
    const host::line_state line = line_->device().line_status();
    ready = line.byte_waiting;
    // A failed line is reported before a missing DSR.
    if (line.failed)
        failure_ = line_failure(line_->device());
    else if (!line.dsr)
        failure_ = no_dsr_text;
    return !line.failed && line.dsr;
}

bool com_ports::receive(host::com_port port, uint8_t& byte)
{
    byte = 0;
    if (!line_ || open_port_ != port || !line_->device().ready()) {
        failure_ = port_not_open_text;
        return false;
    }
    const host::received r = line_->device().receive_byte(line_->device().timeout_ms());
    if (r.state != host::receive_state::byte) {
        failure_ = r.state == host::receive_state::marked ? marked_byte_text : line_failure(line_->device());
        return false;
    }
    byte = r.byte;
    return true;
}

void com_ports::close()
{
    // The line and its port are cleared together, since the other methods test both.
    line_.reset();
    open_port_.reset();
}

void com_ports::set_observer(host::serial_observer* observer)
{
    observer_ = observer;
    // An open line gets the new observer at once; later devices get it when they are opened.
    if (line_) line_->device().set_observer(observer);
}
