// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <map>

#include "main_loop/command_line.h"

namespace {

using action = command_line::action;
using enum host::com_port;
using enum host::com_speed;

// Runs parse_command_line on argument lists and compares the returned command_line field by field.
// The surroundings come from plain_env, which answers for the process environment and the file
// system out of containers given by the test, so results don't depend on the machine. The case_row
// table covers slash switches and file names. The later tests cover the double-dash options and
// the arguments whose meaning changes with an existing file or an environment variable.
struct case_row {
    const char* name;
    std::vector<std::string> args;
    // Both hold 0 or 1 and are compared through == 1, so a model_350 of 0 accepts whatever model
    // is not rz350.
    int16_t model_350, factory_mode;
    host::com_port com_port;
    host::com_speed com_speed;
    bool file_named;
    std::string file;
};

// The lambdas capture the containers by value, so the returned environment stays valid after the
// arguments are gone. With no arguments it has no variables and no files.
command_line_env plain_env(std::map<std::string, std::string> vars = {},
                           std::vector<std::string> files = {})
{
    return {
        [vars](const char* name) -> std::optional<std::string> {
            auto it = vars.find(name);
            // A variable set to an empty value is reported like a missing one, so the parser sees
            // nullopt for both.
            if (it == vars.end() || it->second.empty()) return std::nullopt;
            return it->second;
        },
        [files](const std::string& path) {
            return std::find(files.begin(), files.end(), path) != files.end();
        },
    };
}

TEST(CommandLine, SwitchesAndNames)
{
    const std::string long_name(100, 'n');
    // Order matters in several rows: /351 before /350 leaves the 351, and the first of two names
    // is kept. Only the character after the switch letter is read, so /S2400 gives 2400 through
    // its '2', while /S9600 has a '9' there and stays at 9600.
    const std::vector<case_row> rows = {
        {"nothing", {}, 0, 0, com1, bps9600, false, ""},
        {"earlier model switch wins", {"/351", "/350"}, 0, 0, com1, bps9600, false, ""},
        {"350 alone", {"/350"}, 1, 0, com1, bps9600, false, ""},
        {"factory forces the 351", {"/KESTRAL", "/350"}, 0, 1, com1, bps9600, false, ""},
        {"factory word is case-sensitive", {"/kestral"}, 0, 0, com1, bps9600, false, ""},
        {"lower-case port", {"/c2"}, 0, 0, com2, bps9600, false, ""},
        {"port and speed", {"/C2", "/S2"}, 0, 0, com2, bps2400, false, ""},
        {"long speed form", {"/S2400"}, 0, 0, com1, bps2400, false, ""},
        {"only the third character counts", {"/S9600", "/C1xyz"}, 0, 0, com1, bps9600, false, ""},
        {"unknown switch ignored", {"/X"}, 0, 0, com1, bps9600, false, ""},
        {"first of two names", {"a.351", "b.351"}, 0, 0, com1, bps9600, true, "a.351"},
        {"a long name is kept whole", {long_name}, 0, 0, com1, bps9600, true, long_name},
        {"absolute path with a second slash", {"/srv/radio/x.351"}, 0, 0, com1, bps9600, true,
         "/srv/radio/x.351"},
        {"switch-like path with a second slash", {"/S2/x.351"}, 0, 0, com1, bps9600, true, "/S2/x.351"},
        {"wild card name", {"*.351"}, 0, 0, com1, bps9600, true, "*.351"},
        {"host options are not names", {"--com1=/dev/pts/3", "x.350"}, 0, 0, com1, bps9600, true, "x.350"},
    };
    for (const auto& r : rows) {
        const command_line cl = parse_command_line(r.args, plain_env());
        EXPECT_EQ(cl.what, action::run) << r.name;
        EXPECT_EQ(cl.model == radio_model::rz350, r.model_350 == 1) << r.name;
        EXPECT_EQ(cl.factory_mode, r.factory_mode == 1) << r.name;
        EXPECT_EQ(cl.com_port, r.com_port) << r.name;
        EXPECT_EQ(cl.com_speed, r.com_speed) << r.name;
        EXPECT_EQ(cl.file_named, r.file_named) << r.name;
        // Compared even when no file is named, so a switch wrongly stored as a name shows up here
        // too.
        EXPECT_EQ(cl.file_name, r.file) << r.name;
    }
}

TEST(CommandLine, ExistingRootFileIsAName)
{
    // A leading slash without a second one normally marks a switch. The same argument becomes a
    // name only when the environment reports that the file exists, as the last check shows with an
    // empty file list.
    const command_line cl = parse_command_line({"/data.351"}, plain_env({}, {"/data.351"}));
    EXPECT_TRUE(cl.file_named);
    EXPECT_EQ(cl.file_name, "/data.351");
    EXPECT_FALSE(parse_command_line({"/data.351"}, plain_env()).file_named);
}

TEST(CommandLine, HostOptions)
{
    struct row {
        const char* name;
        std::vector<std::string> args;
        action what;
    };
    // The version row puts a file name first, so the option must be found after other arguments as
    // well.
    const std::vector<row> rows = {
        {"help", {"--help"}, action::show_help},
        {"version", {"x.351", "--version"}, action::show_version},
        {"unknown option", {"--colour"}, action::usage_error},
        {"bare double dash", {"--"}, action::usage_error},
        {"option without its equals sign", {"--com1"}, action::usage_error},
        {"dashed file named as ./--name", {"./--name"}, action::run},
    };
    for (const auto& r : rows) EXPECT_EQ(parse_command_line(r.args, plain_env()).what, r.what) << r.name;

    const command_line cl =
        parse_command_line({"--com1=/dev/pts/7", "--com2=/dev/ttyUSB0", "--printer=lp:office"}, plain_env());
    EXPECT_EQ(cl.com1.value_or(""), "/dev/pts/7");
    EXPECT_EQ(cl.com2.value_or(""), "/dev/ttyUSB0");
    EXPECT_EQ(cl.printer.value_or(""), "lp:office");
    EXPECT_EQ(parse_command_line({"--colour"}, plain_env()).bad_option, "--colour");
}

TEST(CommandLine, FactoryWordIsASetting)
{
    // The variable holds the word without its slash. It replaces the built-in word instead of
    // adding to it, so /KESTRAL no longer works here.
    const auto env = plain_env({{"RZ35X_FACTORY_SWITCH", "SERVICE"}});
    EXPECT_EQ(parse_command_line({"/SERVICE"}, env).factory_mode, 1);
    EXPECT_EQ(parse_command_line({"/KESTRAL"}, env).factory_mode, 0);
    const auto empty = plain_env({{"RZ35X_FACTORY_SWITCH", ""}});
    EXPECT_EQ(parse_command_line({"/KESTRAL"}, empty).factory_mode, 1);
}

}  // namespace
