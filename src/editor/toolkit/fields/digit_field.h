// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The fixed-width digit fields typed from the left: frequencies, tones, the
// squelch code and the factory numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/screen.h"
#include "help/help_file.h"
#include "terminal/keys.h"

struct digit_field {
    std::string text;  // every place, the point (if any) already in place
    std::optional<int> point = std::nullopt;  // the place of the fixed '.', if any
    int pos = 0;       // the next place to type; text.size() when full
};

struct digit_field_rules {
    std::string_view help_topic;
    std::function<void(const digit_field&)> draw;
    bool blanks = false;        // Space types a blank place
    bool empty_cancels = true;  // Enter on a field with nothing typed cancels
    char fill = '0';            // what Enter puts in the places not typed
    std::function<void(digit_field&, key)> other_key = nullptr;
};

// Runs the field until Enter (true, the places not typed filled) or
// Backspace with nothing typed, Esc or F4 (false).
bool run_digit_field(screen& scr, help_library& library, digit_field& f, const digit_field_rules& rules);

// The place before pos, stepping over the point.
int digit_field_back(const digit_field& f, int pos);

// The text in attr, the cursor shown at the edit position.
void show_digit_field(screen& scr, const digit_field& f, int x, int y, uint8_t attr);
