// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The screen toolkit: the same look and the same keyboard for every screen.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/screen.h"
#include "document/history.h"
#include "terminal/keys.h"

constexpr uint8_t attr_normal = 0x07;     // light grey on black
constexpr uint8_t attr_reverse = 0x70;    // black on light grey
constexpr uint8_t attr_heading = 0x0F;    // bright white on black

// Four labels of exactly 18 characters for the key bar on line 25.
using key_bar_labels = std::array<const char*, 4>;

extern const key_bar_labels cancel_key_bar;
extern const key_bar_labels editor_key_bar;
extern const key_bar_labels empty_key_bar;
extern const key_bar_labels transfer_key_bar;  // F1/Help Info and F4/Cancel

void centred_text(screen& scr, int line, std::string_view text);
// The title screen, for five seconds or until a key; meanwhile runs once
// it shows.
void start_screen(screen& scr, std::string_view title, const std::function<void()>& meanwhile);
void set_cursor_type(screen& scr, con::cursor_shape shape);
con::cursor_shape cursor_type(const screen& scr);
void key_bar(screen& scr, const key_bar_labels& labels);

// Code page 437 text written as cells at x, y (absolute), cut at the
// screen's edge: no byte of a name or a file acts as a control character.
void put_text(screen& scr, int x, int y, std::string_view text, uint8_t attr);

// Non-blocking: the waiting key, or key::none.
key read_key(screen& scr);
bool shift_held(const screen& scr);

// Ctrl-Z undoes; Ctrl-Y, and Ctrl-Shift-Z where the terminal reports Shift
// with it, redoes. Nothing for any other key.
std::optional<history_move> history_key(const screen& scr, key k);

// Reads keys until none waits.
void discard_keys(screen& scr);
// Waits for the next key (the screen is shown while waiting; no CPU is
// used). Keys that came while the previous one was handled are kept, in
// order, unless that took long_operation_ms or more: those were typed at a
// screen that no longer shows, and are discarded.
key wait_key(screen& scr);
constexpr int64_t long_operation_ms = 500;

// An entry field's text in attr, drawn with the cursor hidden, then the
// cursor of that shape at cursor_offset.
void show_entry_text(screen& scr, int x, int y, std::string_view text, int cursor_offset, uint8_t attr,
                     con::cursor_shape shape = con::cursor_shape::underline);

// The frame's lines and the box's attribute.
enum class box_style : uint8_t { single_normal, single_reverse, double_reverse };
// divider: a rule above the box's last inner line (where a dialog keeps its
// keys or its path).
enum class box_divider : uint8_t { none, above_last_line };
void draw_box(screen& scr, int left, int top, int right, int bottom, box_style style, box_divider divider);
// A single rule across a box on line y, joined to its sides.
void draw_box_divider(screen& scr, int left, int right, int y);

struct saved_window {
    uint8_t left, top, right, bottom;
    con::cursor_shape cursor_type;
    con::text_info console;
    std::vector<uint8_t> cells;
};
using saved_window_handle = std::unique_ptr<saved_window>;

saved_window_handle saved_window_open(screen& scr, int left, int top, int right, int bottom);
void saved_window_close(screen& scr, saved_window_handle& handle);

// What a message box offers: [ OK ], or [ Yes ] [ No ] (No selected first).
enum class box_kind : uint8_t { ok, yes_no };
// Yes, or no for No, OK and Esc alike.
enum class box_answer : uint8_t { no, yes };

// A text longer than the box holds is shown as message_box_text gives it.
box_answer message_box(screen& scr, std::string_view text, box_kind kind);

// The box of message_box for a reader's text in UTF-8 (a file's faults, what
// a load left out, a device and a cause): broken into lines at its line
// feeds, blanks and commas, never inside a number ("103.5"), and as wide
// as its lines need. The system's own messages go through message_box,
// broken where the box ends.
box_answer text_message_box(screen& scr, std::string_view text, box_kind kind);
// A message of the system's with a second line that says which device and
// why ("/dev/ttyUSB0: no DSR: is the cable plugged in?"), in the text box.
void cause_box(screen& scr, std::string_view message, std::string_view place, std::string_view reason);
// The lines (code page 437) text_message_box shows for a text area that wide.
std::vector<std::string> wrapped_lines(std::string_view text, int width);

// The text as the box shows it: whole when it fits in ten lines, else with
// its middle cut out ("..."), so that both its start (a file and its line)
// and its end (the reason) stay in view.
std::string message_box_text(std::string_view text);

// The size message_box chooses for a text: width and lines of its text area.
struct message_box_size {
    int width;
    int lines;
};
message_box_size message_box_layout(std::string_view text);
