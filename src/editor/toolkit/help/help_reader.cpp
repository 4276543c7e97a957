// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "help/help_reader.h"

#include <algorithm>

namespace {

// At most this many characters of a line are shown, in at most this many
// columns once tabs are spread out.
constexpr int visible_chars = 79;
constexpr size_t visible_columns = 80;
// A line consumes at most this many bytes; the rest reads as a further line.
constexpr int line_limit = 256;
constexpr int tab_width = 8;

}  // namespace

bool help_reader::start(int32_t position)
{
    const int64_t length = file_.length();
    if (length < 0) return false;
    length_ = static_cast<int32_t>(std::min<int64_t>(length, INT32_MAX));
    lowest_ = 0;
    position_ = position;
    return load(position);
}

bool help_reader::load(int32_t start)
{
    // Four quarter reads.
    constexpr int32_t quarter = window_size / 4;
    ++loads_;
    start_ = start;
    filled_ = 0;
    for (int i = 0; i < 4; ++i) {
        const long n = file_.read_at(start + filled_, window_ + filled_, quarter);
        if (n < 0) {
            failed_ = true;
            return false;
        }
        filled_ += static_cast<int32_t>(n);
        if (n < quarter) break;
    }
    return true;
}

std::optional<uint8_t> help_reader::byte_at(int32_t offset)
{
    if (failed_ || offset < lowest_ || offset >= length_) return std::nullopt;
    if (offset >= start_ + filled_) {
        if (!load(std::max(lowest_, offset - reload_back_forward))) return std::nullopt;
    } else if (offset < start_) {
        if (!load(std::max(lowest_, offset - reload_back_backward))) return std::nullopt;
    }
    // The file may have shrunk since its length was taken.
    if (offset < start_ || offset >= start_ + filled_) return std::nullopt;
    return window_[offset - start_];
}

// The line at position, as it shows on screen; position moves past it.
// False when the end of the file comes before the line has been seen.
bool help_reader::take_line(int32_t& position, std::string& line)
{
    line.clear();
    int32_t p = position;
    int taken = 0;
    auto at_line_end = [&] { return byte_at(p) == '\r' && byte_at(p + 1) == '\n'; };
    while (taken < visible_chars && line.size() < visible_columns && !at_line_end()) {
        const std::optional<uint8_t> c = byte_at(p);
        if (!c) return false;
        if (*c == '\t') {
            do line += ' ';
            while (line.size() % tab_width != 0);
        } else {
            line += *c < 0x20 ? ' ' : static_cast<char>(*c);
        }
        ++p;
        ++taken;
    }
    while (p - position < line_limit && byte_at(p) && !at_line_end()) ++p;
    if (at_line_end()) p += 2;
    if (failed_) return false;
    position = p;
    return true;
}

bool help_reader::control_line_at(int32_t position)
{
    const std::optional<uint8_t> c = byte_at(position);
    return c == '!' || c == '%' || c == '/';
}

bool help_reader::forward(std::string& line)
{
    for (;;) {
        int32_t p = position_;
        if (!take_line(p, line)) return false;
        const bool control = control_line_at(position_);
        position_ = p;
        if (!control) return true;
    }
}

bool help_reader::backward(std::string& line)
{
    for (;;) {
        if (position_ <= lowest_) return false;
        // The line starts after the second line end passed going back.
        int32_t q = position_;
        int pairs = 0;
        for (int steps = 0; steps < line_limit && q > lowest_;) {
            --q;
            ++steps;
            if (byte_at(q) == '\r' && byte_at(q + 1) == '\n' && ++pairs == 2) {
                q += 2;
                break;
            }
        }
        if (failed_) return false;
        int32_t p = q;
        if (!take_line(p, line)) return false;
        position_ = q;
        if (!control_line_at(q)) return true;
    }
}
