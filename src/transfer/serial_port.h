// Byte access to COM1 or COM2 for the transfers, and the link layer that
// takes back the cable's echo of every byte sent.
#pragma once

#include <cstdint>

extern const char* const line_error_text;

// 0 when the port is open at com_speed with DTR and RTS raised and DSR
// present; 1 otherwise.
int16_t serial_open();
// ready is 1 when a byte is waiting (set whatever the result); 1 when the
// line shows an error or no DSR.
int16_t serial_status(int16_t& ready);
// 0 when the byte went out in time.
int16_t serial_send(uint8_t byte);
// 0 with the byte received; 1 on a time-out or a marked byte (byte stays 0).
int16_t serial_receive(uint8_t& byte);

// Sends the byte and takes its echo; 1 on failure, already reported.
int16_t link_send(uint8_t byte);
// -1 on failure (nothing reported), 0 with the byte.
int16_t link_receive(uint8_t& byte);
void report_line_error();
