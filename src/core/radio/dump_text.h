// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The memory image as lines of a hexadecimal dump: the offset, sixteen
// bytes and their sum, as the factory mode's hex dump shows them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

constexpr int line_bytes = 16;

// The 58 characters of the line for the 16 bytes from offset; bytes beyond
// the image show as 00 and add nothing to the sum.
std::string dump_line_text(std::span<const uint8_t> image, int offset);
