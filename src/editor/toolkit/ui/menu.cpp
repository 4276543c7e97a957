// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "ui/menu.h"

#include "terminal/console.h"

// Runs a pull-down menu as a loop that redraws the items, highlights the selected one and acts on
// one key. Arrows move the selection; Enter or a letter makes a choice, which settings.toggle may
// use up in place, so that the next pass draws the new state. The key bar is drawn before the
// window is saved, so closing brings back neither the old bar nor the old cursor shape.
std::optional<int> run_menu(screen& scr, const menu& m, const menu_settings& settings)
{
    key_bar(scr, m.labels);
    auto saved = saved_window_open(scr, m.left, m.top, m.right, m.bottom);
    draw_box(scr, m.left, m.top, m.right, m.bottom, box_style::single_reverse, box_divider::none);
    for (int line : m.dividers) draw_box_divider(scr, m.left, m.right, line);
    const int last = static_cast<int>(m.items.size()) - 1;
    int selected = 0;
    std::optional<int> result;
    for (;;) {
        for (int i = 0; i <= last; ++i) {
            std::string text = m.items[i].text;
            if (settings.shown) text += settings.shown(i);
            scr.gotoxy(m.left + 1, m.items[i].line);
            scr.textattr(i == selected ? attr_normal : attr_reverse);
            scr.cprintf(" %-17.17s", text.c_str());
        }
        const key k = wait_key(scr);
        if (k == key::esc || k == m.cancel) break;
        if (k == key::up) {
            if (selected > 0) --selected;
            continue;
        }
        if (k == key::down) {
            if (selected < last) ++selected;
            continue;
        }
        std::optional<int> chosen;
        if (k == key::enter) {
            chosen = selected;
        } else {
            // The letter is compared in upper case, so items need capital letters; if two share
            // one, the later item wins.
            for (int i = 0; i <= last; ++i)
                if (upper_char_of(k) == m.items[i].letter) chosen = i;
        }
        if (!chosen) continue;
        if (settings.toggle && settings.toggle(*chosen)) {
            selected = *chosen;
            continue;
        }
        result = chosen;
        break;
    }
    saved_window_close(scr, saved);
    return result;
}
