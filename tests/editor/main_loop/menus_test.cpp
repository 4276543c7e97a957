// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "main_loop/menus.h"
#include "radio/model.h"
#include "support/headless.h"
#include "support/key_codes.h"
#include "document/document.h"

namespace {

using namespace test::key_codes;

// result is none when the menu is still open as the keys run out.
template <typename choice>
struct choice_case {
    const char* name;
    // Each code has the scan code in the high byte and the character in the low byte: 0x1071 ends
    // in 0x71, which is 'q', and 0x1950 ends in 0x50, which is 'P'.
    std::vector<uint16_t> keys;
    std::optional<choice> result;
};

// The type choice comes first because callers must name it: it can't be deduced from a braced list
// of rows. The type of the menu callable is deduced.
template <typename choice, typename open_menu>
void expect_choices(open_menu menu, const std::vector<choice_case<choice>>& rows)
{
    for (const auto& r : rows) {
        test::headless_screen hs;
        for (uint16_t k : r.keys) hs.keys().key(k);
        // Assigned only if the menu returns. When the keys run out first, it stays empty and
        // matches a row that expects std::nullopt.
        std::optional<choice> result;
        hs.run([&] { result = menu(); });
        EXPECT_EQ(result, r.result) << r.name;
    }
}

TEST(Menus, Choices)
{
    // The menu opens on Load and doesn't wrap. Load, Save, Print and Quit are three steps apart
    // from end to end, so the fourth Down must have no effect, and neither must Up on Load.
    expect_choices<file_quit_choice>([] { return file_quit_menu(test::scr()); }, {
        {"file: enter takes Load", {enter}, file_quit_choice::load},
        {"file: down three and more stops on Quit", {down, down, down, down, enter}, file_quit_choice::quit},
        {"file: up at the top stays", {up, enter}, file_quit_choice::load},
        {"file: q at once", {0x1071}, file_quit_choice::quit},
        {"file: P at once", {0x1950}, file_quit_choice::print},
        {"file: s at once", {0x1F73}, file_quit_choice::save},
        {"file: F2 cancels", {f2}, file_quit_choice::cancelled},
        {"file: Esc cancels", {esc}, file_quit_choice::cancelled},
        {"file: F4 is ignored", {f4}, std::nullopt},
        {"file: F1 is ignored", {f1}, std::nullopt},
    });
    expect_choices<option_choice>([] { return option_menu(test::scr()); }, {
        {"option: a at once", {0x1E61}, option_choice::auto_dialer},
        {"option: down enter", {down, enter}, option_choice::auto_dialer},
        {"option: F3 cancels", {f3}, option_choice::cancelled},
        {"option: F2 is ignored", {f2}, std::nullopt},
    });
    // The session is looked up at each call, so every row passes the one current at that moment.
    // The last row goes from Write past Read to Speed, where Enter changes a setting and returns
    // no choice.
    const auto transfer = [] { return transfer_menu(test::scr(), test::ed().ses); };
    expect_choices<transfer_choice>(transfer, {
        {"transfer: w at once", {0x1177}, transfer_choice::write},
        {"transfer: r at once", {0x1372}, transfer_choice::read},
        {"transfer: F4 cancels", {f4}, transfer_choice::cancelled},
        {"transfer: F2 is ignored", {f2}, std::nullopt},
        {"transfer: enter on Speed stays open", {down, down, enter}, std::nullopt},
    });
}

TEST(Menus, FileAndQuitLayout)
{
    test::headless_screen hs;
    hs.keys().key(down);
    // Only Down is queued, so run reports false and the menu is still drawn for the checks below.
    EXPECT_FALSE(hs.run([] { file_quit_menu(test::scr()); }));
    EXPECT_EQ(test::text_at(21, 16, 20), "┌──────────────────┐");
    EXPECT_EQ(test::text_at(21, 17, 20), "│ Load CH Data(L)  │");
    EXPECT_EQ(test::text_at(21, 18, 20), "│ Save CH Data(S)  │");
    EXPECT_EQ(test::text_at(21, 19, 20), "├──────────────────┤");
    EXPECT_EQ(test::text_at(21, 20, 20), "│ Print CH Data(P) │");
    EXPECT_EQ(test::text_at(21, 21, 20), "├──────────────────┤");
    EXPECT_EQ(test::text_at(21, 22, 20), "│ Quit Editor(Q)   │");
    EXPECT_EQ(test::text_at(21, 23, 20), "└──────────────────┘");
    // Starting at column 22 with a width of 18 leaves out the frame in columns 21 and 40. Down has
    // moved the selection from row 17 to row 18.
    EXPECT_EQ(test::attr_of(22, 18, 18), 0x07) << "the selection after Down";
    EXPECT_EQ(test::attr_of(22, 17, 18), 0x70);
    EXPECT_EQ(test::line(25),
              " F1/                 F2/Cancel           F3/                 F4/                ");
}

TEST(Menus, CloseRestoresTheScreen)
{
    test::headless_screen hs;
    // Each row starts with its own number, so a background restored at the wrong height would be
    // noticed. Row 25 is left out because the menus write their key labels there.
    for (int y = 1; y <= 24; ++y) {
        test::scr().gotoxy(1, y);
        test::scr().cprintf("%02d %s", y, "background text that the menus cover");
    }
    const auto before = test::scr().cells();
    // The unary plus turns each captureless lambda into a plain function pointer. Without it the
    // three would have different types and the list could not be deduced.
    for (auto menu : {+[] { file_quit_menu(test::scr()); }, +[] { option_menu(test::scr()); },
                      +[] { transfer_menu(test::scr(), test::ed().ses); }}) {
        hs.keys().key(esc);
        // ASSERT stops the test here, since a menu left open would make the cell comparison below
        // pointless.
        ASSERT_TRUE(hs.run(menu));
        // Screen positions count from 1 and the saved cells from 0, row by row: column 1 of row 2
        // is index (2 - 1) * 80 + 1 - 1 = 80.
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
        // The Speed and COM Port items show the session's current values, here those of a fresh
        // session.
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
    // The false result shows that s changed the setting without closing the menu.
    EXPECT_FALSE(hs.run([] { transfer_menu(test::scr(), test::ed().ses); }));
    EXPECT_EQ(test::ed().ses.com_speed, host::com_speed::bps2400);
    EXPECT_EQ(test::text_at(62, 21, 18), " Speed(S) 2400bps ");
    EXPECT_EQ(test::attr_of(62, 21, 18), 0x07) << "S selects the item";

    // A new headless_screen also starts a new session. The test relies on this: from the 2400 left
    // above, two presses would end at 2400 again and not at 9600.
    test::headless_screen twice;
    twice.keys().text("ss");
    EXPECT_FALSE(twice.run([] { transfer_menu(test::scr(), test::ed().ses); }));
    EXPECT_EQ(test::ed().ses.com_speed, host::com_speed::bps9600) << "s twice leaves the speed as it was";

    test::headless_screen port;
    // Upper-case C and lower-case s both act as shortcuts, and Esc then closes the menu, so this
    // time run returns true.
    port.keys().text("Cs").key(esc);
    std::optional<transfer_choice> result;
    EXPECT_TRUE(port.run([&] { result = transfer_menu(test::scr(), test::ed().ses); }));
    EXPECT_EQ(result, transfer_choice::cancelled);
    EXPECT_EQ(test::ed().ses.com_port, host::com_port::com2) << "changes stay after Esc";
    EXPECT_EQ(test::ed().ses.com_speed, host::com_speed::bps2400);

    test::headless_screen by_enter;
    // Three steps lead from Write past Read and Speed to COM Port, where Enter does the same as
    // the letter.
    by_enter.keys().key(down).key(down).key(down).key(enter);
    EXPECT_FALSE(by_enter.run([] { transfer_menu(test::scr(), test::ed().ses); }));
    EXPECT_EQ(test::ed().ses.com_port, host::com_port::com2);
    EXPECT_EQ(test::text_at(62, 22, 18), " COM Port(C) COM2 ");
}

}  // namespace
