// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "radio/listing_text.h"

#include "radio/channel_text.h"
#include "radio/model.h"
#include "radio/option_text.h"

namespace {

// What a DOS text-mode write sends: every line feed as CR LF.
void put(std::string& job, std::string_view text)
{
    // Just the line feed gains a CR; a form feed passes through as it is.
    for (const char c : text) {
        if (c == '\n') job += '\r';
        job += c;
    }
}

void put_header(std::string& job, std::string_view title, std::string_view file_label, std::string_view file_name)
{
    put(job, "--- " + std::string(title) + " " + version_text + " " + std::string(40, '-') + "\n\n");
    put(job, std::string(file_label) + std::string(file_name) + "\n\n\n");
}

// Text written into line from screen column x (1-based) on.
void place(std::string& line, int x, int line_left, std::string_view text)
{
    // Replaces as many characters as it writes, so the line keeps its length while the text fits.
    // Column 6 in a line starting at column 1 is index 5. x must not be less than line_left, or
    // the index wraps to a huge value.
    line.replace(static_cast<size_t>(x - line_left), text.size(), text);
}

}  // namespace

std::string option_page_bytes(const radio_data& radio, std::string_view title, std::string_view file_name)
{
    std::string job;
    put_header(job, title, "   File Name: ", file_name);
    // The box's top border prints as a rule of dashes, the rest of its
    // frame as blanks: line drawing would come out as graphics.
    std::string top(option_box_width, '-');
    // The title overwrites part of the dashes, so the rule keeps the width of the box.
    place(top, option_title_x, option_box_left, option_box_title);
    put(job, top + "\n\n");
    for (int y = option_box_top + 1; y <= option_box_bottom; ++y) {
        std::string line(option_box_width, ' ');
        // All slots are tried for each line because several may share one; a slot with a null
        // label prints nothing.
        for (int slot = 0; slot < option_slots; ++slot)
            if (option_fields[slot].label && option_slot_line(slot) == y)
                place(line, option_slot_x(slot), option_box_left,
                      option_row_text(option_fields[slot].label, option_value_text(radio, slot)));
        put(job, line + "\n");
    }
    put(job, "\n\n");
    // The RZ-350 page leaves out the dialer section but still ends with the form feed.
    if (radio.model != radio_model::rz350) {
        put(job, "--- Auto dialer ------------\n\n");
        for (int i = 0; i < dialer_memories; ++i) {
            // The extra byte holds the terminator that dialer_to_text writes.
            char text[dialer_max_digits + 1];
            dialer_to_text(radio.dialers[i], text);
            put(job, "   M" + std::to_string(i + 1) + ": " + std::string(text, dialer_max_digits) + "\n");
        }
    }
    // The form feed closes the page, so the two pages can be sent one after the other.
    put(job, "\n\f");
    return job;
}

std::string channel_page_bytes(const radio_data& radio, std::string_view title, std::string_view file_name)
{
    std::string job;
    put_header(job, title, " File Name: ", file_name);
    put(job, "--- CH data " + std::string(67, '-') + "\n\n");
    // Both heading lines are filled together, using the same column_x as the cells below, which
    // keeps headings and cells aligned.
    std::string heads_5(channel_line_width, ' '), heads_6(channel_line_width, ' ');
    for (int col = 0; col < column_count; ++col) {
        place(heads_5, column_x[col], 1, column_headings[col].heading_5);
        place(heads_6, column_x[col], 1, column_headings[col].heading_6);
    }
    put(job, heads_5 + "\n" + heads_6 + "\n");
    for (int row = 0; row < channel_rows; ++row) {
        std::string line(channel_line_width, ' ');
        // Blank channels are printed too, with dashes, so the page has 42 rows whatever the radio
        // holds.
        for (int col = 0; col < column_count; ++col) place(line, column_x[col], 1, channel_cell_text(radio, col, row));
        put(job, line + "\n");
    }
    put(job, "\n\f");
    return job;
}
