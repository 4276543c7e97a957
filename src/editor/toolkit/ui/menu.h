// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// A pull-down menu above the key bar: items chosen by the arrow keys and
// Enter or by their letter. It only returns the choice.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "terminal/screen.h"
#include "terminal/keys.h"
#include "ui/toolkit.h"

struct menu_item {
    int line;
    const char* text;
    char letter;
};

struct menu {
    int left, top, right, bottom;
    std::span<const int> dividers;
    key_bar_labels labels;
    key cancel;  // besides Esc
    std::span<const menu_item> items;
};

// Items that switch a setting in place and leave the menu open.
struct menu_settings {
    // What follows the item's own text ("" for an item that is no setting).
    std::function<std::string(int item)> shown;
    // Switches the item's setting; false for an item that is no setting.
    std::function<bool(int item)> toggle;
};

// The chosen item's index, or none when the menu was left.
std::optional<int> run_menu(screen& scr, const menu& m, const menu_settings& settings = {});
