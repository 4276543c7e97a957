// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The usage errors of rz35xc in plain words.
#pragma once

#include <string>

namespace CLI {
class App;
class ParseError;
}

namespace cli {

// A usage error in plain words ("a command is needed: ports, read, ...",
// "--speed takes 9600 or 2400, not '1200'"), not the parser's own.
std::string usage_error_text(const CLI::App& app, const CLI::ParseError& error);

}  // namespace cli
