// The serial ports COM1 and COM2 on termios, answering in the status words
// of the PC BIOS serial service so the link layer above reads as designed.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace host {

// High byte: line status; low byte: modem status (or the received byte).
constexpr uint16_t line_timeout = 0x8000;
constexpr uint16_t line_framing_error = 0x0800;
constexpr uint16_t line_parity_error = 0x0400;
constexpr uint16_t line_overrun_error = 0x0200;
constexpr uint16_t line_data_ready = 0x0100;
constexpr uint16_t line_error_mask = 0x8E00;
constexpr uint16_t modem_dsr = 0x0020;

// Opens port 0 (COM1) or 1 (COM2) at bps (9600 or 2400), or takes the one
// already open on the same device, applying speed, DTR and RTS again.
// line_timeout when the port cannot be had; modem_dsr when DSR is present.
uint16_t serial_init(int port, int bps);
// Line and modem status of the open port; 0 (nothing waiting) for a port
// that is not open.
uint16_t serial_line_status(int port);
// line_timeout when the byte could not be sent in time.
uint16_t serial_send_byte(int port, uint8_t byte);
// One byte in the low byte, or an error bit in the high byte (and 0 below).
uint16_t serial_receive_byte(int port);
// Closes the open port, giving it back its settings from before.
void serial_close_all();

// Milliseconds one byte in or out may take: 1000, or RZ35X_SERIAL_TIMEOUT_MS.
int serial_timeout_ms();

// Watches every byte sent and received, for measurements.
struct serial_observer {
    virtual ~serial_observer() = default;
    virtual void sent(uint8_t byte) = 0;
    virtual void received(uint8_t byte) = 0;
};
void set_serial_observer(serial_observer* observer);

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

}  // namespace host
