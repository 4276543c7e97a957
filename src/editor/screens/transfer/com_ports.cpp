// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "transfer/com_ports.h"

#include "host/serial.h"
#include "terminal/signals.h"

bool com_ports::open(int port, const std::string& device, int bps)
{
    if (port < 0 || port > 1) return false;
    const bool same = line_ && open_port_ == port && line_->path() == device;
    if (!same || line_->device().line_gone()) close();
    if (!line_) {
        auto d = std::make_unique<host::serial_device>();
        d->set_trace(trace_);
        if (d->open(device) != 0) return false;
        d->set_observer(observer_);
        // A hang-up of the terminal or a kill must not wait for the transfer.
        d->set_wake(host::signal_wake_fd(), host::wake_asks_stop);
        line_ = std::make_unique<serial_line>(std::move(d));
        open_port_ = port;
    }
    host::serial_device& d = line_->device();
    if (d.configure(bps) != 0) return false;
    return d.dsr().value_or(false);
}

bool com_ports::status(int port, bool& ready)
{
    ready = false;
    if (!line_ || open_port_ != port) return false;
    const host::line_state line = line_->device().line_status();
    ready = line.byte_waiting;
    return !line.failed && line.dsr;
}

bool com_ports::receive(int port, uint8_t& byte)
{
    byte = 0;
    if (!line_ || open_port_ != port || !line_->device().ready()) return false;
    const host::received r = line_->device().receive_byte(line_->device().timeout_ms());
    if (r.state != host::receive_state::byte) return false;
    byte = r.byte;
    return true;
}

void com_ports::close()
{
    line_.reset();
    open_port_ = -1;
}

void com_ports::set_observer(host::serial_observer* observer)
{
    observer_ = observer;
    if (line_) line_->device().set_observer(observer);
}
