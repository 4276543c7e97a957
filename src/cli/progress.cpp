#include "cli/progress.h"

#include <algorithm>
#include <cstdio>

#include "cli/cli.h"
#include "host/stop_signals.h"

namespace cli {

namespace {

constexpr int bar_width = 20;
// A byte on the line is ten bits (8N1); every block adds its type, its
// check byte and the answer to its data.
constexpr int bits_per_byte = 10;
constexpr int block_overhead = 3;

double elapsed(const transfer_progress& p)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - p.start).count();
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
                                   int bps)
    : names_(std::move(names)), ports_(ports), reported_(ports.size(), false), bps_(bps),
      terminal_(host::stderr_is_terminal()), quiet_(options.quiet)
{
    size_t width = 0;
    for (const std::string& n : names_) width = std::max(width, n.size());
    for (std::string& n : names_) n.resize(width, ' ');
}

std::string progress_display::line(size_t index) const
{
    const transfer_progress& p = *ports_[index];
    char text[256];
    if (p.finished) {
        std::snprintf(text, sizeof text, "%s  %s (%.1f s)", names_[index].c_str(), p.result.c_str(), p.seconds);
        return text;
    }
    const int done = p.blocks_done, total = std::max(1, p.blocks_total.load());
    const int bytes = p.bytes_done, bytes_total = p.bytes_total;
    const int filled = std::clamp(bar_width * done / total, 0, bar_width);
    const int left_bytes = line_bytes(std::max(0, total - done), std::max(0, bytes_total - bytes)) + p.later_line_bytes;
    const double left = static_cast<double>(left_bytes) * bits_per_byte / bps_;
    std::snprintf(text, sizeof text, "%s  %-9s [%s%s] %2d/%2d blocks %4d/%4d bytes  %s elapsed  %s left",
                  names_[index].c_str(), p.phase.load(), std::string(filled, '#').c_str(),
                  std::string(bar_width - filled, '-').c_str(), done, total, bytes, bytes_total,
                  minutes_text(elapsed(p)).c_str(), minutes_text(left).c_str());
    return text;
}

void progress_display::update()
{
    if (quiet_) return;
    if (!terminal_) {
        for (size_t i = 0; i < ports_.size(); ++i) {
            if (reported_[i] || !ports_[i]->finished) continue;
            reported_[i] = true;
            if (ports_[i]->failed) continue;
            std::fprintf(stderr, "%s\n", line(i).c_str());
        }
        return;
    }
    // Back to the first bar, then each line cleared and written again.
    std::string frame;
    if (drawn_) frame += "\x1b[" + std::to_string(ports_.size()) + "F";
    for (size_t i = 0; i < ports_.size(); ++i) frame += "\r\x1b[K" + line(i) + "\n";
    std::fputs(frame.c_str(), stderr);
    std::fflush(stderr);
    drawn_ = true;
}

void progress_display::finish() { update(); }

}  // namespace cli
