// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The three pull-down menus above the key bar. A menu only returns the
// choice; the main loop carries it out.
#pragma once

#include "terminal/screen.h"
#include "document/document.h"

#include <cstdint>

// What was chosen; cancelled when the menu was left with Esc or its Cancel key.
enum class file_quit_choice : uint8_t { load, save, print, quit, cancelled };
enum class option_choice : uint8_t { radio_option, auto_dialer, cancelled };
enum class transfer_choice : uint8_t { write, read, cancelled };

file_quit_choice file_quit_menu(screen& scr);
option_choice option_menu(screen& scr);
// Also switches com_speed and com_port in place.
transfer_choice transfer_menu(screen& scr, session& ses);
