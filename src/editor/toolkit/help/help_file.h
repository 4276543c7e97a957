// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The help file RZ35X.HLP: where it is found, and the tables of topics and
// index entries that load_help_index builds from its control lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/read_file.h"

constexpr const char* help_file_name = "RZ35X.HLP";
// Tables beyond this many entries are not registered.
constexpr size_t help_table_size = 48;

struct help_topic {
    std::string key;  // the text after "!", exactly as written
    int32_t offset;   // where its "!" line starts in the file
};

struct help_index_entry {
    std::string key;  // empty for a separator
    std::string title;
};

// The help file's tables, and where the file lies.
struct help_library {
    std::string program_dir;  // as load_help_index was given it
    std::vector<help_topic> topics;
    std::vector<help_index_entry> index;
};

// Opens the help file in the library's program_dir, else in ../share/rz35x/ from it (the
// installed layout has the binary in bin/).
bool open_help_file(const help_library& library, host::read_file& file);
