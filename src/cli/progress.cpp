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

double seconds_left(const transfer_progress& p, int bps)
{
    const int done = p.blocks_done, total = std::max(1, p.blocks_total.load());
    const int left_bytes = line_bytes(std::max(0, total - done), std::max(0, p.bytes_total - p.bytes_done)) +
                           p.later_line_bytes;
    return static_cast<double>(left_bytes) * bits_per_byte / bps;
}

std::vector<std::string> progress_frame(const std::vector<std::string>& names, size_t name_width,
                                        const std::vector<transfer_progress*>& ports, int bps, int columns, int rows,
                                        std::chrono::steady_clock::time_point now)
{
    std::vector<std::string> lines;
    if (rows <= 0 || static_cast<int>(ports.size()) < rows) {
        for (size_t i = 0; i < ports.size(); ++i)
            lines.push_back(progress_line(names[i], name_width, *ports[i], bps, columns, now));
        return lines;
    }
    int done = 0, failed = 0;
    double left = 0;
    std::vector<size_t> running;
    for (size_t i = 0; i < ports.size(); ++i) {
        const transfer_progress& p = *ports[i];
        if (p.finished) {
            ++(p.failed ? failed : done);
            continue;
        }
        running.push_back(i);
        left = std::max(left, seconds_left(p, bps));
    }
    std::string counts = std::to_string(ports.size()) + " radios: " + std::to_string(done) + " done, ";
    if (failed) counts += std::to_string(failed) + " failed, ";
    counts += std::to_string(running.size()) + " running";
    if (!running.empty()) counts += ", " + minutes_text(left) + " left";
    lines.push_back(fitted(counts, columns));
    // The line after the frame stays free, so the frame never scrolls.
    const size_t room = static_cast<size_t>(std::max(0, rows - 2));
    for (size_t k = 0; k < running.size() && k < room; ++k) {
        if (k + 1 == room && running.size() > room) {
            lines.push_back(fitted("... and " + std::to_string(running.size() - k) + " more running", columns));
            break;
        }
        const size_t i = running[k];
        lines.push_back(progress_line(names[i], name_width, *ports[i], bps, columns, now));
    }
    return lines;
}

std::string minutes_text(double seconds)
{
    const long s = std::max(0L, static_cast<long>(seconds + 0.5));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

progress_display::progress_display(std::vector<std::string> names, const std::vector<transfer_progress*>& ports,
                                   int bps, bool quiet, bool end_lines, bool erase_at_end)
    : names_(std::move(names)), ports_(ports), reported_(ports.size(), false), bps_(bps),
      terminal_(host::stderr_is_terminal()), quiet_(quiet), end_lines_(end_lines), erase_at_end_(erase_at_end)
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
    const std::string elapsed_text =
        minutes_text(p.seconds_before + std::chrono::duration<double>(now - p.start).count());
    const std::string left_text = minutes_text(seconds_left(p, bps));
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
    // Back to the first line of the last frame, each line cleared and
    // written again, and whatever a longer frame left below cleared.
    std::string frame;
    if (drawn_lines_) frame.append("\x1b[").append(std::to_string(drawn_lines_)).append("F");
    const std::vector<std::string> lines =
        progress_frame(names_, name_width_, ports_, bps_, host::stderr_columns(), host::stderr_rows(), now);
    for (const std::string& line : lines) frame.append("\r\x1b[K").append(line).append("\n");
    if (drawn_lines_ > static_cast<int>(lines.size())) frame.append("\x1b[J");
    std::fputs(frame.c_str(), stderr);
    std::fflush(stderr);
    drawn_lines_ = static_cast<int>(lines.size());
}

void progress_display::finish()
{
    update();
    if (quiet_ || !terminal_ || !erase_at_end_ || !drawn_lines_) return;
    std::fprintf(stderr, "\x1b[%dF\x1b[J", drawn_lines_);
    std::fflush(stderr);
    drawn_lines_ = 0;
}

}  // namespace cli
