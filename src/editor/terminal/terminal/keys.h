// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The keys by name, as the PC BIOS keyboard service reports them: scan code
// in the high byte, character in the low byte (0 for function and cursor
// keys). The input decoder turns a terminal's bytes into these; every layer
// above reads them here.
#pragma once

#include <cstdint>

enum class key : uint16_t {
    none = 0,
    enter = 0x1C0D,
    ctrl_enter = 0x1C0A,
    alt_enter = 0x1C00,
    esc = 0x011B,
    alt_esc = 0x0100,
    backspace = 0x0E08,
    ctrl_backspace = 0x0E7F,
    alt_backspace = 0x0E00,
    tab = 0x0F09,
    shift_tab = 0x0F00,
    ctrl_tab = 0x9400,
    alt_tab = 0xA500,
    space = 0x3920,
    ctrl_2 = 0x0300,  // Ctrl-@: the NUL character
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
    shift_f1 = 0x5400,
    shift_f2 = 0x5500,
    shift_f3 = 0x5600,
    shift_f4 = 0x5700,
    shift_f5 = 0x5800,
    shift_f6 = 0x5900,
    shift_f7 = 0x5A00,
    shift_f8 = 0x5B00,
    shift_f9 = 0x5C00,
    shift_f10 = 0x5D00,
    ctrl_f1 = 0x5E00,
    ctrl_f2 = 0x5F00,
    ctrl_f3 = 0x6000,
    ctrl_f4 = 0x6100,
    ctrl_f5 = 0x6200,
    ctrl_f6 = 0x6300,
    ctrl_f7 = 0x6400,
    ctrl_f8 = 0x6500,
    ctrl_f9 = 0x6600,
    ctrl_f10 = 0x6700,
    alt_f1 = 0x6800,
    alt_f2 = 0x6900,
    alt_f3 = 0x6A00,
    alt_f4 = 0x6B00,
    alt_f5 = 0x6C00,
    alt_f6 = 0x6D00,
    alt_f7 = 0x6E00,
    alt_f8 = 0x6F00,
    alt_f9 = 0x7000,
    alt_f10 = 0x7100,
    f11 = 0x8500,
    f12 = 0x8600,
    shift_f11 = 0x8700,
    shift_f12 = 0x8800,
    ctrl_f11 = 0x8900,
    ctrl_f12 = 0x8A00,
    alt_f11 = 0x8B00,
    alt_f12 = 0x8C00,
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
    ctrl_home = 0x7700,
    ctrl_up = 0x8D00,
    ctrl_pgup = 0x8400,
    ctrl_left = 0x7300,
    ctrl_right = 0x7400,
    ctrl_end = 0x7500,
    ctrl_down = 0x9100,
    ctrl_pgdn = 0x7600,
    ctrl_ins = 0x9200,
    ctrl_del = 0x9300,
    alt_up = 0x9800,
    alt_pgup = 0x9900,
    alt_left = 0x9B00,
    alt_right = 0x9D00,
    alt_end = 0x9F00,
    alt_down = 0xA000,
    alt_pgdn = 0xA100,
    // Alt with the top row: 1..9 run on from alt_1, then 0, - and =.
    alt_1 = 0x7800,
    alt_0 = 0x8100,
    alt_minus = 0x8200,
    alt_equals = 0x8300,
    ctrl_u = 0x1615,  // clears an input line, as in a shell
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
