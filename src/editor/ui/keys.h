// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Key codes as the PC BIOS keyboard service reports them: scan code in the
// high byte, character in the low byte (0 for function and cursor keys).
#pragma once

#include <cstdint>

enum class key : uint16_t {
    none = 0,
    enter = 0x1C0D,
    esc = 0x011B,
    backspace = 0x0E08,
    tab = 0x0F09,
    space = 0x3920,
    f1 = 0x3B00,
    f2 = 0x3C00,
    f3 = 0x3D00,
    f4 = 0x3E00,
    f5 = 0x3F00,
    f6 = 0x4000,
    f7 = 0x4100,
    f8 = 0x4200,
    f9 = 0x4300,
    f10 = 0x4400,
    home = 0x4700,
    up = 0x4800,
    pgup = 0x4900,
    left = 0x4B00,
    right = 0x4D00,
    end = 0x4F00,
    down = 0x5000,
    pgdn = 0x5100,
    ins = 0x5200,
    del = 0x5300,
    ctrl_y = 0x1519,
    ctrl_z = 0x2C1A,  // Ctrl-Shift-Z too, with the Shift flag set
};

constexpr uint16_t code_of(key k) { return static_cast<uint16_t>(k); }

// The key's character: the low byte.
constexpr uint8_t char_of(key k) { return static_cast<uint8_t>(code_of(k) & 0xFF); }

constexpr uint8_t upper_char_of(key k)
{
    const uint8_t c = char_of(k);
    return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}

constexpr bool is_digit_key(key k) { return char_of(k) >= '0' && char_of(k) <= '9'; }

// Any key whose character is a blank, Shift+Space included.
constexpr bool is_space_key(key k) { return char_of(k) == ' '; }
