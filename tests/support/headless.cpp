// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "support/headless.h"

#include <optional>

#include "main_loop/main_loop.h"
#include "terminal/cp437.h"
#include "document/history.h"
#include "radio/model.h"
#include "transfer/com_ports.h"
#include "ui/toolkit.h"
#include "document/document.h"

namespace test {

namespace {

// In place, so that what a test points into stays where it was.
std::optional<editor> current;
// The port the test's transfers use, as the editor's main owns one: the
// test's own, given back (closed, unwatched) as the test ends.
std::optional<com_ports> current_port;

}  // namespace

headless_screen::headless_screen()
{
    fresh_editor();
    scr() = screen{};
    scr().show_on(&backend_);
    set_cursor_type(scr(), con::cursor_shape::underline);
}

headless_screen::~headless_screen()
{
    if (current && current->scr.shown_on() == &backend_) current->scr.show_on(nullptr);
}

bool headless_screen::run(const std::function<void()>& f)
{
    try {
        f();
        return true;
    } catch (const host::script_ended&) {
        // The key script ran out while f was waiting; f has been unwound by now, so its locals are
        // gone.
        return false;
    }
}

std::string text_at(int x, int y, int width)
{
    std::string out;
    for (int i = 0; i < width; ++i) out += cp437::to_utf8(scr().cell_at(x + i, y).ch);
    return out;
}

int column_of(const std::string& text, int y, int width)
{
    // The last x tried lets the run end on the last column: width 10 of 80 columns stops at 71.
    for (int x = 1; x + width - 1 <= con::screen_width; ++x)
        if (text_at(x, y, width) == text) return x;
    return 0;
}

int attr_of(int x, int y, int width)
{
    const int first = scr().attr_at(x, y);
    for (int i = 1; i < width; ++i)
        if (scr().attr_at(x + i, y) != first) return -1;
    return first;
}

bool screen_contains(const std::string& text)
{
    for (int y = 1; y <= con::screen_height; ++y)
        if (line(y).find(text) != std::string::npos) return true;
    return false;
}

std::vector<std::string> message_box_lines()
{
    const std::string side = "\u2551";  // the double frame's sides
    std::vector<std::string> lines;
    for (int y = 1; y <= con::screen_height; ++y) {
        const std::string l = line(y);
        const size_t left = l.find(side);
        const size_t right = l.rfind(side);
        if (left == std::string::npos || right == left) continue;
        std::string inner = l.substr(left + side.size() + 1, right - left - side.size() - 1);
        inner.erase(inner.find_last_not_of(' ') + 1);
        if (inner.find("[ OK ]") != std::string::npos || inner.find("[ Yes ]") != std::string::npos) continue;
        if (!inner.empty()) lines.push_back(inner);
    }
    return lines;
}


editor& ed()
{
    if (!current) fresh_editor();
    return *current;
}

void drop_editor()
{
    current.reset();
    current_port.reset();
}

void fresh_editor()
{
    // What main gives the editor from the host (devices, printer, where the
    // program lives) and the screen stay as the test set them up.
    session host;
    std::string help_dir;
    screen shown;
    if (current) {
        host = current->ses;
        help_dir = current->help.program_dir;
        shown = current->scr;
    }
    editor& e = current.emplace();
    e.scr = shown;
    e.ses.com_device = host.com_device;
    e.ses.printer = host.printer;
    e.ses.program_dir = host.program_dir;
    e.help.program_dir = help_dir;
    if (!current_port) current_port.emplace();
    e.ses.port = &*current_port;
    reset_radio(e.doc, radio_model::rz351);
    e.doc.file_name = "noname.351";
    e.ses.title_text = "RZ-351 CH Data Editor";
}

}  // namespace test
