// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <CLI/CLI.hpp>

#include "cli.h"
#include "usage.h"
#include "radio_files.h"

namespace cli {

namespace {

// "a, b or c".
std::string either(const std::vector<std::string>& words)
{
    // The separator goes before a word, chosen by whether that word is the last: with three words,
    // i=1 puts ", " and i=2 puts " or ". One word comes back alone, and an empty list gives "".
    std::string text;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0) text += i + 1 == words.size() ? " or " : ", ";
        text += words[i];
    }
    return text;
}

// Starts from one empty word, so text without the separator comes back whole and the result is
// never empty; "a||b" gives three words, the middle one "".
std::vector<std::string> split(const std::string& text, char by)
{
    std::vector<std::string> words{""};
    for (char c : text) {
        if (c == by) words.emplace_back();
        else words.back() += c;
    }
    return words;
}

// The option a message begins with ("--speed: ..."), in the command or
// the program; nullptr where none is named.
const CLI::Option* named_option(const CLI::App& app, const CLI::App* command, const std::string& message)
{
    // With no ':' in the message the name is the whole message, which the test for a space then
    // turns away if it is a sentence.
    const std::string name = message.substr(0, message.find(':'));
    if (name.empty() || name.find(' ') != std::string::npos) return nullptr;
    // The command's options come before the program's own, so the command's wins where both match;
    // command is null when none was chosen.
    for (const CLI::App* a : {command, &app}) {
        if (!a) continue;
        for (const CLI::Option* o : a->get_options())
            if (o->check_name(name)) return o;
    }
    return nullptr;
}

// A positional has no long name, so it falls back on the name CLI11 gives it.
std::string long_name(const CLI::Option& o)
{
    return o.get_lnames().empty() ? o.get_name() : "--" + o.get_lnames().front();
}

// What a value option takes, in words: "9600 or 2400".
std::string choices(const CLI::Option& o)
{
    // The option's help text doubles as the list of its values: "9600|2400" becomes "9600 or
    // 2400". Any other text gives "", which tells the caller that there is no list to offer.
    const std::string text = o.get_option_text();
    if (text.find('|') != std::string::npos) return either(split(text, '|'));
    if (text == "FMT") return either(format_names());
    return "";
}

}  // namespace

std::string usage_error_text(const CLI::App& app, const CLI::ParseError& e)
{
    const std::vector<CLI::App*> chosen = app.get_subcommands();
    const CLI::App* command = chosen.empty() ? nullptr : chosen.front();
    const std::string message = e.what();
    // A mistyped command or option is a word CLI11 kept aside, whatever it
    // then missed.
    const std::vector<std::string> left = app.remaining();
    // Tested before the kind of error is looked at, because the exception may be about something
    // else, such as a missing argument.
    if (!left.empty() && left.front().starts_with("-"))
        return "unknown option '" + left.front() + "'" + (command ? " for " + command->get_name() : "");
    if (!command) {
        if (!left.empty()) return "unknown command '" + left.front() + "'";
        if (dynamic_cast<const CLI::RequiredError*>(&e)) {
            std::vector<std::string> names;
            // The empty filter makes CLI11 return every subcommand; without an argument it returns
            // only those that were parsed.
            for (const CLI::App* c : app.get_subcommands({})) names.push_back(c->get_name());
            return "a command is needed: " + either(names);
        }
    }
    const std::string where = command ? command->get_name() : "rz35xc";
    const CLI::Option* option = named_option(app, command, message);
    if (dynamic_cast<const CLI::RequiredError*>(&e)) {
        // "FILE is required" is cut to "FILE" and looked up to tell a positional ("write needs
        // FILE") from an option, which also gets its value text. A name that matches no option
        // falls through to the cases below.
        const std::string name = message.substr(0, message.find(" is required"));
        for (const CLI::Option* o : command ? command->get_options() : app.get_options()) {
            if (!o->check_name(name)) continue;
            if (o->get_positional()) return where + " needs " + name;
            return where + " needs " + name + " " + o->get_option_text();
        }
    }
    if (option && dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
        if (option->check_name("--port")) return "--port takes one device or COM1/COM2";
        return long_name(*option) + " takes one value";
    }
    if (option && (dynamic_cast<const CLI::ValidationError*>(&e) || dynamic_cast<const CLI::ConversionError*>(&e))) {
        if (const std::string takes = choices(*option); !takes.empty()) {
            // From "--speed: 1200 not in {...}" the three cuts leave " 1200 not in {...}", then
            // "1200 not in {...}", then "1200".
            std::string value = message.substr(message.find(':') + 1);
            value = value.substr(value.find_first_not_of(' '));
            value = value.substr(0, value.find(" not in "));
            return long_name(*option) + " takes " + takes + ", not '" + value + "'";
        }
    }
    if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
        // CLI11 lists the extra words after ": ", separated by spaces; only the first is named.
        const std::string extra = message.substr(message.find(": ") + 2);
        const std::string first = extra.substr(0, extra.find(' '));
        if (first.starts_with("-")) return "unknown option '" + first + "' for " + where;
        return where + " takes no more arguments: '" + first + "' is one too many";
    }
    // Whatever no case above rewords keeps the parser's own text.
    return message;
}

}  // namespace cli
