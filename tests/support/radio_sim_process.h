// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The simulated radio as a child process on a pseudo-terminal of its own,
// with its memory in a channel data file in a temporary directory.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "radio/model.h"

namespace test {

class radio_sim_process {
public:
    // Starts rz35x-radio-sim with the fault arguments; memory, when given,
    // is written to its memory file first.
    explicit radio_sim_process(const std::vector<std::string>& args,
                               const std::optional<image_buffer>& memory = std::nullopt);
    ~radio_sim_process();

    const std::string& path() const { return path_; }
    // Stops the simulator (it saves its memory) and reads the memory file.
    image_buffer stop_and_read_memory();
    void stop();

private:
    pid_t pid_ = -1;
    std::string dir_;
    std::string memory_path_;
    std::string path_;
};

// Writes and reads the channel data file format the simulator keeps.
void write_memory_file(const std::string& path, const image_buffer& image);
image_buffer read_memory_file(const std::string& path);

}  // namespace test
