// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "progress.h"

#include <algorithm>
#include <cstdio>

#include "files/escape_text.h"
#include "host/stop_signals.h"

namespace cli {

namespace {

constexpr int bar_width = 20;
constexpr int min_bar_width = 8;
constexpr size_t min_name_width = 12;
// A byte on the line is ten bits (8N1); every block adds its type, its
// check byte and the answer to its data.
constexpr int bits_per_byte = 10;
constexpr int block_overhead = 3;

// The text cut where the terminal's line ends.
std::string fitted(std::string text, int columns)
{
    if (columns > 0 && static_cast<int>(text.size()) > columns - 1) text.resize(static_cast<size_t>(columns - 1));
    return text;
}

// The name padded to width, or its tail after "..." where longer.
std::string name_in(const std::string& name, size_t width)
{
    if (name.size() <= width) return std::string(name).append(width - name.size(), ' ');
    return std::string("...").append(name, name.size() - (width - 3), std::string::npos);
}

}  // namespace

int line_bytes(int blocks, int data_bytes) { return data_bytes + block_overhead * blocks; }

std::string minutes_text(double seconds)
{
    const long s = std::max(0L, static_cast<long>(seconds + 0.5));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

progress_display::progress_display(std::vector<std::string> names, const std::vector<transfer_progress*>& ports,
                                   int bps, bool quiet, bool end_lines)
    : names_(std::move(names)), ports_(ports), reported_(ports.size(), false), bps_(bps),
      terminal_(host::stderr_is_terminal()), quiet_(quiet), end_lines_(end_lines)
{
    // Names from by-id links and the command line, shown as every line shows them.
    for (std::string& n : names_) {
        n = escape_text(n);
        name_width_ = std::max(name_width_, n.size());
    }
}

std::string progress_line(const std::string& name, size_t longest, const transfer_progress& p, int bps,
                          int columns, std::chrono::steady_clock::time_point now)
{
    char text[512];
    if (p.finished) {
        auto compose = [&](size_t name_width) {
            std::snprintf(text, sizeof text, "%s  %s (%.1f s)", name_in(name, name_width).c_str(),
                          escape_text(p.result).c_str(), p.seconds);
            return std::string(text);
        };
        const std::string out = compose(longest);
        const int over = columns > 0 ? static_cast<int>(out.size()) - (columns - 1) : 0;
        if (over <= 0 || longest <= min_name_width) return fitted(out, columns);
        return fitted(compose(std::max(min_name_width, longest - std::min<size_t>(longest, over))), columns);
    }
    const int done = p.blocks_done, total = std::max(1, p.blocks_total.load());
    const int bytes = p.bytes_done, bytes_total = p.bytes_total;
    const int left_bytes = line_bytes(std::max(0, total - done), std::max(0, bytes_total - bytes)) + p.later_line_bytes;
    const double left = static_cast<double>(left_bytes) * bits_per_byte / bps;
    const std::string elapsed_text = minutes_text(std::chrono::duration<double>(now - p.start).count());
    const std::string left_text = minutes_text(left);
    // The words in full where the terminal is wide enough, else abbreviated.
    auto compose = [&](size_t name_width, int bar, bool narrow) {
        const int filled = std::clamp(bar * done / total, 0, bar);
        std::snprintf(text, sizeof text,
                      narrow ? "%s  %-9s [%s%s] %2d/%2d blk %4d/%4d B  %s, %s left"
                             : "%s  %-9s [%s%s] %2d/%2d blocks %4d/%4d bytes  %s elapsed  %s left",
                      name_in(name, name_width).c_str(), p.phase.load(), std::string(filled, '#').c_str(),
                      std::string(bar - filled, '-').c_str(), done, total, bytes, bytes_total, elapsed_text.c_str(),
                      left_text.c_str());
        return std::string(text);
    };
    const std::string wide = compose(longest, bar_width, false);
    if (columns <= 0) return wide;
    // The last column is left free: writing into it wraps on some terminals.
    const int room = columns - 1;
    // What a line holds besides its bar, in each wording.
    auto fixed = [&](size_t name_width, bool narrow) {
        return static_cast<int>(compose(name_width, 0, narrow).size());
    };
    if (static_cast<int>(wide.size()) <= room) return wide;
    if (room - fixed(longest, false) >= min_bar_width)
        return compose(longest, room - fixed(longest, false), false);
    // Abbreviated, then the names' heads cut (a by-id name ends in what tells
    // adapters apart), then the bar down to nothing. Every port loses the
    // same, so the bars stay in one column.
    size_t name_width = longest;
    const int short_over = fixed(name_width, true) + min_bar_width - room;
    if (short_over > 0 && name_width > min_name_width)
        name_width = std::max(min_name_width, name_width - std::min<size_t>(name_width, short_over));
    const int bar = std::clamp(room - fixed(name_width, true), 0, bar_width);
    return fitted(compose(name_width, bar, true), columns);
}

void progress_display::update()
{
    if (quiet_) return;
    const auto now = std::chrono::steady_clock::now();
    if (!terminal_) {
        if (!end_lines_) return;
        for (size_t i = 0; i < ports_.size(); ++i) {
            if (reported_[i] || !ports_[i]->finished) continue;
            reported_[i] = true;
            if (ports_[i]->failed) continue;
            std::fprintf(stderr, "%s\n", progress_line(names_[i], name_width_, *ports_[i], bps_, 0, now).c_str());
        }
        return;
    }
    // Back to the first bar, then each line cleared and written again.
    const int columns = host::stderr_columns();
    std::string frame;
    if (drawn_) frame.append("\x1b[").append(std::to_string(ports_.size())).append("F");
    for (size_t i = 0; i < ports_.size(); ++i) {
        frame.append("\r\x1b[K");
        frame.append(progress_line(names_[i], name_width_, *ports_[i], bps_, columns, now)).append("\n");
    }
    std::fputs(frame.c_str(), stderr);
    std::fflush(stderr);
    drawn_ = true;
}

void progress_display::finish() { update(); }

}  // namespace cli
