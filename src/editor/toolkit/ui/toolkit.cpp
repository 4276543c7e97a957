// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "ui/toolkit.h"

#include <algorithm>
#include <functional>
#include <string>

#include "terminal/cp437.h"
#include "radio/model.h"

// Draws the text-mode interface and reads its keys: key bars, frames, the start screen, saved
// windows and message boxes. A modal box saves the screen below it, draws, loops on wait_key and
// puts the saved cells back. Keys arrive through read_key, which records the shift state in
// scr.keyboard, where wait_key also keeps the time of the last key it handed out. The two kinds of
// message box differ in how they size and break the text; both then pass a drawing callback to
// run_message_box, which owns the frame, the buttons and the answer.
const key_bar_labels cancel_key_bar = {
    "F1/Help Info      ", "F2/               ", "F3/               ", "F4/Cancel         "};
const key_bar_labels editor_key_bar = {
    "F1/Help Info      ", "F2/               ", "F3/               ", "F4/Return Editor  "};
const key_bar_labels empty_key_bar = {
    "F1/               ", "F2/               ", "F3/               ", "F4/               "};
const key_bar_labels transfer_key_bar = cancel_key_bar;

namespace {

struct frame_pieces {
    // The two tables below fill these fields by position, so a change of order here has to be made
    // there too.
    uint8_t top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};
constexpr frame_pieces single_frame = {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
constexpr frame_pieces double_frame = {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};
constexpr uint8_t tee_left = 0xC3;
constexpr uint8_t tee_right = 0xB4;

void normalise_rect(int& left, int& top, int& right, int& bottom)
{
    // Swapping comes before clamping, so that the low limit meets the smaller value: left 75 and
    // right -3 become -3 and 75, then 1 and 75.
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    left = std::max(left, 1);
    top = std::max(top, 1);
    right = std::min(right, con::screen_width);
    bottom = std::min(bottom, con::screen_height);
}

void put_line(screen& scr, int x, int y, uint8_t first, uint8_t middle, int count, uint8_t last)
{
    scr.gotoxy(x, y);
    scr.putch(first);
    for (int i = 0; i < count; ++i) scr.putch(middle);
    scr.putch(last);
}

}  // namespace

void centred_text(screen& scr, int line, std::string_view text)
{
    const int length = static_cast<int>(text.size());
    // Centres within columns 4 to 76, the 73 columns of the start screen's box. A text of 20
    // starts at 53 / 2 + 4 = 30, and the odd column is left over on the right.
    scr.gotoxy((73 - length) / 2 + 4, line);
    scr.cputs(text);
}

void start_screen(screen& scr, std::string_view title, const std::function<void()>& meanwhile)
{
    scr.window(1, 1, con::screen_width, con::screen_height);
    scr.textattr(attr_normal);
    scr.clrscr();
    discard_keys(scr);
    draw_box(scr, 4, 7, 76, 15, box_style::single_reverse, box_divider::none);
    centred_text(scr, 9, copyright_text);
    centred_text(scr, 11, title);
    centred_text(scr, 13, version_text);
    // Taken before meanwhile() runs, so that its work counts towards the five seconds. A key typed
    // during that work ends the screen as soon as the loop starts.
    const int64_t started = scr.now_seconds();
    meanwhile();
    for (;;) {
        if (read_key(scr) != key::none) break;
        const int64_t now_ms = scr.now_ms();
        if (now_ms / 1000 >= started + 5) break;
        // Waits for what is left: started at 100 s and now at 102300 ms gives 2700 ms. The test
        // above keeps this above zero.
        scr.wait_for_input(static_cast<int>((started + 5) * 1000 - now_ms));
    }
    // The key that ended it and any after it were typed at the start screen.
    discard_keys(scr);
    scr.textattr(attr_normal);
    scr.clrscr();
}

void set_cursor_type(screen& scr, con::cursor_shape shape)
{
    // A shape the console has no name for hides the cursor.
    if (shape > con::cursor_shape::block) shape = con::cursor_shape::hidden;
    scr.set_cursor_shape(shape);
}

con::cursor_shape cursor_type(const screen& scr) { return scr.get_cursor_shape(); }

void put_text(screen& scr, int x, int y, std::string_view text, uint8_t attr)
{
    con::cell cells[con::screen_width];
    // Cuts the text at the right edge of the screen. x counts from 1, where a full row of cells
    // fits the buffer exactly.
    const int n = std::clamp<int>(static_cast<int>(text.size()), 0, con::screen_width - x + 1);
    for (int i = 0; i < n; ++i) cells[i] = {static_cast<uint8_t>(text[i]), attr};
    scr.put_cells(x, y, cells, n);
}

void key_bar(screen& scr, const key_bar_labels& labels)
{
    set_cursor_type(scr, con::cursor_shape::hidden);
    std::array<con::cell, con::screen_width> line;
    int x = 0;
    // A label takes 20 cells, 18 of text between two blanks. The writes to line are not bounded,
    // so the number of labels times 20 has to match the screen width.
    for (const char* label : labels) {
        line[x++] = {' ', attr_normal};
        for (int i = 0; i < 18; ++i) {
            const char c = label[i];
            line[x++] = {static_cast<uint8_t>(c ? c : ' '), attr_reverse};
            // The end of the string has already been written as a blank. A label of 5 characters
            // gives 5 + 1 here and 12 more below, again 18.
            if (!c) {
                // A short label is padded; stop reading past its end.
                for (++i; i < 18; ++i) line[x++] = {' ', attr_reverse};
                break;
            }
        }
        line[x++] = {' ', attr_normal};
    }
    scr.put_cells(1, con::screen_height, line.data(), con::screen_width);
}

key read_key(screen& scr)
{
    const auto event = scr.poll_key();
    if (!event) return key::none;
    // Overwritten by the next key read, discarded ones included, so shift_held and history_key
    // have to be asked before reading on.
    scr.keyboard.last_shift = event->shift;
    return static_cast<key>(event->code);
}

bool shift_held(const screen& scr) { return scr.keyboard.last_shift; }

std::optional<history_move> history_key(const screen& scr, key k)
{
    if (k == key::ctrl_y) return history_move::redo;
    if (k == key::ctrl_z) return shift_held(scr) ? history_move::redo : history_move::undo;
    return std::nullopt;
}

void discard_keys(screen& scr)
{
    while (read_key(scr) != key::none) {
    }
}

key wait_key(screen& scr)
{
    // The work since the last key handed out is what long_operation_ms measures.
    int64_t& handled_ms = scr.keyboard.handled_ms;
    // Keys typed during long work are dropped instead of acting on a screen the user had not seen.
    // The test runs once on entry, so keys that arrive while waiting below are kept.
    if (scr.now_ms() - handled_ms >= long_operation_ms) discard_keys(scr);
    for (;;) {
        const key k = read_key(scr);
        if (k != key::none) {
            // Set when the key is handed out, so the time spent waiting for the user does not
            // count as work.
            handled_ms = scr.now_ms();
            return k;
        }
        scr.wait_for_input();
    }
}

void show_entry_text(screen& scr, int x, int y, std::string_view text, int cursor_offset, uint8_t attr,
                     con::cursor_shape shape)
{
    set_cursor_type(scr, con::cursor_shape::hidden);
    scr.textattr(attr);
    scr.gotoxy(x, y);
    scr.cputs(text);
    scr.gotoxy(x + cursor_offset, y);
    set_cursor_type(scr, shape);
}

void draw_box(screen& scr, int left, int top, int right, int bottom, box_style style, box_divider divider)
{
    set_cursor_type(scr, con::cursor_shape::hidden);
    normalise_rect(left, top, right, bottom);
    // The full window makes the coordinates absolute. Window and attribute stay set on return:
    // draw_box_divider and the titles drawn after a box use them.
    scr.window(1, 1, con::screen_width, con::screen_height);
    scr.textattr(style == box_style::single_normal ? attr_normal : attr_reverse);
    const frame_pieces& f = style == box_style::double_reverse ? double_frame : single_frame;
    const int inner = right - left - 1;
    put_line(scr, left, top, f.top_left, f.horizontal, inner, f.top_right);
    const bool divided = divider == box_divider::above_last_line;
    const int last_body = divided ? bottom - 3 : bottom - 1;
    for (int y = top + 1; y <= last_body; ++y) put_line(scr, left, y, f.vertical, ' ', inner, f.vertical);
    if (divided) {
        draw_box_divider(scr, left, right, bottom - 2);
        put_line(scr, left, bottom - 1, single_frame.vertical, ' ', inner, single_frame.vertical);
    }
    put_line(scr, left, bottom, f.bottom_left, f.horizontal, inner, f.bottom_right);
}

void draw_box_divider(screen& scr, int left, int right, int y)
{
    put_line(scr, left, y, tee_left, single_frame.horizontal, right - left - 1, tee_right);
}

saved_window_handle saved_window_open(screen& scr, int left, int top, int right, int bottom)
{
    normalise_rect(left, top, right, bottom);
    if (left > 1) --left;
    if (right < con::screen_width) ++right;
    auto window = std::make_unique<saved_window>();
    window->left = static_cast<uint8_t>(left);
    window->top = static_cast<uint8_t>(top);
    window->right = static_cast<uint8_t>(right);
    window->bottom = static_cast<uint8_t>(bottom);
    // Shape and console state are read before the cursor is hidden and the window reset below, or
    // closing would restore those instead.
    window->cursor_type = cursor_type(scr);
    window->console = scr.gettextinfo();
    set_cursor_type(scr, con::cursor_shape::hidden);
    window->cells.resize(2 * (right - left + 1) * (bottom - top + 1));
    scr.gettext(left, top, right, bottom, window->cells.data());
    scr.window(1, 1, con::screen_width, con::screen_height);
    return window;
}

void saved_window_close(screen& scr, saved_window_handle& handle)
{
    if (!handle) return;
    const saved_window& w = *handle;
    scr.puttext(w.left, w.top, w.right, w.bottom, w.cells.data());
    // The window goes back before the cursor, because curx and cury were recorded while it was in
    // force.
    scr.window(w.console.winleft, w.console.wintop, w.console.winright, w.console.winbottom);
    scr.textattr(w.console.attribute);
    scr.gotoxy(w.console.curx, w.console.cury);
    set_cursor_type(scr, w.cursor_type);
    handle.reset();
}

namespace {

constexpr int box_max_width = 68;
constexpr int box_max_lines = 10;

}  // namespace

message_box_size message_box_layout(std::string_view text)
{
    const int length = static_cast<int>(text.size());
    // Tries widths 20 to 68 before adding a line, until the area holds the text and 2 cells more.
    // A length of 100 fails on one line, as 68 is below 102, and ends at 52 by 2. The loop after
    // it widens the box while the first line would end inside a word.
    int width = 20;
    int lines = 1;
    while (width * lines < length + 2) {
        width += 2;
        if (width > box_max_width) {
            width = 20;
            ++lines;
        }
    }
    while (length > width && text[width - 1] != ' ' && text[width] != ' ' && width < box_max_width) width += 2;
    lines = std::min(lines, box_max_lines);
    return {width, lines};
}

std::string message_box_text(std::string_view text)
{
    // What the layout fits in its largest box; more would scroll the start away.
    constexpr size_t most = box_max_width * box_max_lines - 2;
    if (text.size() <= most) return std::string(text);
    constexpr std::string_view cut = "...";
    // The limit is 678, since the layout wants 2 spare cells in 68 by 10. A longer text keeps 337
    // characters of its start and 338 of its end around the dots.
    const size_t kept = most - cut.size();
    const size_t head = kept / 2;
    return std::string(text.substr(0, head)).append(cut).append(text.substr(text.size() - (kept - head)));
}

namespace {

// The box of message_box for a text area of width by lines + 1 (the last
// for the buttons); draw_text writes the text into it.
box_answer run_message_box(screen& scr, int width, int lines, box_kind kind, const std::function<void(int left, int top, int right, int bottom)>& draw_text)
{
    auto bar = saved_window_open(scr, 1, 25, 79, 25);
    key_bar(scr, empty_key_bar);
    const int left = 41 - width / 2;
    const int top = 13 - lines / 2;
    const int right = left + width - 1;
    const int bottom = top + lines;
    // Covers the frame and a blank margin of two columns and one row outside it.
    auto box = saved_window_open(scr, left - 4, top - 2, right + 3, bottom + 2);
    set_cursor_type(scr, con::cursor_shape::hidden);
    scr.textattr(attr_reverse);
    for (int y = top - 2; y <= bottom + 2; ++y) {
        scr.gotoxy(left - 4, y);
        for (int x = left - 4; x <= right + 3; ++x) scr.putch(' ');
    }
    draw_box(scr, left - 2, top - 1, right + 1, bottom + 1, box_style::double_reverse, box_divider::none);
    // Comes after draw_box, which blanks the inside and leaves the reverse attribute that the
    // callbacks read with getattr().
    draw_text(left, top, right, bottom);
    // Keys typed before the box was visible must not answer it.
    discard_keys(scr);

    // An ok box returns this whichever key closes it.
    box_answer result = box_answer::no;
    if (kind == box_kind::ok) {
        scr.gotoxy(37, bottom);
        scr.textattr(attr_normal);
        scr.cputs("[ OK ]");
        for (;;) {
            const key k = wait_key(scr);
            if (k == key::enter || k == key::esc || upper_char_of(k) == 'O') break;
        }
    } else {
        // No is preselected, so Enter pressed at once does not confirm.
        bool yes = false;
        for (;;) {
            // The buttons sit at fixed columns 32 to 47. The smallest width of 20 spans columns 31
            // to 50, so going below it would push them out of the box.
            scr.gotoxy(32, bottom);
            scr.textattr(yes ? attr_normal : attr_reverse);
            scr.cputs("[ Yes ]");
            scr.gotoxy(42, bottom);
            scr.textattr(yes ? attr_reverse : attr_normal);
            scr.cputs("[ No ]");
            const key k = wait_key(scr);
            if (k == key::enter) {
                result = yes ? box_answer::yes : box_answer::no;
                break;
            }
            if (k == key::left || k == key::right || k == key::tab || is_space_key(k)) {
                yes = !yes;
            } else if (upper_char_of(k) == 'Y') {
                result = box_answer::yes;
                break;
            } else if (upper_char_of(k) == 'N' || k == key::esc) {
                result = box_answer::no;
                break;
            }
        }
    }
    saved_window_close(scr, box);
    saved_window_close(scr, bar);
    return result;
}

// Where a line may break: at a line end, after a blank, or after a comma that is not
// inside a number ("1,5" stays whole).
bool breaks_after(std::string_view text, size_t i)
{
    if (text[i] == ' ') return true;
    if (text[i] != ',') return false;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // A comma at either end of the text breaks, as it lacks a neighbour; so does the one in "1,x".
    return !(i > 0 && i + 1 < text.size() && digit(text[i - 1]) && digit(text[i + 1]));
}

}  // namespace

box_answer message_box(screen& scr, std::string_view whole_text, box_kind kind)
{
    const std::string text = message_box_text(whole_text);
    const auto [width, lines] = message_box_layout(text);
    // The text is cut every width bytes as it stands: a line feed takes a cell here and starts no
    // new line, unlike in text_message_box.
    return run_message_box(scr, width, lines, kind, [&, width = width](int left, int top, int, int) {
        // Where the box ends, as the console would wrap it.
        for (size_t at = 0, y = 0; at < text.size(); at += static_cast<size_t>(width), ++y)
            put_text(scr, left, top + static_cast<int>(y), std::string_view(text).substr(at, width), scr.getattr());
    });
}

namespace {

// One line of a text broken at blanks and commas into lines of width.
void wrap_paragraph(std::string_view text, int width, std::vector<std::string>& lines)
{
    std::string line;
    size_t start = 0;
    while (start < text.size()) {
        // The next piece: up to and with its break, or the rest.
        size_t end = start;
        while (end < text.size() && !breaks_after(text, end)) ++end;
        std::string_view piece = text.substr(start, end - start + 1);
        start = std::min(end + 1, text.size());
        std::string_view bare = piece;
        while (!bare.empty() && bare.back() == ' ') bare.remove_suffix(1);
        const std::string_view blanks = piece.substr(bare.size());
        // Blanks after the piece are left out of the sum, so a word may end exactly at the edge:
        // 15 + 5 fits a width of 20 although a blank follows.
        if (!line.empty() && static_cast<int>(line.size() + bare.size()) > width) {
            while (!line.empty() && line.back() == ' ') line.pop_back();
            lines.push_back(std::move(line));
            // A moved-from string has no defined content, so it is emptied before reuse.
            line.clear();
        }
        // A piece wider than the box is cut where the box ends.
        while (static_cast<int>(bare.size()) > width) {
            // line is empty by now, because a piece this wide has just flushed it. At width 20 a
            // piece of 50 gives two full lines and leaves 10 to continue with.
            lines.emplace_back(bare.substr(0, width));
            bare.remove_prefix(width);
        }
        line.append(bare).append(blanks);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(std::move(line));
}

// The longest run of characters that no break divides, its comma included.
int widest_piece(std::string_view text)
{
    int widest = 0;
    int run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == ' ') {
            run = 0;
            continue;
        }
        // Counts the comma before the run is reset: "ab,cde" gives 3. The count is in bytes of the
        // unconverted text, so it can exceed the columns shown; text_message_box narrows the box
        // again at the end.
        widest = std::max(widest, ++run);
        if (breaks_after(text, i)) run = 0;
    }
    return widest;
}

}  // namespace

std::vector<std::string> wrapped_lines(std::string_view text, int width)
{
    // Split at the line feeds before the conversion, which shows every
    // control character as "?", so that a line feed breaks the line and no
    // glyph byte of the code page can pass for one.
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string paragraph = cp437::from_utf8(text.substr(start, end - start));
        // Blank lines between paragraphs are kept, but a final line feed adds none: "a\n" gives
        // one line, "a\n\nb" three. An empty text still gives one empty line.
        if (!paragraph.empty() || end < text.size() || lines.empty()) wrap_paragraph(paragraph, width, lines);
        if (end >= text.size()) break;
        start = end + 1;
    }
    return lines;
}

box_answer text_message_box(screen& scr, std::string_view whole_text, box_kind kind)
{
    const std::string text = message_box_text(whole_text);
    // The count to match. The second loop below ends at the widest box at the latest, where the
    // count is this one by definition.
    const int most_lines = static_cast<int>(wrapped_lines(text, box_max_width).size());
    // The narrowest width that keeps as few lines as the widest box needs
    // and cuts no piece the widest box keeps whole (a path, a number).
    int width = 20;
    while (width < std::min(widest_piece(text), box_max_width)) width += 2;
    while (width < box_max_width && static_cast<int>(wrapped_lines(text, width).size()) > most_lines) width += 2;
    std::vector<std::string> lines = wrapped_lines(text, width);
    if (static_cast<int>(lines.size()) > box_max_lines) {
        // Its start (the file and line) and its end (the reason) stay in view.
        constexpr int head = box_max_lines / 2;
        // Of 14 lines, numbers 6 to 9 go and five stay at each end. The fifth is then shortened so
        // that the dots still fit the width.
        lines.erase(lines.begin() + head, lines.end() - (box_max_lines - head));
        std::string& cut = lines[head - 1];
        cut.resize(std::min<size_t>(cut.size(), static_cast<size_t>(width - 3)));
        cut += "...";
    }
    // As wide as its longest line, in the even widths of message_box.
    size_t longest = 0;
    for (const std::string& l : lines) longest = std::max(longest, l.size());
    // An odd length is rounded up, 31 to 32, and the minimum of 20 leaves room for the buttons.
    width = std::max(20, static_cast<int>(longest + longest % 2));
    return run_message_box(scr, width, static_cast<int>(lines.size()), kind, [&](int left, int top, int, int) {
        for (size_t i = 0; i < lines.size(); ++i) put_text(scr, left, top + static_cast<int>(i), lines[i], scr.getattr());
    });
}

void cause_box(screen& scr, std::string_view message, std::string_view place, std::string_view reason)
{
    std::string text(message);
    text.append("\n").append(place);
    // The colon appears when both place and reason are given, as in "a.txt: denied". With both
    // empty the text ends in the line feed, which wrapped_lines drops.
    if (!reason.empty()) text.append(place.empty() ? "" : ": ").append(reason);
    text_message_box(scr, text, box_kind::ok);
}
