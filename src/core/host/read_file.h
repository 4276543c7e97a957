// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Reading a file by offset, for readers that never hold a file whole (the
// help viewer). Only regular files are opened, so a FIFO or a device put in
// a file's place can never block the editor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

class read_file {
public:
    read_file() = default;
    ~read_file();
    read_file(const read_file&) = delete;
    read_file& operator=(const read_file&) = delete;

    // False when the path is not a regular file that can be read.
    bool open(const std::string& path);
    void close();

    // Bytes read at offset (0 at the end of the file), or -1 on an error.
    long read_at(int64_t offset, void* buffer, size_t count);
    // The length in bytes, or -1 when it cannot be obtained.
    int64_t length();

private:
    int fd_ = -1;
};

}  // namespace host
