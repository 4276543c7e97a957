// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The command line: the "/" switches the editor has always taken (model,
// factory mode, port, speed), one file to load, and the host's "--"
// options, which a DOS-style switch cannot be mistaken for.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/settings.h"
#include "radio/model.h"

struct command_line {
    enum class action { run, show_help, show_version, usage_error };
    action what = action::run;
    std::string bad_option;  // for usage_error

    radio_model model = radio_model::rz351;
    bool factory_mode = false;
    host::com_port com_port = host::com_port::com1;
    host::com_speed com_speed = host::com_speed::bps9600;
    bool file_named = false;
    std::string file_name;

    std::optional<std::string> com1, com2, printer, trace;  // from "--" options
};

struct command_line_env {
    std::function<std::optional<std::string>(const char*)> environment;
    std::function<bool(const std::string&)> exists;
};

// Arguments without the program name.
command_line parse_command_line(const std::vector<std::string>& args, const command_line_env& env);

// The word of the factory switch: RZ35X_FACTORY_SWITCH, else "KESTRAL".
std::string factory_switch_word(const command_line_env& env);

extern const char* const usage_text;
