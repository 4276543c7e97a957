#include "progress.h"

#include <algorithm>
#include <cstdio>

#include "cli.h"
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

double elapsed(const transfer_progress& p)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - p.start).count();
}

// The text cut where the terminal's line ends.
std::string fitted(std::string text, int columns)
{
    if (columns > 0 && static_cast<int>(text.size()) > columns - 1) text.resize(static_cast<size_t>(columns - 1));
    return text;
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
                                   int bps, bool end_lines)
    : names_(std::move(names)), ports_(ports), reported_(ports.size(), false), bps_(bps),
      terminal_(host::stderr_is_terminal()), quiet_(options.quiet), end_lines_(end_lines)
{
    for (const std::string& n : names_) name_width_ = std::max(name_width_, n.size());
}

std::string progress_display::line(size_t index, int columns) const
{
    const transfer_progress& p = *ports_[index];
    char text[512];
    if (p.finished) {
        auto compose = [&](size_t name_width) {
            std::snprintf(text, sizeof text, "%s  %s (%.1f s)", name_in(index, name_width).c_str(),
                          p.result.c_str(), p.seconds);
            return std::string(text);
        };
        const std::string out = compose(name_width_);
        const int over = columns > 0 ? static_cast<int>(out.size()) - (columns - 1) : 0;
        if (over <= 0 || name_width_ <= min_name_width) return fitted(out, columns);
        return fitted(compose(std::max(min_name_width, name_width_ - std::min<size_t>(name_width_, over))), columns);
    }
    const int done = p.blocks_done, total = std::max(1, p.blocks_total.load());
    const int bytes = p.bytes_done, bytes_total = p.bytes_total;
    const int left_bytes = line_bytes(std::max(0, total - done), std::max(0, bytes_total - bytes)) + p.later_line_bytes;
    const double left = static_cast<double>(left_bytes) * bits_per_byte / bps_;
    const std::string elapsed_text = minutes_text(elapsed(p)), left_text = minutes_text(left);
    // The words in full where the terminal is wide enough, else abbreviated.
    auto compose = [&](size_t name_width, int bar, bool narrow) {
        const int filled = std::clamp(bar * done / total, 0, bar);
        std::snprintf(text, sizeof text,
                      narrow ? "%s  %-9s [%s%s] %2d/%2d blk %4d/%4d B  %s, %s left"
                             : "%s  %-9s [%s%s] %2d/%2d blocks %4d/%4d bytes  %s elapsed  %s left",
                      name_in(index, name_width).c_str(), p.phase.load(), std::string(filled, '#').c_str(),
                      std::string(bar - filled, '-').c_str(), done, total, bytes, bytes_total, elapsed_text.c_str(),
                      left_text.c_str());
        return std::string(text);
    };
    const std::string wide = compose(name_width_, bar_width, false);
    if (columns <= 0) return wide;
    // The last column is left free: writing into it wraps on some terminals.
    const int room = columns - 1;
    // What a line holds besides its bar, in each wording.
    auto fixed = [&](size_t name_width, bool narrow) {
        return static_cast<int>(compose(name_width, 0, narrow).size());
    };
    if (static_cast<int>(wide.size()) <= room) return wide;
    if (room - fixed(name_width_, false) >= min_bar_width)
        return compose(name_width_, room - fixed(name_width_, false), false);
    // Abbreviated, then the names' heads cut (a by-id name ends in what tells
    // adapters apart), then the bar down to nothing. Every port loses the
    // same, so the bars stay in one column.
    size_t name_width = name_width_;
    const int short_over = fixed(name_width, true) + min_bar_width - room;
    if (short_over > 0 && name_width > min_name_width)
        name_width = std::max(min_name_width, name_width - std::min<size_t>(name_width, short_over));
    const int bar = std::clamp(room - fixed(name_width, true), 0, bar_width);
    return fitted(compose(name_width, bar, true), columns);
}

std::string progress_display::name_in(size_t index, size_t width) const
{
    const std::string& name = names_[index];
    if (name.size() <= width) return std::string(name).append(width - name.size(), ' ');
    return std::string("...").append(name, name.size() - (width - 3), std::string::npos);
}

void progress_display::update()
{
    if (quiet_) return;
    if (!terminal_) {
        if (!end_lines_) return;
        for (size_t i = 0; i < ports_.size(); ++i) {
            if (reported_[i] || !ports_[i]->finished) continue;
            reported_[i] = true;
            if (ports_[i]->failed) continue;
            std::fprintf(stderr, "%s\n", line(i, 0).c_str());
        }
        return;
    }
    // Back to the first bar, then each line cleared and written again.
    const int columns = host::stderr_columns();
    std::string frame;
    if (drawn_) frame.append("\x1b[").append(std::to_string(ports_.size())).append("F");
    for (size_t i = 0; i < ports_.size(); ++i) frame.append("\r\x1b[K").append(line(i, columns)).append("\n");
    std::fputs(frame.c_str(), stderr);
    std::fflush(stderr);
    drawn_ = true;
}

void progress_display::finish() { update(); }

}  // namespace cli
