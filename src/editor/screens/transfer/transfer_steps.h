// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// What the editor's Write and Read share: the window, the dialogue that gets
// the radio connected, the progress marks and the messages for the engine's
// outcome.
#pragma once

#include "document/document.h"
#include "help/help_file.h"

#include <string_view>

#include "link/engine.h"
#include "transfer/com_ports.h"
#include "ui/toolkit.h"

// The framed window over columns 6..75 and rows 9..21 with its title, the
// port text and the key bar; text then goes into columns 7..74, rows 10..20.
saved_window_handle open_transfer_window(screen& scr, const session& ses, const char* title);

// Closes the window and drops the keys typed meanwhile: every way out but
// the successful one.
void end_transfer(screen& scr, saved_window_handle& window);

// The cable instructions, both presses of the space bar and the port made
// ready; false when the user cancelled or the line failed (reported).
bool connect_radio(screen& scr, session& ses, help_library& library, std::string_view help_topic);

// The progress marks under the window's text: a write shows "." as each
// block goes out (a retry too); a read "." for a block taken and "x" for
// one refused.
class transfer_marks final : public transfer_observer {
public:
    transfer_marks(screen& scr, bool reading) : scr_(scr), reading_(reading) {}
    void sending_block(const wire_block& kind, int attempt) override;
    void block_received(const wire_block& kind, int offset) override;
    void block_refused(const wire_block& kind) override;
    // A stop signal (the terminal gone, a kill) ends the transfer.
    bool cancel_requested() override;

private:
    screen& scr_;
    bool reading_;
};

// The message for an outcome that is not done (nothing for a cancel);
// reading: the outcome is a read's.
void report_outcome(screen& scr, const session& ses, const transfer_outcome& outcome, bool reading);
// "Error in RS232C line. Data transfer unabled." and its OK, with a second
// line: the device behind the COM port and the cause.
void report_line_error(screen& scr, const session& ses, std::string_view cause);
// The engine's port over the open COM port; nullptr when none is open.
byte_port* com_line(const session& ses);
// After a step of the transfer that a stop signal may have ended: when one
// has, no message box (the terminal may be gone), the COM port given back,
// then what the signal asks for (the unsaved data saved, the program
// ended). False when no stop was asked for.
bool stopped_by_signal(const session& ses);

// Runs a transfer on the COM port connect_radio made ready, handing it the
// port and the progress marks, and shows its message when it failed; true
// when it was done. Reading: a read.
template <typename run>
bool transfer_on_com_port(screen& scr, const session& ses, bool reading, run&& transfer)
{
    byte_port* port = com_line(ses);
    if (!port) {
        report_line_error(scr, ses, port_not_open_text);
        return false;
    }
    transfer_marks marks(scr, reading);
    const transfer_outcome outcome = transfer(*port, marks);
    if (outcome.result == transfer_result::done) return true;
    if (!stopped_by_signal(ses)) report_outcome(scr, ses, outcome, reading);
    return false;
}
