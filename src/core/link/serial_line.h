// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// A serial device opened by its path for a transfer, set up exactly as the
// editor sets up COM1 and COM2 (exclusive, raw 8N1, DTR and RTS raised,
// PARMRK, low latency, the byte time-out and RZ35X_SERIAL_TIMEOUT_MS).
// Several may be open at once, each on a thread or an event loop's stack of
// its own.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/port_holders.h"
#include "link/engine.h"

namespace host {
class serial_device;
class serial_trace;
}

// The byte port over a serial device that someone else owns (the editor's
// COM port).
class device_port : public byte_port {
public:
    explicit device_port(host::serial_device& device) : device_(device) {}

    port_status send(uint8_t byte) override;
    port_status receive(uint8_t& byte) override;
    port_status receive_stale(uint8_t& byte) override;
    int last_os_error() const override;

private:
    host::serial_device& device_;
};

// A serial device of its own, as opened by open_serial_line.
class serial_line final : public byte_port {
public:
    explicit serial_line(std::unique_ptr<host::serial_device> device);
    // Closes the device, giving it back its settings and its exclusive mark.
    ~serial_line() override;

    port_status send(uint8_t byte) override { return port_.send(byte); }
    port_status receive(uint8_t& byte) override { return port_.receive(byte); }
    port_status receive_stale(uint8_t& byte) override { return port_.receive_stale(byte); }
    int last_os_error() const override { return port_.last_os_error(); }

    const std::string& path() const;
    int bps() const;
    // The device itself, for a front end that sets it up again between
    // transfers (the editor's COM port keeps its line open).
    host::serial_device& device() { return *device_; }

private:
    std::unique_ptr<host::serial_device> device_;
    device_port port_;
};

struct serial_open_result {
    std::unique_ptr<serial_line> line;  // null when the device could not be had
    int os_error = 0;                   // errno, 0 for a reason of our own
    std::string reason;                 // "device busy (held by another program)"...
};

// Opens path at bps (9600 or 2400), drops whatever input was already waiting
// (the rest of a cancelled transfer), and checks DSR (present where the
// device has no modem lines). Its events go to trace when one is given.
serial_open_result open_serial_line(const std::string& path, int bps, host::serial_trace* trace = nullptr);
// The same for a caller that has just looked for the holders of many ports
// at once (host::other_holders): holder is what it found for path.
serial_open_result open_serial_line(const std::string& path, int bps, host::serial_trace* trace,
                                    const std::optional<host::port_holder>& holder);

// Input that waited before a transfer: dropped whole, or kept for the
// transfer's own single-byte discard reads (the editor's COM port).
enum class waiting_input { drop, keep };

struct serial_setup {
    int os_error = 0;    // errno, 0 for a reason of our own
    std::string reason;  // "" when the device is ready; else as serial_open_result's

    bool ok() const { return reason.empty(); }
};

// The device shows no DSR: the cable is not plugged in, or not this one.
extern const char* const no_dsr_text;

// The one open sequence of both programs: device opened on path when it is
// not open yet (a port kept open between transfers is set up again), set to
// bps with DTR and RTS raised, waiting input dropped or kept, then DSR
// checked. The device keeps its trace, observer and wake as set before.
serial_setup set_up_serial_device(host::serial_device& device, const std::string& path, int bps,
                                  waiting_input input);

// Why path could not be opened, for a person: serial_error_text, and for a
// lack of rights the fix too ("permission denied (add yourself to the group
// dialout: ...)", with the group that owns the device).
std::string serial_open_failure_text(const std::string& path, int os_error);

// What to do about a device of group (empty: unknown) that the user may
// not open.
std::string permission_fix_text(const std::string& group);

// The errno of the device's last failed call, or EIO for a failure that
// left none (a line that failed without the system saying why).
int device_error(const host::serial_device& device);

// The reason for an errno from opening or using a serial device:
// "device busy (held by another program)", "permission denied",
// "no such device"...
std::string serial_error_text(int os_error);
