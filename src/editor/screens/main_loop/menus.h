// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The three pull-down menus above the key bar. A menu only returns the
// choice; the main loop carries it out.
#pragma once

#include "terminal/screen.h"
#include "document/document.h"

enum { menu_load = 0, menu_save = 1, menu_print = 2, menu_quit = 3 };
enum { menu_radio_option = 0, menu_auto_dialer = 1 };
enum { menu_write = 0, menu_read = 1 };

int file_quit_menu(screen& scr);
int option_menu(screen& scr);
// Also switches com_speed and com_port in place.
int transfer_menu(screen& scr, session& ses);
