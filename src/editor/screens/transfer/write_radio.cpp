// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Programming the radio with the data being edited: the editor's window over
// the transfer engine.
#include "link/engine.h"
#include "radio/codec.h"
#include "radio/model.h"
#include "transfer/transfer_steps.h"
#include "transfer/transfers.h"
#include "document/document.h"

namespace {

// Sends the edited data to the radio: the model is encoded into radio_image, the user connects the
// cable, and write_radio sends the chosen part from that image.
constexpr const char* write_title = " Writing the channel data into radio ";
constexpr const char* write_done_text =
    "Data output complete. Channel data has now been transfered. Please turn off the radio.";

}  // namespace

void write_ch_data(editor& ed, write_part part)
{
    auto window = open_transfer_window(ed.scr, ed.ses, write_title);
    ed.doc.radio_image = encode_image(ed.doc.radio);
    // The image is encoded before this wait, so a cancel here still leaves radio_image
    // overwritten.
    if (!connect_radio(ed.scr, ed.ses, ed.help, "write_ch_data")) return end_transfer(ed.scr, window);

    ed.scr.cputs(" Data being transmitted.\r\n ");
    ed.scr.flush();
    const bool done = transfer_on_com_port(ed.scr, ed.ses, false, [&](byte_port& port, transfer_observer& marks) {
        return write_radio(port, ed.doc.radio_image, part, marks);
    });
    // The failure's message has already been shown inside transfer_on_com_port.
    if (!done) return end_transfer(ed.scr, window);

    saved_window_close(ed.scr, window);
    message_box(ed.scr, write_done_text, box_kind::ok);
}
