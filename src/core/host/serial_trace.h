// The serial trace for support: every event on every serial line, one plain
// text line each, appended to a file the user can send with a bug report.
// Lines are gathered in memory and written out when a line closes, after a
// time-out or a line error, when the buffer fills, and at exit, so writing
// the trace costs a transfer next to nothing. Several lines may trace at
// once from threads of their own; a line is always written whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// The trace file asked for: given (--trace=FILE), else RZ35X_TRACE.
std::optional<std::string> serial_trace_path(const std::optional<std::string>& given);

// Starts appending to path (made when missing); 0 or errno. The trace is
// written out at exit too.
int start_serial_trace(const std::string& path);
// Writes out what is gathered and closes the file.
void stop_serial_trace();
// Writes out what is gathered.
void flush_serial_trace();

bool serial_trace_on();

// "PORT TIMEus EVENT": micros since the port was opened.
void trace_serial_event(std::string_view port, int64_t micros, std::string_view event);

// "0x41 'A'": a byte in hex and as a character ('.' for one that prints as
// none).
std::string byte_text(uint8_t byte);

}  // namespace host
