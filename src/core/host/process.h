// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The process and its surroundings: environment, working directory, the
// program's own location, and the ways out.
#pragma once

#include <optional>
#include <string>

namespace host {

// The environment variable, or nothing when unset or empty.
std::optional<std::string> environment(const char* name);

// True when the path names an existing file of any type.
bool path_exists(const std::string& path);

std::string current_dir();
bool change_dir(const std::string& path);

// The directory of the running executable, with a trailing "/".
std::string executable_dir();

// Whether the working memory the editor needs can be had.
bool memory_available(size_t bytes);

// The absolute form of a path, against the current directory, without
// ".", ".." or doubled "/"; symbolic links are not resolved.
std::string absolute_path(const std::string& path);

}  // namespace host
