// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "main_screen/priority_choice.h"

#include <algorithm>
#include <vector>

#include "main_screen/channel_table.h"
#include "help/help_viewer.h"
#include "terminal/console.h"
#include "radio/model.h"
#include "ui/toolkit.h"
#include "document/document.h"

namespace {

// Runs a small modal window in which the user picks one of the channel rows in use. The rows are
// collected once into a candidate list, and a four-line view, given by a first index and a cursor
// line, slides over it. Each turn of the key loop redraws the table cell and the entries, then
// moves the view or ends with a row or nothing. The document is only read here; storing the result
// is left to the caller.
constexpr int window_left = 52;
constexpr int window_right = 67;
constexpr int lowest_window_top = 18;  // keeps the window above the key bar
constexpr int entry_lines = 4;

struct priority_window {
    std::vector<int> candidates;  // rows in use, ascending
    int first = 0;                // candidate on the first entry line
    int sel = 0;                  // entry line of the cursor, 0..3

    bool has(int index) const { return index >= 0 && index < static_cast<int>(candidates.size()); }
    // Unchecked: first + sel must index a candidate. The early return on an empty list and the
    // bounds kept by each move ensure it.
    int current() const { return candidates[first + sel]; }

    // Near the end of the list, fill the window while the cursor stays on
    // the same candidate.
    void back_off()
    {
        // With 12 candidates and first = 10, two steps give first = 8 and sel = 2, still candidate
        // 10. A list shorter than the window stops at first = 0.
        for (int i = 0; i < entry_lines - 1 && first > 0 && !has(first + entry_lines - 1); ++i) {
            --first;
            ++sel;
        }
    }
};

void draw_entries(editor& ed, const priority_window& w, int top_line)
{
    for (int i = 0; i < entry_lines; ++i) {
        ed.scr.textattr(i == w.sel ? attr_normal : attr_reverse);
        ed.scr.gotoxy(window_left + 1, top_line + 1 + i);
        const int index = w.first + i;
        // Lists of fewer than four rows leave lines over; spaces paint them in the window's
        // colour.
        if (!w.has(index)) {
            ed.scr.cputs("              ");
            continue;
        }
        const int row = w.candidates[index];
        if (row == cal_row)
            ed.scr.cputs("CAL: ");
        else if (row == vfo_row)
            ed.scr.cputs("VFO: ");
        else
            ed.scr.cprintf(" %02d: ", row);
        ed.scr.cputs(freq_text(ed.doc.ch_table[row].rxfreq));
        ed.scr.cputs(" ");
    }
}

void page_down(priority_window& w)
{
    // Moves a whole page only if the next one is full, keeping the cursor line. With 12
    // candidates, first = 4 goes to 8, but first = 5 jumps to the last candidate, shown on the
    // bottom line.
    if (w.has(w.first + 2 * entry_lines - 1)) {
        w.first += entry_lines;
        return;
    }
    w.first = static_cast<int>(w.candidates.size()) - 1;
    w.sel = 0;
    w.back_off();
}

void page_up(priority_window& w)
{
    w.first -= entry_lines;
    // A page cut short by the start of the list also sends the cursor to the first candidate.
    if (w.first < 0) {
        w.first = 0;
        w.sel = 0;
    }
}

}  // namespace

std::optional<int> select_priority_ch(editor& ed, int line, int top)
{
    const int row = top + line;
    priority_window w;
    for (int r = 0; r < channel_rows; ++r)
        if (!ed.doc.ch_table[r].blank) w.candidates.push_back(r);
    // CAL and VFO are never blank; the list can only be empty with a
    // model that no editor or decoder produces.
    if (w.candidates.empty()) return std::nullopt;

    // A priority channel that is not among the rows in use leaves the cursor on the first
    // candidate.
    const auto found = std::find(w.candidates.begin(), w.candidates.end(), ed.doc.ch_table[row].prich_ch);
    if (found != w.candidates.end()) {
        w.first = static_cast<int>(found - w.candidates.begin());
        w.back_off();
    }

    const int top_line = std::min(first_window_line + line, lowest_window_top);
    const int bottom_line = top_line + entry_lines + 1;
    saved_window_handle saved = saved_window_open(ed.scr, window_left, top_line, window_right, bottom_line);
    draw_box(ed.scr, window_left, top_line, window_right, bottom_line, box_style::single_reverse, box_divider::none);
    ed.scr.gotoxy(window_left + 2, top_line);
    ed.scr.cputs("Select ch");
    key_bar(ed.scr, cancel_key_bar);

    std::optional<int> result;
    for (;;) {
        ed.scr.textattr(attr_reverse);
        // The PRI Scan cell previews the choice.
        ed.scr.gotoxy(column_table[prich_col].x, first_window_line + line);
        put_prich_name(ed.scr, w.current());
        draw_entries(ed, w, top_line);
        const key k = wait_key(ed.scr);
        if (k == key::esc || k == key::f4) break;
        if (k == key::enter) {
            result = w.current();
            break;
        }
        switch (k) {
        case key::f1:
            help(ed.scr, ed.help, column_table[prich_col].help_topic);
            break;
        case key::up:
            if (w.sel > 0)
                --w.sel;
            else if (w.first > 0)
                --w.first;
            break;
        case key::down:
            // Stops at the last candidate, so the cursor cannot reach an empty line.
            if (!w.has(w.first + w.sel + 1)) break;
            if (w.sel < entry_lines - 1)
                ++w.sel;
            else
                ++w.first;
            break;
        case key::pgdn: page_down(w); break;
        case key::pgup: page_up(w); break;
        default: break;
        }
    }
    saved_window_close(ed.scr, saved);
    return result;
}
