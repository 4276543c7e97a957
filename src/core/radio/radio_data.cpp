// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "radio/radio_data.h"

#include "radio/frequency.h"

// Builds the start-up radio and keeps row tags in step with row numbers. Each row starts as a
// blank one at the bottom of the factory range, so radio.factory must hold its values before the
// loop.
radio_data start_up_radio_data(radio_model model)
{
    radio_data radio;
    radio.model = model;
    for (int i = 0; i < channel_rows; ++i) {
        ch_record& r = radio.channels[i];
        r = start_up_blank_row(radio.factory, static_cast<uint8_t>(i));
        r.blank = (i >= 1 && i < memory_channels) ? 1 : 0;
    }
    return radio;
}

ch_record start_up_blank_row(const factory_record& factory, uint8_t row_tag)
{
    ch_record r;
    r.row_tag = row_tag;
    r.blank = 1;
    r.rxfreq = r.txfreq = permitted_range(factory).min;
    r.prich_ch = vfo_row;
    r.power = 3;
    return r;
}

void renumber_row_tags(radio_data& radio)
{
    std::map<uint8_t, std::vector<std::string>> renumbered;
    for (int i = 0; i < channel_rows; ++i) {
        ch_record& r = radio.channels[i];
        // Looks up the old tag, so this must come before the tag is overwritten. Collecting in a
        // second map keeps a moved comment from being found again under its new number; comments
        // whose tag no row carries are dropped.
        if (const auto found = radio.comments.before_row.find(r.row_tag); found != radio.comments.before_row.end())
            renumbered[static_cast<uint8_t>(i)] = found->second;
        r.row_tag = static_cast<uint8_t>(i);
    }
    radio.comments.before_row = std::move(renumbered);
}
