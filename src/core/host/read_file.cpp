// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "host/read_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

// Keeps one descriptor, -1 when closed, and reads from it by offset, so no read depends on where
// the last one ended. open comes first; until it succeeds, reads and length give -1.
read_file::~read_file() { close(); }

bool read_file::open(const std::string& path)
{
    close();
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // Without O_NONBLOCK, a FIFO swapped in after the stat would hold up the open until a writer
    // came.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return false;
    // The name may have been swapped for something else since the stat.
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        close();
        return false;
    }
    return true;
}

void read_file::close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// Goes on after short reads, so fewer than count bytes means the end of the file. An error gives
// -1 even when some bytes are already in the buffer.
long read_file::read_at(int64_t offset, void* buffer, size_t count)
{
    if (fd_ < 0 || offset < 0) return -1;
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd_, static_cast<char*>(buffer) + done, count - done,
                                  static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<long>(done);
}

int64_t read_file::length()
{
    struct stat st;
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

}  // namespace host
