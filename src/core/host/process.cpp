// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "host/process.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

// Wraps the calls that ask about the process and its surroundings, turning their failures into
// empty results or false. absolute_path builds on current_dir; the others stand alone.
std::optional<std::string> environment(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

bool path_exists(const std::string& path)
{
    struct stat st;
    // lstat looks at a link itself, so one whose target is missing still counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

std::string current_dir()
{
    // Given no buffer, getcwd allocates one of the needed size with malloc, hence the release by
    // free.
    std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
    return cwd ? std::string(cwd.get()) : std::string();
}

bool change_dir(const std::string& path) { return ::chdir(path.c_str()) == 0; }

std::string executable_dir()
{
    std::string buffer(PATH_MAX, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return std::string();
    // readlink writes no terminator; its count alone says where the text ends.
    buffer.resize(n);
    const size_t slash = buffer.rfind('/');
    return slash == std::string::npos ? std::string() : buffer.substr(0, slash + 1);
}

bool memory_available(size_t bytes)
{
    // The block is only a probe and is freed on return.
    std::unique_ptr<char[]> probe(new (std::nothrow) char[bytes]);
    return probe != nullptr;
}

std::string absolute_path(const std::string& path)
{
    if (path.empty()) return path;
    std::string whole = path;
    if (path[0] != '/') {
        const std::string dir = current_dir();
        // With no current directory to go by, the path comes back relative.
        if (dir.empty()) return path;
        whole = dir + "/" + path;
    }
    // Lexically only: a symbolic link stays in the name as it was given,
    // and the save follows it from there.
    return std::filesystem::path(whole).lexically_normal().string();
}

}  // namespace host
