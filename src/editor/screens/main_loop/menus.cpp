// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "main_loop/menus.h"

#include <optional>
#include <string>

#include "ui/menu.h"

namespace {

// Defines the three pull-down menus as constant tables and runs them through run_menu, turning the
// place of the chosen item into an enum value. The transfer menu also passes callbacks that show
// and switch the session's speed and port.
constexpr int file_quit_dividers[] = {19, 21};
// The order must match file_quit_choice: the item at place 1, Save, is returned as value 1, save.
constexpr menu_item file_quit_items[] = {
    {17, "Load CH Data(L)", 'L'},
    {18, "Save CH Data(S)", 'S'},
    {20, "Print CH Data(P)", 'P'},
    {22, "Quit Editor(Q)", 'Q'},
};
constexpr menu file_quit = {
    21, 16, 40, 23, file_quit_dividers,
    {"F1/               ", "F2/Cancel         ", "F3/               ", "F4/               "},
    key::f2,
    file_quit_items,
};

constexpr int option_dividers[] = {21};
constexpr menu_item option_items[] = {{20, "Radio Option(R)", 'R'}, {22, "Auto Dialer(A)", 'A'}};
constexpr menu option = {
    41, 19, 60, 23, option_dividers,
    {"F1/               ", "F2/               ", "F3/Cancel         ", "F4/               "},
    key::f3,
    option_items,
};

constexpr int transfer_dividers[] = {20};
// Write and Read match transfer_choice 0 and 1. The settings must stay behind them, as place 2
// would read as cancelled.
constexpr menu_item transfer_items[] = {
    {18, "Write CH Data(W)", 'W'},
    {19, "Read CH Data(R)", 'R'},
    {21, "Speed(S)", 'S'},
    {22, "COM Port(C)", 'C'},
};
constexpr menu transfer = {
    61, 17, 80, 23, transfer_dividers,
    {"F1/               ", "F2/               ", "F3/               ", "F4/Cancel         "},
    key::f4,
    transfer_items,
};

// Places in transfer_items, to be changed together with its order.
constexpr int speed_item = 2;
constexpr int port_item = 3;

// Speed and COM Port switch in place and leave the menu open.
menu_settings line_settings(session& ses)
{
    // Both callbacks refer to the session, so they must not outlive it. The first gives the text
    // for an item, empty when it is no setting.
    return {
        [&ses](int item) -> std::string {
            if (item == speed_item) return ses.com_speed == host::com_speed::bps2400 ? " 2400bps" : " 9600bps";
            if (item == port_item) return ses.com_port == host::com_port::com2 ? " COM2" : " COM1";
            return "";
        },
        [&ses](int item) {
            using enum host::com_port;
            using enum host::com_speed;
            // Returns true only when a setting was switched.
            if (item == speed_item) ses.com_speed = ses.com_speed == bps9600 ? bps2400 : bps9600;
            else if (item == port_item) ses.com_port = ses.com_port == com1 ? com2 : com1;
            else return false;
            return true;
        },
    };
}

// A choice's value is its item's place in the menu's items; the settings
// items that follow them are never chosen.
template <typename choice>
choice chosen(std::optional<int> item)
{
    // No item means that the menu was left without a choice.
    return item ? static_cast<choice>(*item) : choice::cancelled;
}

}  // namespace

file_quit_choice file_quit_menu(screen& scr) { return chosen<file_quit_choice>(run_menu(scr, file_quit)); }
option_choice option_menu(screen& scr) { return chosen<option_choice>(run_menu(scr, option)); }
// A speed or port switched here stays switched even if the menu is then cancelled.
transfer_choice transfer_menu(screen& scr, session& ses) { return chosen<transfer_choice>(run_menu(scr, transfer, line_settings(ses))); }
