// COM1 or COM2 made ready for a transfer: opened, its line looked at and
// the stale bytes taken; the transfer engine does the rest.
#pragma once

#include <cstdint>
#include "document/document.h"

// 0 when the port is open at com_speed with DTR and RTS raised and DSR
// present; 1 otherwise.
int16_t serial_open();
// ready is 1 when a byte is waiting (set whatever the result); 1 when the
// line shows an error or no DSR.
int16_t serial_status(int16_t& ready);
// 0 with the byte received; 1 on a time-out or a marked byte (byte stays 0).
int16_t serial_receive(uint8_t& byte);
void report_line_error();
