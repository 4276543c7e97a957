// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "link/serial_line.h"

#include <cerrno>
#include <cstring>

#include "host/files.h"
#include "host/port_holders.h"
#include "host/serial.h"

namespace {

// Nothing in time is a time-out on a line still there, else its failure.
port_status nothing_from(const host::serial_device& device)
{
    // Asked only after a send or receive has already failed, so the device's state at that moment
    // decides: still ready means a time-out, anything else a failed line.
    return device.ready() ? port_status::time_out : port_status::line_failed;
}

port_status receive_within(host::serial_device& device, uint8_t& byte, int wait_ms)
{
    const host::received r = device.receive_byte(wait_ms);
    // Copied before the state is looked at, so the caller's byte is overwritten even when nothing
    // came. It means something only when the result is ok.
    byte = r.byte;
    switch (r.state) {
    case host::receive_state::byte: return port_status::ok;
    case host::receive_state::marked: return port_status::bad_byte;
    // Leaves the switch rather than returning time_out, because a line that has gone can also look
    // like silence; nothing_from tells the two apart.
    case host::receive_state::time_out: break;
    }
    return nothing_from(device);
}

// holder: who the open found holding path; without one, they are looked for.
std::string open_failure_text(const std::string& path, int os_error, std::optional<host::port_holder> holder)
{
    // The search runs only for a busy device whose holder the open did not already supply. If it
    // finds nobody either, the general busy text below is used.
    if (os_error == EBUSY && !holder) holder = host::other_holder(path);
    if (os_error == EBUSY && holder) return "device busy (held by " + host::holder_text(*holder) + ")";
    const std::string reason = serial_error_text(os_error);
    // Only a lack of rights gets the advice in brackets: ENOENT gives just "no such device", while
    // EACCES gives "permission denied (...)" with the fix for the device's group.
    if (os_error != EACCES && os_error != EPERM) return reason;
    return reason + " (" + permission_fix_text(host::group_of(path)) + ")";
}

}  // namespace

port_status device_port::send(uint8_t byte)
{
    return device_.send_byte(byte) ? port_status::ok : nothing_from(device_);
}

port_status device_port::receive(uint8_t& byte)
{
    return receive_within(device_, byte, device_.timeout_ms());
}

port_status device_port::receive_stale(uint8_t& byte)
{
    // The wait is worked out on each call from the current speed and time-out, so it follows a
    // device that has been configured again.
    return receive_within(device_, byte, host::serial_stale_wait_ms(device_.bps(), device_.timeout_ms()));
}

int device_port::last_os_error() const { return device_.last_error(); }

// device must not be null, as it is dereferenced here. port_ keeps a reference into device_, so
// device_ has to stay declared before it in the class.
serial_line::serial_line(std::unique_ptr<host::serial_device> device)
    : device_(std::move(device)), port_(*device_)
{
}

serial_line::~serial_line() { device_->close(); }

const std::string& serial_line::path() const { return device_->path(); }

int serial_line::bps() const { return device_->bps(); }

const char* const no_dsr_text = "no DSR from the cable (is it plugged in?)";

// Each step runs only if those before it succeeded, and the first error is the one reported. A
// failure does not close the device here; that is left to its owner.
serial_setup set_up_serial_device(host::serial_device& device, const std::string& path, int bps,
                                  waiting_input input)
{
    serial_setup result;
    // A device that is already open is not opened again, and path then serves only the failure
    // text.
    int error = device.is_open() ? 0 : device.open(path);
    if (error == 0) error = device.configure(bps);
    if (error == 0 && input == waiting_input::drop) device.discard_input();
    std::optional<bool> modem;  // DSR
    if (error == 0) {
        modem = device.dsr();
        // No value means the DSR query itself failed, unlike a false one. device_error never gives
        // 0, so this failure cannot pass as success below.
        if (!modem) error = device_error(device);
    }
    if (error != 0) {
        result.os_error = error;
        result.reason = open_failure_text(path, error, device.holder());
    } else if (!*modem) {
        // os_error stays 0 here, so callers must test ok(), which looks at the reason, and not the
        // errno.
        result.reason = no_dsr_text;
    }
    return result;
}

namespace {

// Takes ownership of the device: on failure it is destroyed on return and line stays null, on
// success it moves into the serial_line.
serial_open_result open_device(std::unique_ptr<host::serial_device> device, const std::string& path, int bps)
{
    serial_open_result result;
    const serial_setup setup = set_up_serial_device(*device, path, bps, waiting_input::drop);
    if (!setup.ok()) {
        result.os_error = setup.os_error;
        result.reason = setup.reason;
        return result;
    }
    result.line = std::make_unique<serial_line>(std::move(device));
    return result;
}

}  // namespace

serial_open_result open_serial_line(const std::string& path, int bps, host::serial_trace* trace)
{
    auto device = std::make_unique<host::serial_device>();
    // Set before the open, so that the trace is already in place for the set-up steps.
    device->set_trace(trace);
    return open_device(std::move(device), path, bps);
}

serial_open_result open_serial_line(const std::string& path, int bps, host::serial_trace* trace,
                                    const std::optional<host::port_holder>& holder)
{
    auto device = std::make_unique<host::serial_device>();
    device->set_trace(trace);
    // Has to come before open_device, whose failure text takes the holder from the device; with
    // one known, a busy port is not searched for again.
    device->set_holder(holder);
    return open_device(std::move(device), path, bps);
}

std::string permission_fix_text(const std::string& group)
{
    // Debian gives serial devices to dialout; a device of root's group
    // wants the administrator, not a group to join.
    if (group == "root") return "the device belongs to the group root: ask the administrator for access to it";
    const std::string g = group.empty() ? "dialout" : group;
    return std::string("add yourself to the group ").append(g).append(": sudo usermod -aG ").append(g).append(
        " $USER, then log in again");
}

std::string serial_open_failure_text(const std::string& path, int os_error)
{
    // With no holder passed, EBUSY makes this call look for one itself.
    return open_failure_text(path, os_error, std::nullopt);
}

// Callers use 0 for no error, so a failure without an errno must still come out as nonzero.
int device_error(const host::serial_device& device) { return device.last_error() != 0 ? device.last_error() : EIO; }

std::string serial_error_text(int os_error)
{
    switch (os_error) {
    case EBUSY:
        return "device busy (held by another program)";
    case EACCES:
    case EPERM:
        return "permission denied";
    case ENOENT:
        return "no such device";
    case ENXIO:
    case ENODEV:
        return "device not present";
    case ENOTTY:
        return "not a serial device";
    case EINVAL:
        return "speed or line settings not taken by the device";
    case EIO:
        return "input/output error (line hung up?)";
    default:
        // The system's words alone would not say that it was the port.
        return std::string("the device refused to be opened (") + std::strerror(os_error) + ")";
    }
}
