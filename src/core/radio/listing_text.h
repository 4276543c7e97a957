// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The printed listing, its two pages as the editor's Print sends them: the
// option page (the option box, then the auto dialer) and the channel page
// (the column headings and every row of the channel table once), each line
// as the screen shows it, CR LF line ends and a form feed at the end.
#pragma once

#include <string>
#include <string_view>

#include "radio/radio_data.h"

// The page head names the program and the file: title ("RZ-351 CH Data
// Editor") and file_name are the printer's characters (the editor's are
// code page 437).
std::string option_page_bytes(const radio_data& radio, std::string_view title, std::string_view file_name);
std::string channel_page_bytes(const radio_data& radio, std::string_view title, std::string_view file_name);
