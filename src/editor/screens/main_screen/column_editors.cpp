// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "main_screen/column_editors.h"

#include <optional>
#include <string>
#include <string_view>

#include "main_screen/channel_table.h"
#include "fields/freq_entry.h"
#include "main_screen/priority_choice.h"
#include "main_screen/tone_choice.h"
#include "help/help_viewer.h"
#include "terminal/console.h"
#include "radio/model.h"
#include "fields/digit_field.h"
#include "ui/toolkit.h"
#include "document/document.h"

// Carries out a key pressed on a cell of the channel list, with one edit function per column,
// called by the main loop through column_table. The row is always top + line. Space switches
// flags, while digits, the period or Enter open an entry field or a chooser, and a cancelled entry
// leaves the record as it was. An accepted value also brings a blank row into use, and in the
// transmit columns it switches transmitting on. The functions draw other cells they affect; the
// caller redraws the cursor cell and records the undo step.
const char* const freq_range_text = "The Freq. entered exceeds the permitted max range.";

namespace {

using field_ptr = uint8_t ch_record::*;

bool valid_row(int line, int top)
{
    // Both the window and the table limit the row. This has to hold before row_of is used, which
    // does no check of its own.
    return line >= 0 && line < window_lines && top >= 0 && top + line < channel_rows;
}

// Gives a reference into the document, so writing to it changes the channel at once.
ch_record& row_of(editor& ed, int line, int top) { return ed.doc.ch_table[top + line]; }
bool is_memory_row(int line, int top) { return top + line < memory_channels; }
int screen_line(int line) { return first_window_line + line; }

// A toggle keeps only the lowest bit, inverted.
void toggle(uint8_t& flag) { flag = static_cast<uint8_t>((flag & 1) ^ 1); }

// The Space key of the columns that switch one flag of a row in use; on a
// blank row Space only brings the row into use. The main loop redraws the
// current cell.
void toggle_or_unblank(editor& ed, key k, int line, int top, field_ptr field, bool memory_only = false)
{
    if (!is_space_key(k) || !valid_row(line, top)) return;
    // For columns that mean nothing on the rows after the memory channels, where Space is then
    // ignored.
    if (memory_only && !is_memory_row(line, top)) return;
    ch_record& r = row_of(ed, line, top);
    if (r.blank)
        unblank_channel(ed, line, top);
    else
        toggle(r.*field);
}

// The same for the transmit columns, where a row with transmitting off
// first has it switched on.
void toggle_or_enable_tx(editor& ed, key k, int line, int top, field_ptr field)
{
    if (!is_space_key(k) || !valid_row(line, top)) return;
    ch_record& r = row_of(ed, line, top);
    // The first Space only makes the row able to transmit and keeps the flag as it was; the next
    // one toggles it.
    if (r.blank || r.txoff)
        enable_channel_tx(ed, line, top);
    else
        toggle(r.*field);
}

// Dsp Ch and Rx Freq.: Space takes a memory channel in or out of use; a
// channel taken out of use can no longer be anyone's priority channel.
void switch_in_use(editor& ed, int line, int top, bool memory_only)
{
    ch_record& r = row_of(ed, line, top);
    if (r.blank) {
        r.blank = 0;
    } else {
        // The limit applies only to taking a row out of use; a blank row past the memory channels
        // can still be brought back.
        if (memory_only && !is_memory_row(line, top)) return;
        r.blank = 1;
        // Done after the row is blanked, so that no row still names it as its priority channel.
        clear_priority_refs(ed, line, top);
    }
    draw_row(ed.scr, ed.doc, line, top);
}

// The key that opens the entry is also its first character, so callers pass it on.
bool opens_freq_entry(key k) { return is_digit_key(k) || char_of(k) == '.'; }

// The typed frequency on the raster, or false when cancelled or refused.
bool enter_freq(editor& ed, int col, int32_t current, int line, key k, int32_t& value)
{
    value = current;
    const column& c = column_table[col];
    // On failure value may hold a refused frequency, so callers must use it only when the result
    // is true.
    if (!freq_entry(ed.scr, ed.help, c.help_topic, value, c.x, screen_line(line), k)) return false;
    // Snapped before the range check, because rounding to the raster can move a frequency across a
    // limit; what is checked is exactly what gets stored.
    value = snap_to_raster(value, ed.doc.option_data.tuning_step);
    if (!in_permitted_range(value, ed.doc.factory_data)) {
        message_box(ed.scr, freq_range_text, box_kind::ok);
        return false;
    }
    return true;
}

// The squelch code: three digits, the first one the key that opened it.
bool enter_sqlcode(screen& scr, help_library& library, int line, key first_key, int16_t& code)
{
    const column& c = column_table[sqltype_col];
    digit_field f{"   ", std::nullopt, 1};
    // The opening digit is placed before the field runs, as its key has already been read.
    f.text[0] = static_cast<char>(char_of(first_key));
    key_bar(scr, cancel_key_bar);
    const digit_field_rules rules{
        .help_topic = c.help_topic,
        // The cell is a column wider than the code.
        .draw =
            [&scr, line, x = c.x](const digit_field& shown) {
                scr.textattr(attr_normal);
                scr.gotoxy(x + 3, screen_line(line));
                scr.putch(' ');
                show_digit_field(scr, shown, x, screen_line(line), attr_normal);
            },
    };
    const bool accepted = run_digit_field(scr, library, f, rules);
    // Hidden again on both ways out, before the result is looked at.
    set_cursor_type(scr, con::cursor_shape::hidden);
    if (!accepted) return false;
    const std::string& t = f.text;
    // Relies on an accepted field holding three digits: "023" gives 0 + 20 + 3 = 23.
    code = static_cast<int16_t>((t[0] - '0') * 100 + (t[1] - '0') * 10 + (t[2] - '0'));
    return true;
}

// What sets the decoder and encoder columns apart, so that choose_tone can serve both.
struct tone_column {
    int col;
    field_ptr on;
    field_ptr tone;
    // For the encoder this also switches transmitting on; for the decoder it only clears blank.
    void (*bring_into_use)(editor& ed, int line, int top);
};

constexpr tone_column decoder_column = {decoder_col, &ch_record::decoder, &ch_record::decoder_tone,
                                        unblank_channel};
constexpr tone_column encoder_column = {encoder_col, &ch_record::encoder, &ch_record::encoder_tone,
                                        enable_channel_tx};

void choose_tone(editor& ed, const tone_column& c, key k, int line, int top)
{
    // Space is left to the toggle that the callers run first. The callers have also checked the
    // row.
    if (!is_digit_key(k) && k != key::enter) return;
    ch_record& r = row_of(ed, line, top);
    const column& shown = column_table[c.col];
    // The key is passed on so that a digit can start the selection, together with the tone now
    // set.
    const std::optional<int> choice =
        select_ctcss_tone(ed.scr, ed.help, shown.help_topic, shown.x, screen_line(line), k, r.*c.tone);
    if (!choice) return;
    // Choosing a tone switches it on, even if the flag was off before.
    r.*c.on = 1;
    r.*c.tone = static_cast<uint8_t>(*choice);
    c.bring_into_use(ed, line, top);
}

}  // namespace

void unblank_channel(editor& ed, int line, int top)
{
    ch_record& r = row_of(ed, line, top);
    // Harmless on a row already in use, so callers need not check first. The whole row is drawn
    // because the main loop redraws only one cell.
    if (!r.blank) return;
    r.blank = 0;
    draw_row(ed.scr, ed.doc, line, top);
}

void enable_channel_tx(editor& ed, int line, int top)
{
    ch_record& r = row_of(ed, line, top);
    // Either flag alone is enough to act, and both are cleared, since a blank row may have
    // transmitting off as well.
    if (!r.blank && !r.txoff) return;
    r.blank = 0;
    r.txoff = 0;
    draw_row(ed.scr, ed.doc, line, top);
}

void clear_priority_refs(editor& ed, int line, int top)
{
    const int target = top + line;
    // Goes through the whole table, as rows outside the window can refer to the channel too.
    for (int i = 0; i < channel_rows; ++i) {
        ch_record& r = ed.doc.ch_table[i];
        if (r.prich_ch != target) continue;
        // Points the row at the VFO with priority switched off, so it never names a channel that
        // is out of use.
        r.prich_ch = vfo_row;
        r.prich = 0;
        if (i >= top && i < top + window_lines) draw_cell(ed.scr, ed.doc, prich_col, i - top, top, cell_highlight::none);
    }
}

void edit_dspch(editor& ed, key k, int line, int top)
{
    // Rows past the memory channels are refused in both directions here, unlike in the Rx Freq.
    // column.
    if (!is_space_key(k) || !valid_row(line, top) || !is_memory_row(line, top)) return;
    switch_in_use(ed, line, top, true);
}

void edit_rxfreq(editor& ed, key k, int line, int top)
{
    if (!valid_row(line, top)) return;
    if (is_space_key(k)) {
        switch_in_use(ed, line, top, true);
        return;
    }
    if (!opens_freq_entry(k)) return;
    ch_record& r = row_of(ed, line, top);
    int32_t value = 0;
    // Nothing is written to the record until the frequency has been accepted.
    if (!enter_freq(ed, rxfreq_col, r.rxfreq, line, k, value)) return;
    // A new receive frequency makes the channel simplex.
    r.rxfreq = r.txfreq = value;
    unblank_channel(ed, line, top);
    // unblank_channel draws nothing when the row was already in use, so the Tx cell that changed
    // along with the receive frequency is drawn here.
    draw_cell(ed.scr, ed.doc, txfreq_col, line, top, cell_highlight::none);
}

void edit_decoder(editor& ed, key k, int line, int top)
{
    if (!valid_row(line, top)) return;
    // Both calls get the key, but this one acts on Space and the next on digits and Enter, so at
    // most one of them does anything.
    toggle_or_unblank(ed, k, line, top, &ch_record::decoder);
    choose_tone(ed, decoder_column, k, line, top);
}

void edit_sqltype(editor& ed, key k, int line, int top)
{
    if (!valid_row(line, top)) return;
    toggle_or_unblank(ed, k, line, top, &ch_record::sqltype);
    if (!is_digit_key(k)) return;
    int16_t code = 0;
    if (!enter_sqlcode(ed.scr, ed.help, line, k, code)) return;
    ch_record& r = row_of(ed, line, top);
    // Stored only after the entry was accepted; the code also switches the squelch type on.
    r.sqlcode = code;
    r.sqltype = 1;
    unblank_channel(ed, line, top);
}

void edit_bclo(editor& ed, key k, int line, int top) { toggle_or_unblank(ed, k, line, top, &ch_record::bclo); }

void edit_scanskip(editor& ed, key k, int line, int top)
{
    // Scan skip applies to memory channels only.
    toggle_or_unblank(ed, k, line, top, &ch_record::scanskip, true);
}

void edit_btsave(editor& ed, key k, int line, int top) { toggle_or_unblank(ed, k, line, top, &ch_record::btsave); }

void edit_prich(editor& ed, key k, int line, int top)
{
    if (!valid_row(line, top)) return;
    toggle_or_unblank(ed, k, line, top, &ch_record::prich);
    // Space has been dealt with above; Enter opens the list of channels to choose from.
    if (k != key::enter) return;
    const std::optional<int> choice = select_priority_ch(ed, line, top);
    if (!choice) return;
    ch_record& r = row_of(ed, line, top);
    r.prich_ch = static_cast<uint8_t>(*choice);
    // Choosing a channel turns priority on, so no extra Space is needed.
    r.prich = 1;
    unblank_channel(ed, line, top);
}

void edit_txfreq(editor& ed, key k, int line, int top)
{
    if (!valid_row(line, top)) return;
    ch_record& r = row_of(ed, line, top);
    if (is_space_key(k)) {
        // Bringing a blank row into use keeps txoff as it is, unlike the other transmit columns,
        // because here the next Space switches it.
        if (r.blank) {
            unblank_channel(ed, line, top);
        } else {
            toggle(r.txoff);
            // The main loop redraws only this cell, so the rest of the row is brought up to date
            // here.
            draw_row(ed.scr, ed.doc, line, top);
        }
        return;
    }
    if (!opens_freq_entry(k)) return;
    int32_t value = 0;
    if (!enter_freq(ed, txfreq_col, r.txfreq, line, k, value)) return;
    // The receive frequency stays untouched, which is how a channel gets two different
    // frequencies.
    r.txfreq = value;
    // An entered transmit frequency switches transmitting on.
    enable_channel_tx(ed, line, top);
}

void edit_encoder(editor& ed, key k, int line, int top)
{
    if (!valid_row(line, top)) return;
    // Space goes to the toggle, digits and Enter to the tone choice, as in the decoder column.
    toggle_or_enable_tx(ed, k, line, top, &ch_record::encoder);
    choose_tone(ed, encoder_column, k, line, top);
}

void edit_power(editor& ed, key k, int line, int top)
{
    if (!is_space_key(k) || !valid_row(line, top)) return;
    ch_record& r = row_of(ed, line, top);
    // With transmitting off, Space only switches it on and keeps the power level. After that, 3
    // becomes 1 and any other value becomes 3.
    if (r.blank || r.txoff) {
        enable_channel_tx(ed, line, top);
        return;
    }
    // Hi and Low alternate; Mid (only from the radio or a file) becomes Hi.
    r.power = r.power == 3 ? 1 : 3;
}

void edit_pttid(editor& ed, key k, int line, int top) { toggle_or_enable_tx(ed, k, line, top, &ch_record::pttid); }
