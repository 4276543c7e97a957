// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "main_screen/list_ops.h"

#include <algorithm>
#include <cstdint>

#include "radio/frequency.h"
#include "document/document.h"

namespace {

// A row made by an operation: no priority reference may follow it.
constexpr uint8_t untagged = 255;

// In use first by receive frequency, then blank rows; the tag (a row number,
// below the 100 Hz resolution of every frequency) keeps equal frequencies
// in their previous order.
int64_t sort_key(const ch_record& r)
{
    return (r.blank ? 1000000000LL : 0LL) + r.rxfreq + r.row_tag;
}

bool in_memory_rows(int row) { return row >= 0 && row < memory_channels; }

}  // namespace

void tag_rows(document& doc) { renumber_row_tags(doc.radio); }

int compare_channels(document& doc, int a, int b)
{
    const int64_t ka = sort_key(doc.ch_table[a]);
    const int64_t kb = sort_key(doc.ch_table[b]);
    return ka < kb ? -1 : (ka > kb ? 1 : 0);
}

void sort_channels(document& doc)
{
    tag_rows(doc);
    // CAL and VFO stay where they are.
    std::stable_sort(doc.ch_table.begin(), doc.ch_table.begin() + memory_channels,
                     [](const ch_record& a, const ch_record& b) { return sort_key(a) < sort_key(b); });
    retarget_priority(doc);
}

void insert_channel(document& doc, int row)
{
    if (!in_memory_rows(row) || row == memory_channels - 1) return;
    // The old row 39 falls off the end; the row under the cursor is duplicated.
    std::copy_backward(doc.ch_table.begin() + row, doc.ch_table.begin() + memory_channels - 1,
                       doc.ch_table.begin() + memory_channels);
    doc.ch_table[row].row_tag = untagged;
}

void delete_channel(document& doc, int row)
{
    if (!in_memory_rows(row)) return;
    std::copy(doc.ch_table.begin() + row + 1, doc.ch_table.begin() + memory_channels,
              doc.ch_table.begin() + row);
    ch_record& last = doc.ch_table[memory_channels - 1];
    last.blank = 1;
    last.row_tag = untagged;
}

void retarget_priority(document& doc)
{
    for (ch_record& r : doc.ch_table) {
        if (r.prich_ch >= memory_channels) continue;  // CAL and VFO never move
        const auto found =
            std::find_if(doc.ch_table.begin(), doc.ch_table.begin() + memory_channels,
                         [&](const ch_record& t) { return t.row_tag == r.prich_ch; });
        if (found != doc.ch_table.begin() + memory_channels) {
            r.prich_ch = static_cast<uint8_t>(found - doc.ch_table.begin());
        } else {
            r.prich_ch = vfo_row;
            r.prich = 0;
        }
    }
}

bool clamp_channel_freqs(document& doc)
{
    const frequency_range range = permitted_range(doc.factory_data);
    const int32_t low = range.min;
    const int32_t high = range.max;
    bool changed = false;
    for (ch_record& r : doc.ch_table) {
        if (r.rxfreq < low || r.rxfreq > high) {
            r.rxfreq = r.txfreq = low;
            changed = true;
        }
        if (r.txfreq < low || r.txfreq > high) {
            r.txfreq = r.rxfreq;
            changed = true;
        }
    }
    return changed;
}
