// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The hex dump of factory mode: radio_image as it stands, sixteen bytes and
// their sum to a line, paged with the arrows and PgUp/PgDn. It only reads.
#include "hex_dump/hex_dump.h"

#include "terminal/console.h"
#include "radio/dump_text.h"
#include "radio/model.h"
#include "ui/toolkit.h"
#include "document/document.h"

namespace {

// Shows the radio image as a scrolling window of hexadecimal lines. hex_dump owns the key loop and
// the current position; dump_position_after works out the next position and keeps it within the
// image, and dump_line and dump_page draw from it. The arrows shift the text already on screen and
// draw one new line, while the page keys redraw everything.
constexpr int dump_column = 12;
constexpr int first_dump_line = 7;
// At sixteen bytes a line this is eight lines, half a page, so half of the old lines stay in view.
constexpr int page_step = 128;

}  // namespace

std::string dump_line_text(const document& doc, int offset) { return dump_line_text(doc.radio_image, offset); }

void dump_line(screen& scr, const document& doc, int line, int position)
{
    scr.gotoxy(dump_column, first_dump_line + line);
    scr.cputs(dump_line_text(doc, position + line_bytes * line));
}

void dump_page(screen& scr, const document& doc, int position)
{
    for (int line = 0; line < dump_page_lines; ++line) dump_line(scr, doc, line, position);
}

int dump_position_after(int position, key k)
{
    switch (k) {
    case key::up:
        return position >= line_bytes ? position - line_bytes : position;
    case key::down:
        return position <= dump_last_position - line_bytes ? position + line_bytes : position;
    case key::pgup:
        // Less than a full step from the start goes to 0: both 128 and 48 lead there.
        return position > page_step ? position - page_step : 0;
    case key::pgdn:
        return position <= dump_last_position - page_step ? position + page_step : dump_last_position;
    default:
        return position;
    }
}

void hex_dump(screen& scr, const document& doc)
{
    auto window = saved_window_open(scr, 10, 5, 71, 23);
    draw_box(scr, 10, 5, 71, 23, box_style::single_reverse, box_divider::none);
    key_bar(scr, empty_key_bar);
    scr.gotoxy(13, 5);
    scr.cputs(" DATA HEX DUMP ");
    scr.gotoxy(48, 23);
    scr.cputs(" [\x18\x19] [PgUp/PgDn] ");
    scr.gotoxy(dump_column, 6);
    scr.cputs("Addr +0 +1 +2 +3 +4 +5 +6 +7  +8 +9 +A +B +C +D +E +F |Sum");
    int position = 0;
    dump_page(scr, doc, position);
    // The heading is 58 characters wide, so from column 12 it ends at 69, and movetext takes in
    // the sum column too.
    const int last_column = dump_column + 57;
    for (;;) {
        const key k = wait_key(scr);
        const int next = dump_position_after(position, k);
        if (k == key::up) {
            // At the start of the image nothing moves, and scrolling would show the first line
            // twice.
            if (next == position) continue;
            position = next;
            scr.movetext(dump_column, first_dump_line, last_column, first_dump_line + 14, dump_column,
                          first_dump_line + 1);
            dump_line(scr, doc, 0, position);
        } else if (k == key::down) {
            if (next == position) continue;
            position = next;
            scr.movetext(dump_column, first_dump_line + 1, last_column, first_dump_line + 15,
                          dump_column, first_dump_line);
            dump_line(scr, doc, dump_page_lines - 1, position);
        } else if (k == key::pgup || k == key::pgdn) {
            position = next;
            dump_page(scr, doc, position);
        } else {
            // Any key other than the four paging keys closes the dump.
            break;
        }
    }
    saved_window_close(scr, window);
}
