// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// COM1 and COM2: the editor's two named ports over the core's serial line.
// One is open at a time; it stays open between transfers on the same device
// (DTR and RTS stay raised) and is given back when its owner, the editor's
// main, ends, by any way out.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/settings.h"
#include "link/serial_line.h"

namespace host {
struct serial_observer;
class serial_trace;
}

// The cause when a transfer finds no port open.
extern const char* const port_not_open_text;

class com_ports {
public:
    com_ports() = default;
    com_ports(const com_ports&) = delete;
    com_ports& operator=(const com_ports&) = delete;

    // Opens port on device at bps, or takes the line already open on that
    // device and sets speed, DTR and RTS again; false when the device cannot
    // be had or shows no DSR.
    bool open(host::com_port port, const std::string& device, int bps);
    // Why the last open, status or receive failed, as rz35xc says it ("no
    // such device", "permission denied (...)", "no DSR from the cable (is
    // it plugged in?)"); "" after an open that succeeded.
    const std::string& failure() const { return failure_; }
    // Whether port's line is sound with DSR present; ready tells whether a
    // byte waits, whatever the result (false while port is not the one open).
    bool status(host::com_port port, bool& ready);
    // One byte of port within the byte time-out; false on a time-out, a byte
    // that came marked or a port not open (byte stays 0).
    bool receive(host::com_port port, uint8_t& byte);
    // The transfer engine's port over the open line, or nullptr.
    byte_port* line() { return line_.get(); }
    // Gives the device back its settings and its exclusive mark.
    void close();

    // Watches every byte of the ports opened from now on (measurements).
    void set_observer(host::serial_observer* observer);
    // Where the events of the ports opened from now on go (the trace the
    // editor's main owns), nullptr for nowhere.
    void set_trace(host::serial_trace* trace) { trace_ = trace; }

private:
    std::unique_ptr<serial_line> line_;
    std::optional<host::com_port> open_port_;  // the port line_ is
    host::serial_observer* observer_ = nullptr;
    host::serial_trace* trace_ = nullptr;
    std::string failure_;
};
