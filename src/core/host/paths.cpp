// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "host/paths.h"

namespace host {

// Cuts paths at their last slash and dot, so that joining the three parts of a split gives back
// the same text.
path_parts split_path(const std::string& path)
{
    path_parts p;
    const size_t slash = path.rfind('/');
    const size_t name_at = slash == std::string::npos ? 0 : slash + 1;
    p.dir = path.substr(0, name_at);
    const std::string last = path.substr(name_at);
    const size_t dot = last.rfind('.');
    // "a.tar.gz" splits into "a.tar" and ".gz", while ".profile" is all name. The last dot of ".."
    // is not at 0, so it needs its own test.
    if (dot == std::string::npos || dot == 0 || last == "..") {
        p.name = last;
    } else {
        p.name = last.substr(0, dot);
        p.ext = last.substr(dot);
    }
    return p;
}

std::string join_path(const path_parts& parts) { return parts.dir + parts.name + parts.ext; }

std::string dir_part(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // Cutting at 0 would leave an empty directory.
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string base_part(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace host
