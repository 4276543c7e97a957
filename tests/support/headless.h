// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Test support: drive screens through the headless backend and read the
// screen back.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "terminal/console.h"
#include "support/headless_backend.h"

namespace test {

// The editor of the running test: a fresh one as each test starts, and
// again with each headless_screen.
editor& ed();
// The screen of the test's editor.
inline screen& scr() { return ed().scr; }
// Replaces the test's editor with a fresh one, the start-up document in it
// and the old one's screen and COM port kept.
void fresh_editor();
// The test's editor goes, and its COM port with it (as the test ends).
void drop_editor();

// A fresh editor with a clean screen, shown on a fresh headless backend for
// the lifetime of the object.
class headless_screen {
public:
    headless_screen();
    ~headless_screen();
    headless_screen(const headless_screen&) = delete;
    headless_screen& operator=(const headless_screen&) = delete;
    host::headless_backend& keys() { return backend_; }

    // Runs f until it returns or the key script runs out; true when it returned.
    bool run(const std::function<void()>& f);

private:
    host::headless_backend backend_;
};

// Screen line y (1..25) as UTF-8.
inline std::string line(int y) { return scr().line_text(y); }

// The text of columns x .. x + width - 1 of line y, as UTF-8.
std::string text_at(int x, int y, int width);

// The first column (1..80) where text (UTF-8, one character a cell) stands
// on line y, or 0.
int column_of(const std::string& text, int y, int width);

// The attribute of every cell in the run, or -1 when they differ.
int attr_of(int x, int y, int width);

// Whether any screen line holds text as it stands.
bool screen_contains(const std::string& text);

// The text lines of the message box on the screen (inside its double
// frame, the button line left out), each without its trailing blanks.
std::vector<std::string> message_box_lines();

}  // namespace test
