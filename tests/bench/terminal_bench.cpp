// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Bytes the terminal writer sends for the main screen's common moves, with
// the real main-screen drawing code. Prints figures; fails nothing.
#include <cstdio>
#include <string>

#include "support/headless.h"
#include "main_screen/channel_table.h"
#include "main_loop/main_loop.h"
#include "terminal/console.h"
#include "support/headless_backend.h"
#include "terminal/term_writer.h"
#include "radio/model.h"
#include "ui/toolkit.h"
#include "document/document.h"

namespace {

// Counts the bytes a terminal update costs after each main-screen key. The drawing code paints
// into the shared test screen; flush() then compares that screen with the term_state kept in the
// sink and adds up what frame_update returns. Since the state carries over from flush to flush, a
// figure means only "since the last flush", so the keys must run in the order measure() gives
// them.
struct sink {
    host::term_state state;
    size_t bytes = 0;
    int writes = 0;

    size_t flush()
    {
        const std::string out = host::frame_update(state, host::current_frame(test::scr()));
        bytes += out.size();
        // An update with nothing to send is not counted as a write.
        if (!out.empty()) ++writes;
        return out.size();
    }
};

// Sets the shared editor's document and paints the whole screen from it. When filled, each row
// gets its own frequencies, so a scroll has to change digits too: row 4 receives on 144500000 and
// transmits on 145100000.
void start_model(bool filled)
{
    test::ed().ses.factory_mode = 0;
    test::ed().ses.title_text = "RZ-351 CH Data Editor";
    test::ed().doc.file_name = "noname.351";
    reset_radio(test::ed().doc, radio_model::rz351);
    if (filled) {
        for (int row = 0; row < memory_channels; ++row) {
            test::ed().doc.ch_table[row].blank = 0;
            test::ed().doc.ch_table[row].rxfreq = 144000000 + row * 125000;
            test::ed().doc.ch_table[row].txfreq = test::ed().doc.ch_table[row].rxfreq + 600000;
        }
    }
    test::scr().reset();
    draw_screen_frame(test::scr(), test::ed().ses);
    key_bar(test::scr(), main_key_bar);
    draw_status_line(test::ed());
    draw_column_heads(test::scr());
    draw_list(test::scr(), test::ed().doc, 0);
}

// One key as the main loop handles it: highlight off, the key, highlight on.
size_t one_key(sink& s, main_loop_state& st, key k)
{
    // Must come before the key: main_loop_key moves the position in st, and the old cell could no
    // longer be found. All three steps share one flush, so the figure covers both cells.
    draw_cell(test::scr(), test::ed().doc, st.cursor_col, st.cursor_row, st.scroll_top, cell_highlight::none);
    main_loop_key(test::ed(), st, k);
    draw_cell(test::scr(), test::ed().doc, st.cursor_col, st.cursor_row, st.scroll_top, cell_highlight::cursor);
    return s.flush();
}

void measure(const char* what, bool filled)
{
    test::headless_screen hs;
    start_model(filled);
    sink s;
    main_loop_state st;
    // Drawn before the first flush, so the highlight is part of the repaint and not charged to the
    // first key.
    draw_cell(test::scr(), test::ed().doc, st.cursor_col, st.cursor_row, st.scroll_top, cell_highlight::cursor);
    const size_t repaint = s.flush();
    const size_t move_down = one_key(s, st, key::down);
    const size_t move_right = one_key(s, st, key::right);
    while (st.cursor_row < window_lines - 1) one_key(s, st, key::down);
    // The cursor now stands on the window's last row, so this Down has to scroll the list.
    const size_t scroll_up = one_key(s, st, key::down);
    const size_t scroll_again = one_key(s, st, key::down);
    const size_t pgdn = one_key(s, st, key::pgdn);
    while (st.cursor_row > 0) one_key(s, st, key::up);
    // The mirror case: from the top row, with the list already scrolled down, Up scrolls it back.
    const size_t scroll_down = one_key(s, st, key::up);

    std::printf("%s\n", what);
    std::printf("  full repaint              %5zu bytes   (goal <= 6144)\n", repaint);
    std::printf("  cursor move (Down)        %5zu bytes   (goal <= 64)\n", move_down);
    std::printf("  cursor move (Right)       %5zu bytes   (goal <= 64)\n", move_right);
    std::printf("  one-line scroll (Down)    %5zu bytes   (goal <= 200)\n", scroll_up);
    std::printf("  one-line scroll again     %5zu bytes\n", scroll_again);
    std::printf("  one-line scroll (Up)      %5zu bytes   (goal <= 200)\n", scroll_down);
    std::printf("  PgDn                      %5zu bytes\n", pgdn);
    // These totals also include the unprinted keys that walk the cursor to the window's edges.
    std::printf("  writes                    %5d for %zu bytes in all\n", s.writes, s.bytes);
}

}  // namespace

int main()
{
    measure("Main screen, start-up model (channels 01..39 blank):", false);
    measure("Main screen, every channel filled in:", true);
    return 0;
}
