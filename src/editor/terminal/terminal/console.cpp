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

struct console_state {
    screen_cells screen;
    int left = 1, top = 1, right = screen_width, bottom = screen_height;
    int x = 1, y = 1;  // relative to the window
    uint8_t attribute = 0x07;
    cursor_shape shape = cursor_shape::underline;
};

console_state state;

cell& at(int x, int y) { return state.screen[(y - 1) * screen_width + (x - 1)]; }

bool on_screen(int left, int top, int right, int bottom)
{
    return left >= 1 && top >= 1 && right <= screen_width && bottom <= screen_height &&
           left <= right && top <= bottom;
}

void scroll_window_up()
{
    for (int y = state.top; y < state.bottom; ++y)
        for (int x = state.left; x <= state.right; ++x) at(x, y) = at(x, y + 1);
    for (int x = state.left; x <= state.right; ++x) at(x, state.bottom) = {' ', state.attribute};
}

void line_feed()
{
    if (state.top + state.y - 1 < state.bottom)
        ++state.y;
    else
        scroll_window_up();
}

}  // namespace

void reset()
{
    state = console_state{};
    state.screen.fill(cell{});
}

void window(int left, int top, int right, int bottom)
{
    if (!on_screen(left, top, right, bottom)) return;
    state.left = left;
    state.top = top;
    state.right = right;
    state.bottom = bottom;
    state.x = 1;
    state.y = 1;
}

void gotoxy(int x, int y)
{
    if (x < 1 || y < 1 || x > state.right - state.left + 1 || y > state.bottom - state.top + 1)
        return;
    state.x = x;
    state.y = y;
}

int wherex() { return state.x; }
int wherey() { return state.y; }
void textattr(uint8_t attr) { state.attribute = attr; }
uint8_t getattr() { return state.attribute; }

text_info gettextinfo()
{
    return {state.left, state.top, state.right, state.bottom, state.attribute, state.x, state.y};
}

void putch(uint8_t c)
{
    switch (c) {
    case '\r':
        state.x = 1;
        return;
    case '\n':
        line_feed();
        return;
    case '\a':
        return;
    case '\b':
        if (state.x > 1) --state.x;
        return;
    default:
        break;
    }
    at(state.left + state.x - 1, state.top + state.y - 1) = {c, state.attribute};
    if (state.left + state.x - 1 < state.right) {
        ++state.x;
    } else {
        state.x = 1;
        line_feed();
    }
}

void cputs(std::string_view text)
{
    for (char c : text) putch(static_cast<uint8_t>(c));
}

namespace {

std::string vformat_text(const char* format, va_list args)
{
    va_list again;
    va_copy(again, args);
    char small[256];
    const int length = std::vsnprintf(small, sizeof small, format, args);
    std::string text;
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

void cprintf(const char* format, ...)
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

void clrscr()
{
    for (int y = state.top; y <= state.bottom; ++y)
        for (int x = state.left; x <= state.right; ++x) at(x, y) = {' ', state.attribute};
    state.x = 1;
    state.y = 1;
}

void clreol()
{
    const int y = state.top + state.y - 1;
    for (int x = state.left + state.x - 1; x <= state.right; ++x) at(x, y) = {' ', state.attribute};
}

bool gettext(int left, int top, int right, int bottom, uint8_t* dest)
{
    if (!on_screen(left, top, right, bottom)) return false;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            *dest++ = at(x, y).ch;
            *dest++ = at(x, y).attr;
        }
    return true;
}

bool puttext(int left, int top, int right, int bottom, const uint8_t* source)
{
    if (!on_screen(left, top, right, bottom)) return false;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            at(x, y) = {source[0], source[1]};
            source += 2;
        }
    return true;
}

bool movetext(int left, int top, int right, int bottom, int destleft, int desttop)
{
    const int destright = destleft + right - left;
    const int destbottom = desttop + bottom - top;
    if (!on_screen(left, top, right, bottom) || !on_screen(destleft, desttop, destright, destbottom))
        return false;
    std::vector<uint8_t> copy(2 * (right - left + 1) * (bottom - top + 1));
    gettext(left, top, right, bottom, copy.data());
    return puttext(destleft, desttop, destright, destbottom, copy.data());
}

void put_cells(int x, int y, const cell* cells, int count)
{
    if (y < 1 || y > screen_height) return;
    for (int i = 0; i < count && x + i <= screen_width; ++i)
        if (x + i >= 1) at(x + i, y) = cells[i];
}

void set_cursor_shape(cursor_shape shape) { state.shape = shape; }
cursor_shape get_cursor_shape() { return state.shape; }

const screen_cells& cells() { return state.screen; }

cell cell_at(int x, int y) { return at(x, y); }

std::string line_text(int y)
{
    std::string out;
    for (int x = 1; x <= screen_width; ++x) out += cp437::to_utf8(at(x, y).ch);
    return out;
}

uint8_t attr_at(int x, int y) { return at(x, y).attr; }
int cursor_column() { return state.left + state.x - 1; }
int cursor_line() { return state.top + state.y - 1; }

}  // namespace con
