// What a write and a read to the radio share: the window, the dialogue that
// gets the radio connected, and the identification exchange.
#pragma once

#include <string_view>

#include "ui/toolkit.h"

extern const char* const wrong_radio_text;

// The framed window over columns 6..75 and rows 9..21 with its title, the
// port text and the key bar; text then goes into columns 7..74, rows 10..20.
saved_window_handle open_transfer_window(const char* title);

// Closes the window and drops the keys typed meanwhile: every way out but
// the successful one.
void end_transfer(saved_window_handle& window);

// The cable instructions, both presses of the space bar and the port made
// ready; false when the user cancelled or the line failed (reported).
bool connect_radio(std::string_view help_topic);

// The wake-up string and the radio's answer; false when the radio was not
// identified (reported).
bool identify_radio();

// Writes a progress mark and shows it while the line is busy.
void progress_mark(char mark);
