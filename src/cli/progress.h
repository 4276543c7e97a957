// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Progress of transfers on standard error: a bar per port redrawn in place
// when it is a terminal, else one line per port as it ends.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace cli {

// Written by the thread that runs the transfer, read by the display.
struct transfer_progress {
    std::atomic<int> blocks_done{0}, blocks_total{0};
    std::atomic<int> bytes_done{0}, bytes_total{0};
    std::atomic<int> later_line_bytes{0};  // of the phases still to come (a write's verify)
    std::atomic<const char*> phase{"opening"};
    std::atomic<bool> finished{false};
    // Set before finished, read after it.
    std::string result;
    bool failed = false;  // its error line says the rest
    double seconds = 0;  // the radio's, every step so far: what its summary says
    // One clock for a radio: its steps before this one, which its elapsed
    // time goes on from.
    double seconds_before = 0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

class progress_display {
public:
    // Quiet: nothing is shown. end_lines: off a terminal, a line per port
    // as it ends (else the summary that follows is the only line of a
    // port). erase_at_end: on a terminal the last frame goes, as what
    // follows names every port.
    progress_display(std::vector<std::string> names, const std::vector<transfer_progress*>& ports, int bps,
                     bool quiet, bool end_lines = true, bool erase_at_end = false);
    // Redraws (at most ten times a second, the caller's pace) or prints the
    // lines of ports that have ended since.
    void update();
    // The last state of every port, or nothing with erase_at_end.
    void finish();

private:
    std::vector<std::string> names_;
    size_t name_width_ = 0;  // of the longest
    std::vector<transfer_progress*> ports_;
    std::vector<bool> reported_;
    int bps_;
    bool terminal_;
    bool quiet_;
    bool end_lines_;
    bool erase_at_end_;
    int drawn_lines_ = 0;  // of the frame on the screen, which the next one replaces
};

// A frame of the display on a terminal of columns and rows (0: unknown):
// a line per port where they fit with a line to spare, else folded so
// that it never scrolls: a line of counts and the ports still running, as
// many as fit.
std::vector<std::string> progress_frame(const std::vector<std::string>& names, size_t name_width,
                                        const std::vector<transfer_progress*>& ports, int bps, int columns, int rows,
                                        std::chrono::steady_clock::time_point now);

// The seconds a port's transfer still needs at the line's speed, the steps
// still to come included.
double seconds_left(const transfer_progress& p, int bps);

// A port's line at the time now: its name padded to name_width (the
// longest name's), the phase, a bar, the counts and the times, or its
// outcome once finished. Fitted into columns (0: as long as it is), since
// a line that wrapped would throw the redraw off: the words abbreviated,
// then the name's head cut, then the bar, every port losing the same.
std::string progress_line(const std::string& name, size_t name_width, const transfer_progress& p, int bps,
                          int columns, std::chrono::steady_clock::time_point now);

// The bytes on the line for blocks carrying data_bytes between them.
int line_bytes(int blocks, int data_bytes);

// "1:05" for 65 seconds.
std::string minutes_text(double seconds);

}  // namespace cli
