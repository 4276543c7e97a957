// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "terminal/term_writer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

#include "terminal/cp437.h"

namespace host {

namespace {

constexpr int width = con::screen_width;
constexpr int height = con::screen_height;

// BIOS colour order (blue, green, cyan, red...) to ANSI (red, green, yellow, blue...).
constexpr std::array<int, 8> ansi_colour = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr const char* hide_cursor = "\x1b[?25l";
constexpr const char* show_cursor = "\x1b[?25h";
constexpr const char* enlarge_text = "Please enlarge the terminal to at least";
constexpr const char* least_size_text = "80 x 24";
constexpr const char* leave_text = "Ctrl-C leaves.";
// Narrower than this, the request shrinks to the size and a question mark.
constexpr int enlarge_min_columns = 20;

const con::cell& at(const con::screen_cells& cells, int x, int y)
{
    return cells[(y - 1) * width + (x - 1)];
}

bool same_line(const con::screen_cells& a, int ya, const con::screen_cells& b, int yb)
{
    return std::equal(&at(a, 1, ya), &at(a, 1, ya) + width, &at(b, 1, yb));
}

std::string number(int n) { return std::to_string(n); }

int fg_code(uint8_t attr) { return ((attr & 0x08) ? 90 : 30) + ansi_colour[attr & 0x07]; }
int bg_code(uint8_t attr) { return 40 + ansi_colour[(attr >> 4) & 0x07]; }

// The terminal as the writer draws on it: where its cursor is, which
// colours are set, and what each line shows (lines not known are redrawn whole).
struct painter {
    std::string out;
    int x = 0, y = 0;  // 0: unknown (y may be known while x is not); screen lines
    std::optional<uint8_t> pen;  // none: unknown
    int top = 1;  // the screen line on the terminal's first line

    void set_pen(uint8_t attr)
    {
        if (pen == attr) return;
        const bool blink = attr & 0x80;
        if (!pen || ((*pen & 0x80) != 0) != blink) {
            out += "\x1b[0;";
            if (blink) out += "5;";
            out += number(fg_code(attr)) + ";" + number(bg_code(attr)) + "m";
        } else {
            std::string parts;
            if (fg_code(attr) != fg_code(*pen)) parts = number(fg_code(attr));
            if (bg_code(attr) != bg_code(*pen)) {
                if (!parts.empty()) parts += ";";
                parts += number(bg_code(attr));
            }
            out += "\x1b[" + parts + "m";
        }
        pen = attr;
    }

    // The terminal's line of a screen line.
    int row(int ty) const { return ty - top + 1; }

    std::string cup(int tx, int ty) const
    {
        const int r = row(ty);
        if (tx == 1) return r == 1 ? "\x1b[H" : "\x1b[" + number(r) + "H";
        return "\x1b[" + number(r) + ";" + number(tx) + "H";
    }

    static std::string forward(int n) { return n == 1 ? "\x1b[C" : "\x1b[" + number(n) + "C"; }

    // Moves to (tx, ty); the cells in between on the same line may be
    // sent again instead when that is shorter and needs no colour change.
    void move_to(int tx, int ty, const con::screen_cells& next)
    {
        if (x == tx && y == ty) return;
        std::string best = cup(tx, ty);
        if (y == ty && x > 0 && x < tx) {
            const std::string skip = forward(tx - x);
            best = std::min(best, skip, [](auto& a, auto& b) { return a.size() < b.size(); });
            std::string again;
            bool same_pen = true;
            for (int i = x; i < tx && same_pen; ++i) {
                same_pen = at(next, i, ty).attr == pen;
                again += cp437::to_utf8(at(next, i, ty).ch);
            }
            if (same_pen && again.size() <= best.size()) best = again;
        } else if (y == ty && x == 0) {
            // Appended, not "\r" + ...: GCC 12 at -O3 warns falsely (-Wrestrict) on that.
            std::string back = "\r";
            if (tx > 1) back += forward(tx - 1);
            if (back.size() < best.size()) best = back;
        } else if (y > 0 && ty == y + 1 && tx == 1) {
            best = "\r\n";
        }
        out += best;
        x = tx;
        y = ty;
    }

    void put(const con::cell& c)
    {
        set_pen(c.attr);
        out += cp437::to_utf8(c.ch);
        // At the last column the cursor stays or waits to wrap, depending
        // on the terminal: its column is not known any more.
        x = x >= width ? 0 : x + 1;
    }
};

// Sends every cell of next that differs from shown (every cell of a line
// not known).
void paint_changes(painter& p, const con::screen_cells& shown, const std::array<bool, height + 1>& known,
                   const con::screen_cells& next)
{
    for (int y = p.top; y <= height; ++y) {
        if (known[y] && same_line(shown, y, next, y)) continue;
        for (int x = 1; x <= width; ++x) {
            const con::cell& c = at(next, x, y);
            if (known[y] && at(shown, x, y) == c) continue;
            p.move_to(x, y, next);
            p.put(c);
        }
    }
}

struct scroll_choice {
    int dir = 0;  // +1: lines move up, -1: lines move down, 0: no scroll
    int top = 0, bottom = 0;
};

// The whole of an update drawn with one choice of scrolling.
painter paint_with(const term_state& state, const term_frame& next, const scroll_choice& s)
{
    painter p;
    p.top = state.top;
    p.x = state.pos_x;
    p.y = state.pos_y;
    p.pen = state.pen;
    con::screen_cells shown = state.cells;
    std::array<bool, height + 1> known;
    known.fill(true);
    if (s.dir != 0) {
        // Blank lines appear in the terminal's own colours, which matters
        // only right of the screen on a larger terminal.
        p.out += "\x1b[0m";
        p.pen = std::nullopt;
        p.out += "\x1b[" + number(p.row(s.top)) + ";" + number(p.row(s.bottom)) + "r";
        if (s.dir > 0) {
            p.out += p.cup(1, s.bottom) + "\n";
            for (int y = s.top; y < s.bottom; ++y)
                std::copy_n(&at(shown, 1, y + 1), width, &shown[(y - 1) * width]);
            known[s.bottom] = false;
        } else {
            p.out += p.cup(1, s.top) + "\x1bM";
            for (int y = s.bottom; y > s.top; --y)
                std::copy_n(&at(shown, 1, y - 1), width, &shown[(y - 1) * width]);
            known[s.top] = false;
        }
        p.out += "\x1b[r";  // the region back to the whole screen; the cursor goes home
        p.x = 1;
        p.y = p.top;
    }
    paint_changes(p, shown, known, next.cells);
    return p;
}

// Regions worth trying: around each run of lines that next shows one line
// up (or down) from where the terminal shows them.
std::vector<scroll_choice> scroll_candidates(const con::screen_cells& shown, const con::screen_cells& next, int first)
{
    std::vector<scroll_choice> out;
    for (int dir : {1, -1}) {
        int y = first;
        while (y <= height) {
            const auto moved = [&](int line) {
                const int from = line + dir;
                return from >= first && from <= height && same_line(next, line, shown, from) &&
                       !same_line(next, line, shown, line);
            };
            if (!moved(y)) {
                ++y;
                continue;
            }
            int last = y;
            while (last + 1 <= height && moved(last + 1)) ++last;
            if (last > y) {
                // Up: next[y..last] came from shown[y+1..last+1]; the region
                // ends at last + 1, or one further when the line brought
                // into view was changed a little as well.
                for (int extend_far = 0; extend_far <= 1; ++extend_far)
                    for (int extend_near = 0; extend_near <= 1; ++extend_near) {
                        scroll_choice c{dir, 0, 0};
                        if (dir > 0) {
                            c.top = y - extend_near;
                            c.bottom = last + 1 + extend_far;
                        } else {
                            c.top = y - 1 - extend_far;
                            c.bottom = last + extend_near;
                        }
                        if (c.top >= first && c.bottom <= height && c.top < c.bottom) out.push_back(c);
                    }
            }
            y = last + 1;
        }
    }
    return out;
}

void place_cursor(painter& p, term_state& state, const term_frame& next, bool hid)
{
    if (next.shape == con::cursor_shape::hidden) {
        if (state.cursor_shown) p.out += hide_cursor;
        state.cursor_shown = false;
        return;
    }
    if (state.shape != next.shape) {
        p.out += next.shape == con::cursor_shape::block ? "\x1b[2 q" : "\x1b[4 q";
        state.shape = next.shape;
    }
    const int cx = std::clamp(next.cursor_x, 1, width);
    const int cy = std::clamp(next.cursor_y, p.top, height);
    if (p.x != cx || p.y != cy) {
        p.out += p.cup(cx, cy);
        p.x = cx;
        p.y = cy;
    }
    if (hid || !state.cursor_shown) p.out += show_cursor;
    state.cursor_shown = true;
}

}  // namespace

term_frame current_frame(const con::console& shown)
{
    term_frame f;
    f.cells = shown.cells();
    f.cursor_x = shown.cursor_column();
    f.cursor_y = shown.cursor_line();
    f.shape = shown.get_cursor_shape();
    return f;
}

std::string colours_of(uint8_t attr)
{
    painter p;
    p.set_pen(attr);
    return p.out;
}

std::string frame_update(term_state& state, const term_frame& next, int first_line)
{
    if (state.top != first_line) {
        state = term_state{};  // everything moved by a line: repaint
        state.top = first_line;
    }
    painter best;
    best.top = first_line;
    bool hid = false;
    const bool changed = !state.painted || state.cells != next.cells;
    if (changed) {
        std::string prefix;
        if (state.cursor_shown) {
            prefix = hide_cursor;
            state.cursor_shown = false;
            hid = true;
        }
        if (!state.painted) {
            // Whatever was there (another program, a resize) goes, and a
            // larger terminal shows its own blank beside the screen.
            prefix += "\x1b[0m\x1b[2J";
            std::array<bool, height + 1> known;
            known.fill(false);
            paint_changes(best, state.cells, known, next.cells);
        } else {
            best = paint_with(state, next, {});
            for (const scroll_choice& c : scroll_candidates(state.cells, next.cells, first_line)) {
                painter p = paint_with(state, next, c);
                if (p.out.size() < best.out.size()) best = p;
            }
        }
        best.out.insert(0, prefix);
    } else {
        best.x = state.pos_x;
        best.y = state.pos_y;
        best.pen = state.pen;
    }
    place_cursor(best, state, next, hid);
    state.painted = true;
    state.cells = next.cells;
    state.pen = best.pen;
    state.pos_x = best.x;
    state.pos_y = best.y;
    state.notice_columns = state.notice_lines = 0;
    return best.out;
}

std::vector<std::string> enlarge_request(int columns, int lines)
{
    // The sizes are never broken over two lines.
    std::vector<std::string> words;
    const std::string_view text = enlarge_text;
    for (size_t at = 0; at < text.size();) {
        const size_t blank = std::min(text.find(' ', at), text.size());
        words.emplace_back(text.substr(at, blank - at));
        at = blank + 1;
    }
    words.insert(words.end(), {least_size_text, "(it", "is", number(columns) + " x " + number(lines) + ").", leave_text});

    std::vector<std::string> out;
    if (columns >= enlarge_min_columns) {
        for (const std::string& word : words) {
            if (!out.empty() && out.back().size() + 1 + word.size() <= static_cast<size_t>(columns))
                out.back() += " " + word;
            else
                out.push_back(word);
        }
    }
    if (out.empty() || static_cast<int>(out.size()) > lines)
        out = {std::string(least_size_text).append("?").substr(0, std::max(columns, 0))};
    return out;
}

std::string small_terminal_notice(term_state& state, int columns, int lines)
{
    if (state.notice_columns == columns && state.notice_lines == lines) return {};
    state = term_state{};
    state.cursor_shown = false;
    state.notice_columns = columns;
    state.notice_lines = lines;
    std::string out = std::string("\x1b[0m\x1b[2J") + hide_cursor;
    const std::vector<std::string> request = enlarge_request(columns, lines);
    const int top = std::max(0, (lines - static_cast<int>(request.size())) / 2) + 1;
    for (size_t i = 0; i < request.size(); ++i) {
        const int left = (columns - static_cast<int>(request[i].size())) / 2 + 1;
        out += "\x1b[" + number(top + static_cast<int>(i)) + ";" + number(left) + "H" + request[i];
    }
    return out;
}

bool too_small(term_size size) { return size.columns < width || size.lines < least_lines; }

int first_shown_line(term_size size) { return size.lines < height ? 1 + height - least_lines : 1; }

std::optional<term_size> grow_target(term_size now)
{
    if (!too_small(now)) return std::nullopt;
    return term_size{std::max(now.columns, width), std::max(now.lines, height)};
}

std::string resize_request(term_size size)
{
    return "\x1b[8;" + number(size.lines) + ";" + number(size.columns) + "t";
}

std::string size_back_request(term_size start, std::optional<term_size> asked, term_size now)
{
    if (!asked || now != *asked || start == *asked) return {};
    return resize_request(start);
}

}  // namespace host
