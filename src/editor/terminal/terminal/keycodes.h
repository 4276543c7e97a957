// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// BIOS key codes of characters: the scan code a PC keyboard gives for the
// key that types the character, in the high byte.
#pragma once

#include <cstdint>

namespace host {

// For 0x01..0x1A the Ctrl+letter codes; 0x08, 0x09, 0x0D, 0x1B, 0x7F as
// Backspace, Tab, Enter, Esc and Backspace. Characters that no key of a US
// keyboard types (code page 437 above 0x7F) have scan code 0.
uint16_t bios_code_for_char(uint8_t c);

}  // namespace host
