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

extern std::vector<help_topic> help_topics;
extern std::vector<help_index_entry> help_index;
// The program's directory, as the last load_help_index was given it.
extern std::string help_program_dir;

// Opens the help file in help_program_dir, else in ../share/rz35x/ from it (the
// installed layout has the binary in bin/).
bool open_help_file(host::read_file& file);
