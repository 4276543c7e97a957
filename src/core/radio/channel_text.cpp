// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "radio/channel_text.h"

#include <cstdio>

#include "radio/frequency.h"

// Turns channel records into the fixed-width cells of the channel table. channel_cell_text checks
// the column and row, then calls the column's function through cell_texts, handing it the record
// with its row and model. The headings here, cell_texts and the column constants share one order,
// so a column moved in one must move in the others. A blank record shows dashes in every column
// but the row number.
const std::array<column_heading, column_count> column_headings = {{
    {"Dsp", "Ch"},
    {"", "Rx Freq."},
    {"CTCSS", "Decoder"},
    {"SQL", "Type"},
    {"", "BCLO"},
    {"SCAN", "Skip"},
    {"", "BS"},
    {"PRI", "Scan"},
    {"", "Tx Freq."},
    {"CTCSS", "Encoder"},
    {"Tx", "Pwr"},
    {"", "ANI"},
}};

namespace {

// The format must take exactly one int; text beyond 15 characters is cut off.
std::string two_digits(int n, const char* format)
{
    char text[16];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

const char* on_off(uint8_t flag) { return flag ? "on " : "off"; }

bool tx_hidden(const ch_record& r) { return r.blank || r.txoff; }

// Every result is five characters wide, like the entries of ctcss_tone_texts. The index is checked
// first, so a tone outside the table shows question marks.
std::string tone_cell(uint8_t on, uint8_t tone)
{
    if (!on) return "off  ";
    return tone < ctcss_tone_count ? ctcss_tone_texts[tone] : "?????";
}

// What a cell's text depends on beside its record: the RZ-350 has no
// squelch code and no ANI.
struct cell_context {
    int row;
    bool rz350;
};

using cell_text = std::string (*)(const ch_record& r, cell_context at);

std::string dspch_text(const ch_record&, cell_context at)
{
    if (at.row == cal_row) return "C ";
    if (at.row == vfo_row) return "V ";
    return two_digits(at.row, "%02d");
}

std::string rxfreq_text(const ch_record& r, cell_context) { return r.blank ? "---.----" : freq_text(r.rxfreq); }

std::string decoder_text(const ch_record& r, cell_context)
{
    return r.blank ? "---.-" : tone_cell(r.decoder, r.decoder_tone);
}

std::string sqltype_text(const ch_record& r, cell_context at)
{
    if (r.blank || at.rz350) return "----";
    // The trailing blank pads the code to the four characters of "Nois": code 23 gives "023 ".
    if (r.sqltype) return two_digits(r.sqlcode, "%03d ");
    return "Nois";
}

std::string bclo_text(const ch_record& r, cell_context) { return r.blank ? "---" : on_off(r.bclo); }

std::string scanskip_text(const ch_record& r, cell_context at)
{
    // CAL and VFO are the last two rows, 40 and 41, so this one comparison catches both.
    return r.blank || at.row >= cal_row ? "---" : on_off(r.scanskip);
}

std::string btsave_text(const ch_record& r, cell_context) { return r.blank ? "---" : on_off(r.btsave); }

std::string prich_text(const ch_record& r, cell_context)
{
    if (r.blank) return "---";
    if (!r.prich) return "off";
    return prich_name(r.prich_ch);
}

std::string txfreq_text(const ch_record& r, cell_context)
{
    if (r.blank) return "---.----";
    // Padded to eight characters, the width of a frequency such as "145.5000".
    if (r.txoff) return "Tx off  ";
    return freq_text(r.txfreq);
}

std::string encoder_text(const ch_record& r, cell_context)
{
    return tx_hidden(r) ? "---.-" : tone_cell(r.encoder, r.encoder_tone);
}

std::string power_text(const ch_record& r, cell_context)
{
    static constexpr std::array<const char*, 4> texts = {"???", "Low", "Mid", "Hi "};
    // Power 0 has no name and shows the same question marks as a value above 3.
    return tx_hidden(r) ? "---" : (r.power <= 3 ? texts[r.power] : "???");
}

std::string pttid_text(const ch_record& r, cell_context at)
{
    return tx_hidden(r) || at.rz350 ? "---" : on_off(r.pttid);
}

// Indexed by column number. An entry left out would still compile and leave a null pointer at the
// end.
constexpr std::array<cell_text, column_count> cell_texts = {
    dspch_text,  rxfreq_text, decoder_text, sqltype_text, bclo_text,  scanskip_text,
    btsave_text, prich_text,  txfreq_text,  encoder_text, power_text, pttid_text,
};

}  // namespace

std::string channel_cell_text(const radio_data& radio, int col, int row)
{
    // This check guards both array accesses below.
    if (col < 0 || col >= column_count || row < 0 || row >= channel_rows) return "";
    return cell_texts[col](radio.channels[row], {row, radio.model == radio_model::rz350});
}

std::string row_name(int row)
{
    if (row == cal_row) return "CAL";
    if (row == vfo_row) return "VFO";
    // Unlike prich_name, this adds no trailing blank: row 7 gives "07", not "07 ".
    return std::string{static_cast<char>('0' + row / 10), static_cast<char>('0' + row % 10)};
}

std::string prich_name(int row)
{
    if (row == cal_row) return "CAL";
    if (row == vfo_row) return "VFO";
    return two_digits(row, "%02d ");
}
