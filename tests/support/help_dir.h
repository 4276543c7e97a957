// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// A temporary program directory for the help file under test; the help
// tables are emptied again with it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/headless.h"
#include "help/help_file.h"
#include "radio/model.h"
#include "document/document.h"

namespace test {

class help_dir {
public:
    help_dir()
    {
        char name[] = "/tmp/rz35x-help-XXXXXX";
        dir_ = ::mkdtemp(name);
        test::ed().help.program_dir = dir_ + "/";
        // Tables an earlier test loaded from another help file would point elsewhere.
        test::ed().help.topics.clear();
        test::ed().help.index.clear();
    }
    ~help_dir()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        test::ed().help.program_dir.clear();
        test::ed().help.topics.clear();
        test::ed().help.index.clear();
    }
    help_dir(const help_dir&) = delete;
    help_dir& operator=(const help_dir&) = delete;

    void write(const std::string& content, const std::string& name = help_file_name)
    {
        std::filesystem::create_directories(std::filesystem::path(dir_ + "/" + name).parent_path());
        std::ofstream(dir_ + "/" + name, std::ios::binary) << content;
    }
    const std::string& path() const { return dir_; }

private:
    std::string dir_;
};

}  // namespace test
