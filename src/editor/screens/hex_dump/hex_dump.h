// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#pragma once

#include "terminal/screen.h"
#include "document/document.h"

#include <string>

#include "radio/dump_text.h"
#include "terminal/keys.h"

// Factory mode: radio_image as a paged hexadecimal dump.
void hex_dump(screen& scr, const document& doc);

// A page of the dump: 16 lines of line_bytes.
constexpr int dump_page_lines = 16;
// The image offset of the first line: a multiple of line_bytes from 0 to
// this, where the last page holds the image's last line.
constexpr int dump_last_position =
    (image_size + line_bytes - 1) / line_bytes * line_bytes - dump_page_lines * line_bytes;

// dump_line_text of radio_image.
std::string dump_line_text(const document& doc, int offset);
// Draws line 0..15 of the page at position (screen line 7 + line).
void dump_line(screen& scr, const document& doc, int line, int position);
void dump_page(screen& scr, const document& doc, int position);
// The position after a paging key (Up, Down, PgUp, PgDn); others leave it.
int dump_position_after(int position, key k);
