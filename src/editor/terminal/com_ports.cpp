// COM1 and COM2: the editor's two named ports over serial devices. One is
// open at a time; it stays open between transfers on the same device.
#include "host/serial.h"
#include "host/settings.h"
#include "terminal/signals.h"

namespace host {

namespace {

serial_device the_port;
int open_port = -1;  // 0 or 1 while the_port is COM1 or COM2
serial_observer* com_observer = nullptr;
serial_trace* com_trace = nullptr;

bool port_ready(int port) { return open_port == port && the_port.ready(); }

}  // namespace

void set_serial_observer(serial_observer* o)
{
    com_observer = o;
    the_port.set_observer(o);
}

void set_com_trace(serial_trace* trace)
{
    com_trace = trace;
    the_port.set_trace(trace);
}

uint16_t serial_init(int port, int bps)
{
    if (port < 0 || port > 1) return line_timeout;
    const std::string& device = settings.com_device[port];
    const bool same = the_port.is_open() && open_port == port && the_port.path() == device;
    if (!same || the_port.line_gone()) {
        the_port.close();
        open_port = -1;
    }
    if (!the_port.is_open()) {
        if (the_port.open(device) != 0) return line_timeout;
        open_port = port;
        the_port.set_observer(com_observer);
        // A hang-up of the terminal or a kill must not wait for the transfer.
        the_port.set_wake(signal_wake_fd(), handle_pending_signals);
    }
    if (the_port.configure(bps) != 0) return line_timeout;
    const auto modem = the_port.modem_status();
    if (!modem) return line_timeout;
    return *modem;
}

uint16_t serial_line_status(int port)
{
    if (open_port != port || !the_port.is_open()) return 0;
    return the_port.line_status();
}

uint16_t serial_send_byte(int port, uint8_t byte)
{
    if (!port_ready(port)) return line_timeout;
    return the_port.send_byte(byte);
}

uint16_t serial_receive_byte(int port, int wait_ms)
{
    if (!port_ready(port)) return line_timeout;
    return the_port.receive_byte(wait_ms > 0 ? wait_ms : serial_timeout_ms());
}

serial_device* com_device(int port) { return open_port == port && the_port.is_open() ? &the_port : nullptr; }

}  // namespace host
