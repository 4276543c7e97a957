// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The program's entry: the host's options, the memory check, the terminal,
// then the editor.
#include <cstdio>
#include <string>
#include <vector>

#include "main_loop/command_line.h"
#include "main_loop/main_loop.h"
#include "host/process.h"
#include "host/files.h"
#include "host/serial_trace.h"
#include "host/settings.h"
#include "terminal/signals.h"
#include "editor/editor.h"
#include "transfer/com_ports.h"
#include "terminal/terminal.h"

namespace {

constexpr size_t working_memory = 30000;

void apply_host_settings(session& ses, const command_line& cl)
{
    ses.com_device[host::com_index(host::com_port::com1)] = host::com_device_path(host::com_port::com1, cl.com1);
    ses.com_device[host::com_index(host::com_port::com2)] = host::com_device_path(host::com_port::com2, cl.com2);
    const std::string printer = cl.printer.value_or(host::environment("RZ35X_PRINTER").value_or(""));
    // A file destination is fixed at start-up, whatever directory is browsed later.
    ses.printer =
        printer.empty() || printer.rfind("lp:", 0) == 0 ? printer : host::absolute_path(printer);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const command_line_env env{host::environment, host::path_exists};
    const command_line cl = parse_command_line(args, env);
    switch (cl.what) {
    case command_line::action::show_help:
        std::fputs(usage_text, stdout);
        return 0;
    case command_line::action::show_version:
        std::printf("rz35x %s\n", version_text);
        return 0;
    case command_line::action::usage_error:
        std::fprintf(stderr, "rz35x: unknown option '%s'\n%s", cl.bad_option.c_str(), usage_text);
        return 2;
    case command_line::action::run:
        break;
    }
    if (!host::memory_available(working_memory)) {
        std::fputs("\n Inadequate memory area! Unable to execute.\n\n", stdout);
        return 1;
    }
    // Everything the run works on, handed down from here.
    editor ed;
    apply_host_settings(ed.ses, cl);
    host::serial_trace trace;
    if (const auto path = host::serial_trace_path(cl.trace)) {
        if (const int error = trace.open(*path)) {
            std::fprintf(stderr, "rz35x: %s: cannot write the trace: %s\n", path->c_str(), host::append_open_error_text(error));
            return 1;
        }
        host::set_stop_trace(&trace);
    }

    std::string error;
    auto terminal = host::open_terminal(ed.scr, error);
    if (!terminal) {
        std::fprintf(stderr, "rz35x: %s\n", error.c_str());
        return 1;
    }
    ed.scr.show_on(terminal.get());
    // The COM port is given back as this block ends, or by the hang-up
    // handler on the way out of a stop.
    com_ports port;
    if (trace.on()) port.set_trace(&trace);
    ed.ses.port = &port;
    const int status = run_editor(ed, cl);
    port.close();
    ed.ses.port = nullptr;
    host::close_terminal();
    ed.scr.show_on(nullptr);
    // The port went before its trace.
    host::set_stop_trace(nullptr);
    host::finish_trace(trace);
    return status;
}
