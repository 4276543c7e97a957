/*
 * Carries out the opening and closing steps of a transfer. Text output is confined to a framed
 * window, the user is led through the cabling and two presses of the space bar, and then the radio
 * is woken and its answer compared with radio_id. connect_radio has to come before identify_radio,
 * because it opens the port that the exchange uses. Line failures are reported before false is
 * returned, so a caller only has to close the window.
 */
#include "link/transfer_steps.h"

#include <cstring>

#include "help/help_viewer.h"
#include "host/backend.h"
#include "link/serial_port.h"
#include "link/wire_protocol.h"
#include "radio/model.h"

const char* const wrong_radio_text = "Wrong Radio!";

namespace {

constexpr const char* connect_text =
    " Connect one end of the interface cable(PCX-2) to the radio,\r\n"
    " the other end to COM port of your PC, and turn on the radio.\r\n"
    " Then press the space bar on PC.\r\n\r\n";
constexpr const char* space_again_text = " Press the space bar again.\r\n\r\n";

bool is_cancel(key k) { return k == key::esc || k == key::f4; }

// Esc or F4 cancels, F1 shows help, the space bar goes on.
bool wait_space_bar(std::string_view help_topic)
{
    for (;;) {
        const key k = wait_key();
        if (is_cancel(k)) return false;
        if (k == key::f1) help(help_topic);
        if (is_space_key(k)) return true;
    }
}

}  // namespace

saved_window_handle open_transfer_window(const char* title)
{
    auto window = saved_window_open(6, 9, 75, 21);
    draw_box(6, 9, 75, 21, 1, 0);
    // Title and port text sit on the frame in screen coordinates, so they are written before
    // con::window narrows output to the inside.
    con::gotoxy(9, 9);
    con::cputs(title);
    con::gotoxy(58, 9);
    // com_port 1 with com_speed 0 shows [COM2:9600bps].
    con::cprintf("[COM%d:%sbps]", com_port + 1, com_speed ? "2400" : "9600");
    key_bar(transfer_key_bar);
    con::window(7, 10, 74, 20);
    con::gotoxy(1, 1);
    return window;
}

void end_transfer(saved_window_handle& window)
{
    saved_window_close(window);
    discard_keys();
}

bool connect_radio(std::string_view help_topic)
{
    // A space typed before the instructions appear must not count as the answer to them.
    discard_keys();
    con::cputs(connect_text);
    if (!wait_space_bar(help_topic)) return false;

    int16_t ready = 0;
    uint8_t stale = 0;
    serial_status(ready);
    if (ready) serial_receive(stale);
    if (serial_open() != 0 || serial_status(ready) != 0) {
        report_line_error();
        return false;
    }
    while (ready > 0) {
        if (serial_receive(stale) != 0) {
            report_line_error();
            return false;
        }
        if (is_cancel(read_key())) return false;
        --ready;
    }

    con::cputs(space_again_text);
    return wait_space_bar(help_topic);
}

bool identify_radio()
{
    uint8_t id[radio_id.size()] = {};
    bool complete = false;
    // Only an incomplete answer earns a second try; a complete but different one ends in the
    // message below.
    for (int attempt = 0; attempt < 2 && !complete; ++attempt) {
        for (char c : wake_string)
            if (link_send(static_cast<uint8_t>(c)) != 0) return false;
        complete = true;
        for (uint8_t& b : id) {
            if (link_receive(b) != 0) {
                complete = false;
                break;
            }
        }
    }
    // link_receive reports nothing itself, unlike link_send, so the report is made here.
    if (!complete) {
        report_line_error();
        return false;
    }
    // Case matters: "kt407" is another radio.
    if (std::memcmp(id, radio_id.data(), radio_id.size()) != 0) {
        message_box(wrong_radio_text, 0);
        return false;
    }
    return true;
}

void progress_mark(char mark)
{
    con::putch(static_cast<uint8_t>(mark));
    host::flush();
}
