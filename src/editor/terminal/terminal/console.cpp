// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "terminal/console.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "terminal/cp437.h"

namespace con {

namespace {

// Implements the text console on one array of cells. The cursor is kept relative to the text
// window, while at() takes screen coordinates, so each drawing step adds the window's corner and
// subtracts 1. Formatted text goes from cprintf through cputs to putch, which wraps and, by way of
// line_feed, scrolls only the window. The rectangle calls and put_cells bypass window and cursor.
// Since at() does not check its arguments, the callers have to keep them on the screen.
bool on_screen(int left, int top, int right, int bottom)
{
    return left >= 1 && top >= 1 && right <= screen_width && bottom <= screen_height &&
           left <= right && top <= bottom;
}

}  // namespace

void console::scroll_window_up()
{
    // Goes from the top down, so each row is copied before it is overwritten. The freed bottom row
    // takes the current attribute, not that of the old row.
    for (int y = top_; y < bottom_; ++y)
        for (int x = left_; x <= right_; ++x) at(x, y) = at(x, y + 1);
    for (int x = left_; x <= right_; ++x) at(x, bottom_) = {' ', attribute_};
}

void console::line_feed()
{
    // Only the row changes; the column stays until a CR, which is why texts end their lines with
    // both.
    if (top_ + y_ - 1 < bottom_)
        ++y_;
    else
        scroll_window_up();
}

void console::reset() { *this = console{}; }

void console::window(int left, int top, int right, int bottom)
{
    // A rectangle that does not fit is ignored and the old window and cursor stay. An accepted one
    // puts the cursor in its top left corner.
    if (!on_screen(left, top, right, bottom)) return;
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
    x_ = 1;
    y_ = 1;
}

void console::gotoxy(int x, int y)
{
    // A position outside the window is ignored, not clamped: in a window over columns 7..74, x may
    // be 1..68, and 69 leaves the cursor where it was.
    if (x < 1 || y < 1 || x > right_ - left_ + 1 || y > bottom_ - top_ + 1)
        return;
    x_ = x;
    y_ = y;
}

int console::wherex() const { return x_; }
int console::wherey() const { return y_; }
void console::textattr(uint8_t attr) { attribute_ = attr; }
uint8_t console::getattr() const { return attribute_; }

text_info console::gettextinfo() const
{
    return {left_, top_, right_, bottom_, attribute_, x_, y_};
}

void console::putch(uint8_t c)
{
    switch (c) {
    case '\r':
        x_ = 1;
        return;
    case '\n':
        line_feed();
        return;
    case '\a':
        return;
    case '\b':
        // Steps back without erasing and stops at the window's first column.
        if (x_ > 1) --x_;
        return;
    default:
        break;
    }
    at(left_ + x_ - 1, top_ + y_ - 1) = {c, attribute_};
    // The wrap happens as soon as the last column is filled, so a character written in the bottom
    // right cell scrolls the window at once. put_cells can fill that cell without scrolling.
    if (left_ + x_ - 1 < right_) {
        ++x_;
    } else {
        x_ = 1;
        line_feed();
    }
}

void console::cputs(std::string_view text)
{
    for (char c : text) putch(static_cast<uint8_t>(c));
}

namespace {

std::string vformat_text(const char* format, va_list args)
{
    va_list again;
    // The first vsnprintf uses up args, so a second pass over long text needs its own copy.
    va_copy(again, args);
    char small[256];
    const int length = std::vsnprintf(small, sizeof small, format, args);
    std::string text;
    // length leaves out the closing zero: 255 characters still fit in small, 256 take the second
    // pass. A negative length, a format error, gives an empty text.
    if (length >= 0 && static_cast<size_t>(length) < sizeof small) {
        text.assign(small, length);
    } else if (length >= 0) {
        std::vector<char> big(length + 1);
        std::vsnprintf(big.data(), big.size(), format, again);
        text.assign(big.data(), length);
    }
    va_end(again);
    return text;
}

}  // namespace

void console::cprintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = vformat_text(format, args);
    va_end(args);
    cputs(text);
}

std::string format_text(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = vformat_text(format, args);
    va_end(args);
    return text;
}

void console::clrscr()
{
    for (int y = top_; y <= bottom_; ++y)
        for (int x = left_; x <= right_; ++x) at(x, y) = {' ', attribute_};
    x_ = 1;
    y_ = 1;
}

void console::clreol()
{
    const int y = top_ + y_ - 1;
    for (int x = left_ + x_ - 1; x <= right_; ++x) at(x, y) = {' ', attribute_};
}

bool console::gettext(int left, int top, int right, int bottom, uint8_t* dest) const
{
    // On false nothing is written. Otherwise dest must have room for 2 * width * height bytes.
    if (!on_screen(left, top, right, bottom)) return false;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            *dest++ = at(x, y).ch;
            *dest++ = at(x, y).attr;
        }
    return true;
}

bool console::puttext(int left, int top, int right, int bottom, const uint8_t* source)
{
    if (!on_screen(left, top, right, bottom)) return false;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            at(x, y) = {source[0], source[1]};
            source += 2;
        }
    return true;
}

bool console::movetext(int left, int top, int right, int bottom, int destleft, int desttop)
{
    const int destright = destleft + right - left;
    const int destbottom = desttop + bottom - top;
    if (!on_screen(left, top, right, bottom) || !on_screen(destleft, desttop, destright, destbottom))
        return false;
    // The copy lets source and destination overlap: without it, cells could be overwritten before
    // they were read.
    std::vector<uint8_t> copy(2 * (right - left + 1) * (bottom - top + 1));
    gettext(left, top, right, bottom, copy.data());
    return puttext(destleft, desttop, destright, destbottom, copy.data());
}

void console::put_cells(int x, int y, const cell* cells, int count)
{
    if (y < 1 || y > screen_height) return;
    // Cells off either side are skipped, not shifted: with x = -1 the first two are dropped and
    // cells[2] lands in column 1.
    for (int i = 0; i < count && x + i <= screen_width; ++i)
        if (x + i >= 1) at(x + i, y) = cells[i];
}

void console::set_cursor_shape(cursor_shape shape) { shape_ = shape; }
cursor_shape console::get_cursor_shape() const { return shape_; }

// Unchecked: x must be 1..80 and y 1..25, as for line_text's y and attr_at.
cell console::cell_at(int x, int y) const { return at(x, y); }

std::string console::line_text(int y) const
{
    std::string out;
    for (int x = 1; x <= screen_width; ++x) out += cp437::to_utf8(at(x, y).ch);
    return out;
}

uint8_t console::attr_at(int x, int y) const { return at(x, y).attr; }
int console::cursor_column() const { return left_ + x_ - 1; }
int console::cursor_line() const { return top_ + y_ - 1; }

}  // namespace con
