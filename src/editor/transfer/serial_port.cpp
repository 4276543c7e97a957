/*
 * Works the port chosen by com_port through the host's serial calls and reduces each status word
 * to 0 for success or 1 for failure; showing a message is left to a separate call,
 * report_line_error.
 */
#include "transfer/serial_port.h"

#include "host/serial.h"
#include "radio/model.h"
#include "ui/toolkit.h"
#include "document/document.h"

namespace {

constexpr const char* line_error_text = "Error in RS232C line. Data transfer unabled.";

int bps_of_speed() { return com_speed ? 2400 : 9600; }

}  // namespace

int16_t serial_open()
{
    const uint16_t word = host::serial_init(com_port, bps_of_speed());
    return (word & host::line_timeout) || !(word & host::modem_dsr) ? 1 : 0;
}

int16_t serial_status(int16_t& ready)
{
    ready = 0;
    const uint16_t word = host::serial_line_status(com_port);
    if (word & host::line_data_ready) ready = 1;
    return (word & host::line_error_mask) || !(word & host::modem_dsr) ? 1 : 0;
}

int16_t serial_receive(uint8_t& byte)
{
    byte = 0;
    const uint16_t word = host::serial_receive_byte(com_port);
    // Tested before the low bits are taken as data, so a marked byte leaves byte at 0.
    if (word & host::line_error_mask) return 1;
    byte = static_cast<uint8_t>(word & 0xFF);
    return 0;
}

void report_line_error() { message_box(line_error_text, 0); }
