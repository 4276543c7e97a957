// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "transfer/transfer_steps.h"

#include <optional>

#include "help/help_viewer.h"
#include "terminal/signals.h"
#include "link/outcome_text.h"
#include "link/serial_line.h"
#include "radio/model.h"
#include "transfer/com_ports.h"
#include "document/document.h"

namespace {

// Holds the user's side of a transfer with the radio, shared by both directions. A caller opens
// the window, lets connect_radio walk the user through the cable and ready the port, and then runs
// the engine with a transfer_marks that turns its callbacks into marks on the screen. A failed
// outcome becomes one message box here, and end_transfer takes the window down. The open port
// lives behind ses.port and is shared by these steps. After a failed step stopped_by_signal has to
// be asked before a box is shown.
constexpr const char* wrong_radio_text = "Wrong Radio!";
constexpr const char* line_error_text = "Error in RS232C line. Data transfer unabled.";
// Where the editor's user sets the speed, for the causes.
constexpr const char* speed_setting = "the Transfer menu";

constexpr const char* connect_text =
    " Connect one end of the interface cable(PCX-2) to the radio,\r\n"
    " the other end to COM port of your PC, and turn on the radio.\r\n"
    " Then press the space bar on PC.\r\n\r\n";
constexpr const char* space_again_text = " Press the space bar again.\r\n\r\n";

constexpr const char* unusable_block_text =
    "Unable to use data in received data. Interrupting converion process of the channel data.";

// Writes a progress mark and shows it while the line is busy.
void progress_mark(screen& scr, char mark)
{
    scr.putch(static_cast<uint8_t>(mark));
    scr.flush();
}

bool is_cancel(key k) { return k == key::esc || k == key::f4; }

// Esc or F4 cancels, F1 shows help, the space bar goes on. What was typed
// before the request shows never answers it: a Space typed ahead must not
// start a transfer.
bool wait_space_bar(screen& scr, help_library& library, std::string_view help_topic)
{
    // The discard runs on each pass, so keys typed while the help was open are dropped as well.
    for (;;) {
        discard_keys(scr);
        const key k = wait_key(scr);
        if (is_cancel(k)) return false;
        if (k == key::f1) help(scr, library, help_topic);
        if (is_space_key(k)) return true;
    }
}

}  // namespace

saved_window_handle open_transfer_window(screen& scr, const session& ses, const char* title)
{
    auto window = saved_window_open(scr, 6, 9, 75, 21);
    draw_box(scr, 6, 9, 75, 21, box_style::single_reverse, box_divider::none);
    scr.gotoxy(9, 9);
    scr.cputs(title);
    scr.gotoxy(58, 9);
    scr.cprintf("[COM%d:%dbps]", host::com_number(ses.com_port), host::bits_per_second(ses.com_speed));
    key_bar(scr, transfer_key_bar);
    // Set only after the title and the port text are drawn. gotoxy counts from the window's
    // corner, so 9, 9 would now land at column 15, row 18 of the screen.
    scr.window(7, 10, 74, 20);
    scr.gotoxy(1, 1);
    return window;
}

void end_transfer(screen& scr, saved_window_handle& window)
{
    saved_window_close(scr, window);
    discard_keys(scr);
}

// Needs ses.port to be set: it is dereferenced without a test, whereas com_line and
// stopped_by_signal accept a null one.
bool connect_radio(screen& scr, session& ses, help_library& library, std::string_view help_topic)
{
    scr.cputs(connect_text);
    if (!wait_space_bar(scr, library, help_topic)) return false;

    com_ports& port = *ses.port;
    bool ready = false;
    uint8_t stale = 0;
    // A byte left over from before, on the port still open, is dropped.
    port.status(ses.com_port, ready);
    if (ready) port.receive(ses.com_port, stale);
    const std::string& device = com_device_of(ses);
    // The second status call runs only when the open succeeded, and ready then tells of the port
    // as it is now, not as it was before the open.
    if (!port.open(ses.com_port, device, host::bits_per_second(ses.com_speed)) || !port.status(ses.com_port, ready)) {
        if (!stopped_by_signal(ses)) report_line_error(scr, ses, port.failure());
        return false;
    }
    // Here a failed receive ends the attempt, while the result of the one before the open is
    // ignored.
    if (ready) {
        if (!port.receive(ses.com_port, stale)) {
            if (!stopped_by_signal(ses)) report_line_error(scr, ses, port.failure());
            return false;
        }
        if (is_cancel(read_key(scr))) return false;
    }

    scr.cputs(space_again_text);
    return wait_space_bar(scr, library, help_topic);
}

void transfer_marks::sending_block(const wire_block&, int)
{
    if (!reading_) progress_mark(scr_, '.');
}

// Not tied to reading_, unlike the marks on either side of it: each call adds a dot.
void transfer_marks::block_received(const wire_block&, int) { progress_mark(scr_, '.'); }

void transfer_marks::block_refused(const wire_block&)
{
    if (reading_) progress_mark(scr_, 'x');
}

// Reports only the stop request of a signal. Keys are not looked at, so Esc and F4 do not cancel
// through this call.
bool transfer_marks::cancel_requested() { return host::stop_requested(); }

void report_outcome(screen& scr, const session& ses, const transfer_outcome& outcome, bool reading)
{
    // There is no default, so a compiler can warn when a new result is not handled. The last four
    // share one box and differ in the cause that failure_text gives.
    switch (outcome.result) {
    case transfer_result::done:
    case transfer_result::cancelled:
        return;
    case transfer_result::wrong_radio:
        message_box(scr, wrong_radio_text, box_kind::ok);
        return;
    case transfer_result::unusable_block:
        message_box(scr, unusable_block_text, box_kind::ok);
        return;
    case transfer_result::line_error:
    case transfer_result::no_answer:
    case transfer_result::refused_block:
    case transfer_result::incomplete_read:
        report_line_error(scr, ses, failure_text(outcome, reading, speed_setting));
        return;
    }
}

void report_line_error(screen& scr, const session& ses, std::string_view cause)
{
    cause_box(scr, line_error_text, com_device_of(ses), cause);
}

byte_port* com_line(const session& ses) { return ses.port ? ses.port->line() : nullptr; }

bool stopped_by_signal(const session& ses)
{
    if (!host::stop_requested()) return false;
    // The port is closed first because handling the signal may end the program. The return below
    // covers the case where it comes back.
    if (ses.port) ses.port->close();
    host::handle_pending_signals();
    return true;
}
