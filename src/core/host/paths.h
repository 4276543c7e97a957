// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Host paths taken apart and put together, by their text alone (nothing is
// asked of the file system).
#pragma once

#include <string>

namespace host {

// A path in its parts: directory (with its trailing "/"), name, extension
// (from the last "." of the last component; a leading "." is the name's).
struct path_parts {
    std::string dir, name, ext;
};
path_parts split_path(const std::string& path);
std::string join_path(const path_parts& parts);

// The directory that holds path: "." for a bare name, "/" for one at the root.
std::string dir_part(const std::string& path);
// The last component.
std::string base_part(const std::string& path);

}  // namespace host
