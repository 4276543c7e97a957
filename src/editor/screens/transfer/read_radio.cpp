// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Filling the editor with the data held in the radio: the editor's window
// over the transfer engine.
#include "backups/backups.h"
#include "link/engine.h"
#include "radio/codec.h"
#include "radio/model.h"
#include "transfer/transfer_steps.h"
#include "transfer/transfers.h"
#include "document/document.h"

namespace {

constexpr const char* read_title = " Reading the channel data from radio ";
constexpr const char* read_done_text =
    "Data input complete.  Channel data has now been transfered. Please turn off the radio.";

}  // namespace

radio_change read_ch_data(editor& ed)
{
    auto window = open_transfer_window(ed.scr, ed.ses, read_title);
    ed.doc.radio_image.fill(0);
    if (!connect_radio(ed.scr, ed.ses, ed.help, "read_ch_data")) {
        end_transfer(ed.scr, window);
        return radio_change::kept;
    }

    ed.scr.cputs(" Data being obtained.\r\n ");
    ed.scr.flush();
    const bool done = transfer_on_com_port(ed.scr, ed.ses, true, [&](byte_port& port, transfer_observer& marks) {
        const transfer_outcome outcome = read_radio(port, ed.doc.radio_image, marks);
        // Before anything else, whatever the answer to the load question,
        // and what an incomplete read brought too, marked so; a backup that
        // cannot be written does not stop the read.
        const read_brought brought = what_read_brought(outcome);
        if (brought != read_brought::nothing) {
            backup_info info;
            info.complete = brought == read_brought::all;
            info.kind = backup_kind::read;
            info.port = com_device_of(ed.ses);
            back_up_read(ed.doc.radio_image, ed.doc.radio.model, info);
        }
        return outcome;
    });
    if (!done) {
        end_transfer(ed.scr, window);
        return radio_change::kept;
    }
    if (data_modified(ed.doc) && message_box(ed.scr, load_question, box_kind::yes_no) != box_answer::yes) {
        end_transfer(ed.scr, window);
        return radio_change::kept;
    }

    replace_radio(ed.doc, decode_image(ed.doc.radio_image, ed.doc.radio.model));
    snapshot_image(ed.doc);
    ed.doc.file_name = default_file_name(ed.doc.radio.model);
    saved_window_close(ed.scr, window);
    message_box(ed.scr, read_done_text, box_kind::ok);
    return radio_change::replaced;
}
