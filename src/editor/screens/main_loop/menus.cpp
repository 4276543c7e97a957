// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "main_loop/menus.h"

#include <array>
#include <string>
#include <span>

#include "radio/model.h"
#include "ui/toolkit.h"
#include "document/document.h"

namespace {

struct menu_item {
    int line;
    const char* text;
    char letter;
};

struct menu {
    int left, top, right, bottom;
    std::span<const int> dividers;
    key_bar_labels labels;
    key cancel;  // besides Esc
    std::span<const menu_item> items;
    // The Transfer menu: Speed and COM Port switch in place and leave the menu open.
    bool transfer_settings = false;
};

constexpr int file_quit_dividers[] = {19, 21};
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
    true,
};

constexpr int speed_item = 2;
constexpr int port_item = 3;

std::string item_text(session& ses, const menu& m, int index)
{
    std::string text = m.items[index].text;
    if (m.transfer_settings && index == speed_item) text += ses.com_speed ? " 2400bps" : " 9600bps";
    if (m.transfer_settings && index == port_item) text += ses.com_port ? " COM2" : " COM1";
    return text;
}

// Switches a line setting of the Transfer menu in place.
void toggle_setting(session& ses, int index)
{
    if (index == speed_item) ses.com_speed = ses.com_speed ? 0 : 1;
    if (index == port_item) ses.com_port = ses.com_port ? 0 : 1;
}

int run_menu(session& ses, const menu& m)
{
    key_bar(m.labels);
    auto saved = saved_window_open(m.left, m.top, m.right, m.bottom);
    draw_box(m.left, m.top, m.right, m.bottom, 1, 0);
    for (int line : m.dividers) draw_box_divider(m.left, m.right, line);
    const int last = static_cast<int>(m.items.size()) - 1;
    int selected = 0;
    int result = -1;
    for (;;) {
        for (int i = 0; i <= last; ++i) {
            con::gotoxy(m.left + 1, m.items[i].line);
            con::textattr(i == selected ? attr_normal : attr_reverse);
            con::cprintf(" %-17.17s", item_text(ses, m, i).c_str());
        }
        const key k = wait_key();
        if (k == key::esc || k == m.cancel) break;
        if (k == key::up) {
            if (selected > 0) --selected;
            continue;
        }
        if (k == key::down) {
            if (selected < last) ++selected;
            continue;
        }
        int chosen = -1;
        if (k == key::enter) {
            chosen = selected;
        } else {
            for (int i = 0; i <= last; ++i)
                if (upper_char_of(k) == m.items[i].letter) chosen = i;
        }
        if (chosen < 0) continue;
        if (m.transfer_settings && (chosen == speed_item || chosen == port_item)) {
            selected = chosen;
            toggle_setting(ses, chosen);
            continue;
        }
        result = chosen;
        break;
    }
    saved_window_close(saved);
    return result;
}

}  // namespace

int file_quit_menu(session& ses) { return run_menu(ses, file_quit); }
int option_menu(session& ses) { return run_menu(ses, option); }
int transfer_menu(session& ses) { return run_menu(ses, transfer); }
