// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include "main_loop/menus.h"
#include "radio/model.h"
#include "support/headless.h"
#include "support/key_codes.h"
#include "document/document.h"

namespace {

using namespace test::key_codes;

struct choice_case {
    const char* name;
    int (*menu)(screen&, session&);
    std::vector<uint16_t> keys;
    int result;  // -2: still open when the keys ran out
};

// The three menus as one kind of function, for the tables.
int file_menu(screen& scr, session&) { return file_quit_menu(scr); }
int opt_menu(screen& scr, session&) { return option_menu(scr); }

TEST(Menus, Choices)
{
    const std::vector<choice_case> rows = {
        {"file: enter takes Load", file_menu, {enter}, 0},
        {"file: down three and more stops on Quit", file_menu, {down, down, down, down, enter}, 3},
        {"file: up at the top stays", file_menu, {up, enter}, 0},
        {"file: q at once", file_menu, {0x1071}, 3},
        {"file: P at once", file_menu, {0x1950}, 2},
        {"file: s at once", file_menu, {0x1F73}, 1},
        {"file: F2 cancels", file_menu, {f2}, -1},
        {"file: Esc cancels", file_menu, {esc}, -1},
        {"file: F4 is ignored", file_menu, {f4}, -2},
        {"file: F1 is ignored", file_menu, {f1}, -2},
        {"option: a at once", opt_menu, {0x1E61}, 1},
        {"option: down enter", opt_menu, {down, enter}, 1},
        {"option: F3 cancels", opt_menu, {f3}, -1},
        {"option: F2 is ignored", opt_menu, {f2}, -2},
        {"transfer: w at once", transfer_menu, {0x1177}, 0},
        {"transfer: r at once", transfer_menu, {0x1372}, 1},
        {"transfer: F4 cancels", transfer_menu, {f4}, -1},
        {"transfer: F2 is ignored", transfer_menu, {f2}, -2},
        {"transfer: enter on Speed stays open", transfer_menu, {down, down, enter}, -2},
    };
    for (const auto& r : rows) {
        test::headless_screen hs;
        for (uint16_t k : r.keys) hs.keys().key(k);
        int result = -2;
        hs.run([&] { result = r.menu(test::scr(), test::ed().ses); });
        EXPECT_EQ(result, r.result) << r.name;
    }
}

TEST(Menus, FileAndQuitLayout)
{
    test::headless_screen hs;
    hs.keys().key(down);
    EXPECT_FALSE(hs.run([] { file_quit_menu(test::scr()); }));
    EXPECT_EQ(test::text_at(21, 16, 20), "┌──────────────────┐");
    EXPECT_EQ(test::text_at(21, 17, 20), "│ Load CH Data(L)  │");
    EXPECT_EQ(test::text_at(21, 18, 20), "│ Save CH Data(S)  │");
    EXPECT_EQ(test::text_at(21, 19, 20), "├──────────────────┤");
    EXPECT_EQ(test::text_at(21, 20, 20), "│ Print CH Data(P) │");
    EXPECT_EQ(test::text_at(21, 21, 20), "├──────────────────┤");
    EXPECT_EQ(test::text_at(21, 22, 20), "│ Quit Editor(Q)   │");
    EXPECT_EQ(test::text_at(21, 23, 20), "└──────────────────┘");
    EXPECT_EQ(test::attr_of(22, 18, 18), 0x07) << "the selection after Down";
    EXPECT_EQ(test::attr_of(22, 17, 18), 0x70);
    EXPECT_EQ(test::line(25),
              " F1/                 F2/Cancel           F3/                 F4/                ");
}

TEST(Menus, CloseRestoresTheScreen)
{
    test::headless_screen hs;
    for (int y = 1; y <= 24; ++y) {
        test::scr().gotoxy(1, y);
        test::scr().cprintf("%02d %s", y, "background text that the menus cover");
    }
    const auto before = test::scr().cells();
    for (auto menu : {file_menu, opt_menu, transfer_menu}) {
        hs.keys().key(esc);
        ASSERT_TRUE(hs.run([&] { menu(test::scr(), test::ed().ses); }));
        for (int y = 1; y <= 24; ++y)
            for (int x = 1; x <= 80; ++x)
                ASSERT_EQ(test::scr().cell_at(x, y), before[(y - 1) * 80 + x - 1]) << x << "," << y;
    }
}

TEST(Menus, OptionAndTransferLayout)
{
    {
        test::headless_screen hs;
        EXPECT_FALSE(hs.run([] { option_menu(test::scr()); }));
        EXPECT_EQ(test::text_at(41, 19, 20), "┌──────────────────┐");
        EXPECT_EQ(test::text_at(41, 20, 20), "│ Radio Option(R)  │");
        EXPECT_EQ(test::text_at(41, 21, 20), "├──────────────────┤");
        EXPECT_EQ(test::text_at(41, 22, 20), "│ Auto Dialer(A)   │");
        EXPECT_EQ(test::text_at(42, 25, 18), "F3/Cancel         ");
    }
    {
        test::headless_screen hs;
        EXPECT_FALSE(hs.run([] { transfer_menu(test::scr(), test::ed().ses); }));
        EXPECT_EQ(test::text_at(61, 17, 20), "┌──────────────────┐");
        EXPECT_EQ(test::text_at(61, 18, 20), "│ Write CH Data(W) │");
        EXPECT_EQ(test::text_at(61, 19, 20), "│ Read CH Data(R)  │");
        EXPECT_EQ(test::text_at(61, 20, 20), "├──────────────────┤");
        EXPECT_EQ(test::text_at(61, 21, 20), "│ Speed(S) 9600bps │");
        EXPECT_EQ(test::text_at(61, 22, 20), "│ COM Port(C) COM1 │");
        EXPECT_EQ(test::text_at(61, 23, 20), "└──────────────────┘");
        EXPECT_EQ(test::text_at(62, 25, 18), "F4/Cancel         ");
    }
}

TEST(Menus, TransferSwitchesLineSettingsInPlace)
{
    test::headless_screen hs;
    hs.keys().text("s");
    EXPECT_FALSE(hs.run([] { transfer_menu(test::scr(), test::ed().ses); }));
    EXPECT_EQ(test::ed().ses.com_speed, 1);
    EXPECT_EQ(test::text_at(62, 21, 18), " Speed(S) 2400bps ");
    EXPECT_EQ(test::attr_of(62, 21, 18), 0x07) << "S selects the item";

    test::headless_screen twice;
    twice.keys().text("ss");
    EXPECT_FALSE(twice.run([] { transfer_menu(test::scr(), test::ed().ses); }));
    EXPECT_EQ(test::ed().ses.com_speed, 0) << "s twice leaves the speed as it was";

    test::headless_screen port;
    port.keys().text("Cs").key(esc);
    int result = 0;
    EXPECT_TRUE(port.run([&] { result = transfer_menu(test::scr(), test::ed().ses); }));
    EXPECT_EQ(result, -1);
    EXPECT_EQ(test::ed().ses.com_port, 1) << "changes stay after Esc";
    EXPECT_EQ(test::ed().ses.com_speed, 1);

    test::headless_screen by_enter;
    by_enter.keys().key(down).key(down).key(down).key(enter);
    EXPECT_FALSE(by_enter.run([] { transfer_menu(test::scr(), test::ed().ses); }));
    EXPECT_EQ(test::ed().ses.com_port, 1);
    EXPECT_EQ(test::text_at(62, 22, 18), " COM Port(C) COM2 ");
}

}  // namespace
