// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Display lines of the help file, read forward and backward through a
// window of 7600 bytes so that the file is never held whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/read_file.h"

class help_reader {
public:
    static constexpr int32_t window_size = 7600;
    // Reading forward past the window reloads it this far before the byte
    // wanted, reading backward before it this far.
    static constexpr int32_t reload_back_forward = 3040;
    static constexpr int32_t reload_back_backward = 4560;

    // window: window_size bytes, owned by the caller.
    help_reader(host::read_file& file, uint8_t* window) : file_(file), window_(window) {}

    // Loads the window from position, which becomes the read position.
    bool start(int32_t position);

    // The display line at the read position, control lines passed over;
    // the position moves to the start of the next line.
    bool forward(std::string& line);
    // The display line before the read position, control lines passed over;
    // the position moves to its start.
    bool backward(std::string& line);

    // A load of the window failed: the view has to end.
    bool failed() const { return failed_; }
    int32_t position() const { return position_; }
    int32_t window_start() const { return start_; }
    int loads() const { return loads_; }

private:
    // None past either end or when the window cannot be loaded.
    std::optional<uint8_t> byte_at(int32_t offset);
    bool load(int32_t start);
    bool take_line(int32_t& position, std::string& line);
    bool control_line_at(int32_t position);

    host::read_file& file_;
    uint8_t* window_;
    int32_t start_ = 0;     // file offset of window_[0]
    int32_t filled_ = 0;    // bytes of the window that hold the file
    int32_t position_ = 0;
    int32_t length_ = 0;
    int32_t lowest_ = 0;    // reading back stops here: the start of the file
    bool failed_ = false;
    int loads_ = 0;
};
