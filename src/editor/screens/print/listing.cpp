// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "print/listing.h"

#include <string>
#include <string_view>

#include "main_screen/channel_table.h"
#include "terminal/console.h"
#include "terminal/cp437.h"
#include "terminal/signals.h"
#include "host/paths.h"
#include "host/printer.h"
#include "radio/listing_text.h"
#include "forms/editors.h"
#include "ui/toolkit.h"
#include "document/document.h"

namespace {

// The three screenfuls of the channel table that together show every row
// once, as the page lists them: rows 0..16, 17..33, 34..41.
constexpr int table_pass_tops[] = {0, 17, 25};

// A stop signal gives the job up at once (the spooler is ended); what any
// signal asks for is done once the printer code has returned.
host::print_interrupt signals_interrupt()
{
    return {host::signal_wake_fd(), host::wake_asks_stop};
}

std::string printed_file_name(const document& doc) { return cp437::from_utf8(doc.file_name); }

// "rz35x club.351": the job's name on the queue.
std::string job_title(const document& doc)
{
    std::string title = "rz35x " + host::base_part(doc.file_name);
    for (char& c : title)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return title;
}

}  // namespace

host::print_result printer_ready(const session& ses)
{
    const host::print_result ready = host::printer_ready(ses.printer, signals_interrupt());
    host::handle_pending_signals();
    return ready;
}

host::print_result print_listing(screen& scr, const document& doc, const session& ses)
{
    const std::string title = cp437::from_utf8(ses.title_text);
    const std::string file = printed_file_name(doc);
    // The option box shows as its page is made, as the page shows it.
    saved_window_handle saved = saved_window_open(scr, option_left, option_top, option_right, option_bottom);
    draw_box(scr, option_left, option_top, option_right, option_bottom, box_style::single_reverse, box_divider::none);
    scr.gotoxy(option_title_x, option_top);
    scr.cputs(option_box_title);
    draw_option_rows(scr, doc);
    std::string job = option_page_bytes(doc.radio, title, file);
    saved_window_close(scr, saved);
    // The table runs through its rows on the screen as the page lists them.
    draw_column_heads(scr);
    for (const int top : table_pass_tops) draw_list(scr, doc, top);
    job += channel_page_bytes(doc.radio, title, file);

    const std::string text = cp437::to_utf8_printout(job);
    const host::print_result delivered =
        host::print_job({job, text, job_title(doc)}, ses.printer, signals_interrupt());
    host::handle_pending_signals();
    return delivered;
}
