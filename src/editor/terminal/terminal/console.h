// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The text console: an 80 x 25 buffer of code page 437 cells with the state
// of a DOS text console (text window, cursor, attribute, cursor shape).
// Everything above the host layer draws through these operations; the
// terminal writer and the tests read the buffer back.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace con {

constexpr int screen_width = 80;
constexpr int screen_height = 25;

struct cell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;
    bool operator==(const cell&) const = default;
};

using screen_cells = std::array<cell, screen_width * screen_height>;

struct text_info {
    int winleft, wintop, winright, winbottom;  // screen coordinates, from 1
    uint8_t attribute;
    int curx, cury;  // relative to the window, from 1
};

// Cursor shapes: 0 hidden, 1 underline, 2 block.
enum class cursor_shape : uint8_t { hidden = 0, underline = 1, block = 2 };

// The console: its cells and its state. Each program run (and each test)
// has its own; everything that draws is handed it.
class console {
public:
    void reset();  // blank screen, whole-screen window, attribute 0x07

    void window(int left, int top, int right, int bottom);
    void gotoxy(int x, int y);  // relative to the window
    int wherex() const;
    int wherey() const;
    void textattr(uint8_t attr);
    uint8_t getattr() const;
    text_info gettextinfo() const;

    // Writes one character at the cursor: CR goes to the window's left
    // column, LF moves down; text wraps at the window's right edge and
    // scrolls the window when it passes the bottom.
    void putch(uint8_t c);
    void cputs(std::string_view text);
    void cprintf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void clrscr();
    void clreol();

    // Rectangles in screen coordinates; two bytes a cell (character, attribute).
    bool gettext(int left, int top, int right, int bottom, uint8_t* dest) const;
    bool puttext(int left, int top, int right, int bottom, const uint8_t* source);
    bool movetext(int left, int top, int right, int bottom, int destleft, int desttop);

    // Puts cells on one line directly, without moving the cursor or scrolling.
    void put_cells(int x, int y, const cell* cells, int count);

    void set_cursor_shape(cursor_shape shape);
    cursor_shape get_cursor_shape() const;

    // Read-back, for the terminal writer and the tests.
    const screen_cells& cells() const { return cells_; }
    cell cell_at(int x, int y) const;  // screen coordinates, from 1
    std::string line_text(int y) const;  // UTF-8
    uint8_t attr_at(int x, int y) const;
    int cursor_column() const;  // absolute, from 1
    int cursor_line() const;

private:
    cell& at(int x, int y) { return cells_[(y - 1) * screen_width + (x - 1)]; }
    const cell& at(int x, int y) const { return cells_[(y - 1) * screen_width + (x - 1)]; }
    void scroll_window_up();
    void line_feed();

    screen_cells cells_;
    int left_ = 1, top_ = 1, right_ = screen_width, bottom_ = screen_height;
    int x_ = 1, y_ = 1;  // relative to the window
    uint8_t attribute_ = 0x07;
    cursor_shape shape_ = cursor_shape::underline;
};

// The text cprintf would write, for fields that are built before drawing.
std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace con
