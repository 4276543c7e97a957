// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The whole radio as a YAML document, every field of the model in it
// (the layout is in docs/yaml.md).
#pragma once

#include <string>
#include <string_view>

#include "files/format_error.h"

std::string to_yaml(const radio_data& radio);
// The same document with each channel row on one line, every key of it in
// a flow map ("  - {row: \"07\", blank: false, rx: ...}"): a line of a diff
// of two of them names its row.
std::string to_yaml_row_lines(const radio_data& radio);
// Every value is checked against the model's ranges and the editors'
// rules; any error leaves the result's radio as base. file names the text
// in the errors.
format_result from_yaml(std::string_view text, std::string_view file, const radio_data& base);
// Whether the text looks like a document to_yaml wrote.
bool looks_like_yaml(std::string_view text);
