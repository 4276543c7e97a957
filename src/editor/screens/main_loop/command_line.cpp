// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "main_loop/command_line.h"

#include <algorithm>
#include <string_view>

const char* const usage_text =
    "Usage: rz35x [/350 | /351] [/C1 | /C2] [/S9 | /S2] [FILE]\n"
    "Channel data editor and programmer for the RZ-350 and RZ-351 radios.\n"
    "\n"
    "  /350, /351       edit the RZ-350 or the RZ-351 (the default)\n"
    "  /C1, /C2         use COM1 or COM2 for the radio\n"
    "  /S9, /S2         transfer at 9600 or 2400 bps\n"
    "  FILE             channel data file to load (wild cards open the selector)\n"
    "  --com1=PATH      serial device of COM1 (else $RZ35X_COM1, else the first\n"
    "                   USB serial adapter in /dev/serial/by-id, else /dev/ttyS0)\n"
    "  --com2=PATH      serial device of COM2 (else $RZ35X_COM2, else the second\n"
    "                   USB serial adapter in /dev/serial/by-id, else /dev/ttyS1)\n"
    "  --printer=DEST   lp:QUEUE or a file path (else $RZ35X_PRINTER, else lp's default)\n"
    "  --trace=FILE     append every event of the serial line to FILE (else $RZ35X_TRACE)\n"
    "  --help           show this text\n"
    "  --version        show the version\n";

namespace {

// Case matters: only the exact word opens the factory data to editing.
constexpr std::string_view default_factory_word = "KESTRAL";

bool starts_with(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool host_option(std::string_view arg, std::string_view name, std::optional<std::string>& value)
{
    if (!starts_with(arg, name)) return false;
    value = std::string(arg.substr(name.size()));
    return true;
}

// A switch (the text after "/"); false when it is none of them, so that
// the argument may still name a file that begins with "/".
bool apply_switch(std::string_view word, const std::string& factory_word, command_line& cl)
{
    if (word == factory_word) {
        cl.factory_mode = true;
        return true;
    }
    if (word == "350") {
        cl.model = radio_model::rz350;
        return true;
    }
    if (word == "351") {
        cl.model = radio_model::rz351;
        return true;
    }
    if (!word.empty() && (word[0] == 'C' || word[0] == 'c')) {
        if (word.size() > 1 && word[1] == '1') cl.com_port = host::com_port::com1;
        if (word.size() > 1 && word[1] == '2') cl.com_port = host::com_port::com2;
        return true;
    }
    if (!word.empty() && (word[0] == 'S' || word[0] == 's')) {
        if (word.size() > 1 && word[1] == '9') cl.com_speed = host::com_speed::bps9600;
        if (word.size() > 1 && word[1] == '2') cl.com_speed = host::com_speed::bps2400;
        return true;
    }
    return false;
}

}  // namespace

std::string factory_switch_word(const command_line_env& env)
{
    if (env.environment) {
        if (auto word = env.environment("RZ35X_FACTORY_SWITCH")) return *word;
    }
    return std::string(default_factory_word);
}

command_line parse_command_line(const std::vector<std::string>& args, const command_line_env& env)
{
    command_line cl;
    const std::string factory_word = factory_switch_word(env);

    // The host's options come first: a bad one stops before anything else.
    for (const std::string& arg : args) {
        if (!starts_with(arg, "--")) continue;
        if (arg == "--help") return cl.what = command_line::action::show_help, cl;
        if (arg == "--version") return cl.what = command_line::action::show_version, cl;
        if (host_option(arg, "--com1=", cl.com1) || host_option(arg, "--com2=", cl.com2) ||
            host_option(arg, "--printer=", cl.printer) || host_option(arg, "--trace=", cl.trace))
            continue;
        cl.what = command_line::action::usage_error;
        cl.bad_option = arg;
        return cl;
    }

    // From the last argument back to the first: the one nearer the front wins.
    for (auto it = args.rbegin(); it != args.rend(); ++it) {
        const std::string& arg = *it;
        if (arg.empty() || starts_with(arg, "--")) continue;
        if (arg[0] == '/') {
            const std::string_view word = std::string_view(arg).substr(1);
            // No switch holds a second "/": such an argument is an absolute path.
            const bool path_like = word.find('/') != std::string_view::npos;
            if (!path_like && apply_switch(word, factory_word, cl)) continue;
            if (!path_like && !(env.exists && env.exists(arg))) continue;  // ignored switch
        }
        cl.file_named = true;
        cl.file_name = arg;
    }
    // Factory mode edits the RZ-351, whose screens offer every field.
    if (cl.factory_mode) cl.model = radio_model::rz351;
    return cl;
}
