// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Key codes for the key scripts of the headless tests, named as in terminal/keys.h.
#pragma once

#include <cstdint>

#include "terminal/keys.h"

namespace test::key_codes {

constexpr uint16_t enter = code_of(key::enter), esc = code_of(key::esc),
                   backspace = code_of(key::backspace), tab = code_of(key::tab),
                   space = code_of(key::space);
constexpr uint16_t f1 = code_of(key::f1), f2 = code_of(key::f2), f3 = code_of(key::f3),
                   f4 = code_of(key::f4), f8 = code_of(key::f8), f9 = code_of(key::f9);
constexpr uint16_t up = code_of(key::up), down = code_of(key::down), left = code_of(key::left),
                   right = code_of(key::right), pgup = code_of(key::pgup),
                   pgdn = code_of(key::pgdn), ins = code_of(key::ins), del = code_of(key::del);

// Letters as the keyboard reports them, scan code and character.
constexpr uint16_t letter_n = 0x316E, letter_o = 0x186F, letter_O = 0x184F, letter_x = 0x2D78,
                   letter_y = 0x1579, letter_Y = 0x1559;

}  // namespace test::key_codes
