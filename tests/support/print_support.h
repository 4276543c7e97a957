// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Shared by the printing tests: a scratch directory, file contents, and a
// page check that names the line that differs.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/headless.h"

namespace print_test {

class temp_dir {
public:
    temp_dir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "rz35x-print-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~temp_dir()
    {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline std::string file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Sets the print destination for one test and puts the old one back.
class printer_setting {
public:
    explicit printer_setting(std::string dest) : saved_(test::ed().ses.printer)
    {
        test::ed().ses.printer = std::move(dest);
    }
    ~printer_setting() { test::ed().ses.printer = saved_; }
    printer_setting(const printer_setting&) = delete;
    printer_setting& operator=(const printer_setting&) = delete;

private:
    std::string saved_;
};

// A printed page: every line ends in CR LF and the page in a form feed.
inline std::string dos_page(const std::vector<std::string>& lines)
{
    std::string page;
    for (const std::string& l : lines) page += l + "\r\n";
    return page + "\f";
}

// Compares the page line by line first, so that a failure names the line.
inline void expect_page(const std::string& actual, const std::vector<std::string>& expected)
{
    std::vector<std::string> got;
    size_t start = 0;
    for (size_t crlf; (crlf = actual.find("\r\n", start)) != std::string::npos; start = crlf + 2)
        got.push_back(actual.substr(start, crlf - start));
    EXPECT_EQ(actual.substr(start), "\f") << "the page must end in a form feed right after CR LF";
    for (size_t i = 0; i < std::max(got.size(), expected.size()); ++i) {
        const std::string g = i < got.size() ? got[i] : "<missing>";
        const std::string e = i < expected.size() ? expected[i] : "<none>";
        EXPECT_EQ(g, e) << "line " << i + 1;
    }
    EXPECT_EQ(actual, dos_page(expected));
}

}  // namespace print_test
