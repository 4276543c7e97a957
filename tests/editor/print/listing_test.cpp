// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "main_screen/channel_table.h"
#include "main_loop/main_loop.h"
#include "print/listing.h"
#include "support/print_support.h"
#include "radio/model.h"
#include "support/headless.h"
#include "document/document.h"

namespace {

using print_test::expect_page;
using print_test::file_bytes;

// The version macro has to be a string literal, as it is joined to its neighbours at compile time.
const std::string header_351 =
    "--- RZ-351 CH Data Editor Version " RZ35X_VERSION " ----------------------------------------";
const std::string header_350 =
    "--- RZ-350 CH Data Editor Version " RZ35X_VERSION " ----------------------------------------";
const std::string option_rule = "--- Option data --------------------------------------------------";
// An empty line inside the option table is padded to the table's width, unlike the truly empty
// lines around it.
const std::string blank_66(66, ' ');

// Gives each test a directory of its own, with the printer set to a file in it, and a headless
// screen. The tests print, then read the file back and compare whole pages or look for parts of
// them.
class listing : public ::testing::Test {
protected:
    // Members are initialised in the order of declaration: path needs dir, and printer needs path.
    // Moving one of them up would use a member before it is built.
    print_test::temp_dir dir;
    std::string path = dir.path() + "/listing.prn";
    print_test::printer_setting printer{path};
    test::headless_screen hs;

    // Reads the file anew at each call, so a test can compare its contents before and after
    // another job.
    std::string printed() { return file_bytes(path); }
    // Page n (from 0) of what was printed, its form feed included.
    std::string page(size_t n)
    {
        // A page begins just after the form feed that ends the one before. Page 0 holds the
        // options and page 1 the channels.
        const std::string all = printed();
        size_t start = 0;
        for (size_t i = 0; i < n && start != std::string::npos; ++i) start = all.find('\f', start) + 1;
        const size_t end = all.find('\f', start);
        // The + 1 takes in the form feed itself. If none follows, the page is the rest of the
        // file.
        return end == std::string::npos ? all.substr(start) : all.substr(start, end + 1 - start);
    }
};

// Stores the length and that many codes; digits beyond the new length keep their old values. The
// codes must fit in dialer_digits, and the longest list used here has 16.
void set_dialer(int memory, std::vector<uint8_t> codes)
{
    test::ed().doc.dialer_memory[memory].dialer_length = static_cast<uint8_t>(codes.size());
    for (size_t i = 0; i < codes.size(); ++i) test::ed().doc.dialer_memory[memory].dialer_digits[i] = codes[i];
}

TEST_F(listing, OptionPageOfTheRz351WithTheAutoDialer)
{
    // The options are set to values whose printed text is known. Some are printed as the number
    // itself, such as tot_penalty 15 as 15sec, others as an entry from a list, such as
    // time_out_timer 3 as 1m30sec and tuning_step 2 as 12.5KHz.
    test::ed().doc.option_data.lower_ptt_key = 1;
    test::ed().doc.option_data.auto_power_off = 1;
    test::ed().doc.option_data.moni_key = 1;
    test::ed().doc.option_data.kl_fl = 2;
    test::ed().doc.option_data.time_out_timer = 3;
    test::ed().doc.option_data.tuning_step = 2;
    test::ed().doc.option_data.tot_penalty = 15;
    test::ed().doc.option_data.dtmf_1st_digit = 3;
    test::ed().doc.option_data.rx_freq_range = 0;
    test::ed().doc.option_data.forced_conv_mode = 2;
    // Every code from 0 to 15 once: 10 to 13 print as A to D, 14 as # and 15 as *.
    set_dialer(0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    // Code 0x80 prints as a dash, giving 5-5 on the M2 line.
    set_dialer(1, {5, 0x80, 5});
    // Memory 8 is printed as M9. A code with no character of its own comes out as a question mark.
    set_dialer(8, {0x20});
    // The name is printed whole, in code page 437 (0x82 is e acute).
    test::ed().doc.file_name = "/home/op/radios/club-\xC3\xA9t\xC3\xA9/a-long-directory-name-that-goes-on/repeater-list.351";

    // Puts a normal screen up first, so that the check for the option box afterwards is made
    // against a drawn frame.
    draw_screen_frame(test::scr(), test::ed().ses);
    ASSERT_TRUE(hs.run([] { print_listing(test::scr(), test::ed().doc, test::ed().ses); }));
    EXPECT_FALSE(test::screen_contains("Lower PTT key")) << "the option box is gone";

    expect_page(page(0), {
        header_351,
        "",
        "   File Name: /home/op/radios/club-\x82t\x82/a-long-directory-name-that-goes-on/repeater-list.351",
        "",
        "",
        option_rule,
        "",
        "   Lower PTT key:      Burst       Scanning operation: Enable     ",
        "   Tone burst:         Enable                                     ",
        "   Auto power off:     On          LCD Display:        Freq.      ",
        "   MONI key:           Disable     Batt low indicator: On         ",
        "   Power change:       Enable      KL/FL:              FL         ",
        "   TSQ Status change:  Enable      KL/FL Key:          Enable     ",
        blank_66,
        "   Time out timer:     1m30sec     Tuning step:        12.5KHz    ",
        "   TOT Penalty:        15sec       Ch Data Overwrite:  Enable     ",
        blank_66,
        "   DTMF 1st digit:     200ms       RX Freq. range:     Default    ",
        "   DTMF TX interval:   60ms        TX RX Freq. range:  Expanded   ",
        "   DTMF burst delay:   0.4s        Forced Conv.mode:   Trunk      ",
        blank_66,
        "",
        "",
        "--- Auto dialer ------------",
        "",
        "   M1: 0123456789ABCD#*",
        "   M2: 5-5             ",
        "   M3:                 ",
        "   M4:                 ",
        "   M5:                 ",
        "   M6:                 ",
        "   M7:                 ",
        "   M8:                 ",
        "   M9: ?               ",
        "",
    });
}

TEST_F(listing, OptionPageOfTheRz350HasNoAutoDialer)
{
    // The model decides which options apply. Those the RZ-350 lacks, such as the lower PTT key and
    // the DTMF times, are printed as dashes.
    test::ed().doc.radio.model = radio_model::rz350;
    test::ed().ses.title_text = "RZ-350 CH Data Editor";
    test::ed().doc.file_name = "noname.350";
    // A memory is filled on purpose: the dialer must be missing from the page because of the
    // model, not because there is nothing to print.
    set_dialer(0, {1, 2, 3});
    ASSERT_TRUE(hs.run([] { print_listing(test::scr(), test::ed().doc, test::ed().ses); }));

    expect_page(page(0), {
        header_350,
        "",
        "   File Name: noname.350",
        "",
        "",
        option_rule,
        "",
        "   Lower PTT key:      --------    Scanning operation: Enable     ",
        "   Tone burst:         Enable                                     ",
        "   Auto power off:     Off         LCD Display:        Freq.      ",
        "   MONI key:           Enable      Batt low indicator: On         ",
        "   Power change:       Enable      KL/FL:              Normal     ",
        "   TSQ Status change:  Enable      KL/FL Key:          Enable     ",
        blank_66,
        "   Time out timer:     Off         Tuning step:        5KHz       ",
        "   TOT Penalty:        5sec        Ch Data Overwrite:  Enable     ",
        blank_66,
        "   DTMF 1st digit:     --------    RX Freq. range:     Expanded   ",
        "   DTMF TX interval:   --------    TX RX Freq. range:  Expanded   ",
        "   DTMF burst delay:   --------    Forced Conv.mode:   --------   ",
        blank_66,
        "",
        "",
        "",
    });
}

std::string blank_row(int row)
{
    // Room for two digits and the terminating zero, enough for the channel rows 0 to 39.
    char number[3];
    std::snprintf(number, sizeof number, "%02d", row);
    return std::string(" ") + number +
           "  ---.----  ---.-   ----  ---   ---   ---  ---   ---.----  ---.-   ---  ---  ";
}

TEST_F(listing, ChannelPageListsEveryRowOnce)
{
    test::ed().doc.file_name = "club.351";
    ch_record& r1 = test::ed().doc.ch_table[1];
    // Row 1 has every column switched away from its plain value. Tone 12 prints as 100.0, tone 0
    // as 67.0, code 23 as 023 and power 1 as Low.
    r1.blank = 0;
    r1.rxfreq = 145012500;
    r1.decoder = 1;
    r1.decoder_tone = 12;
    r1.sqltype = 1;
    r1.sqlcode = 23;
    r1.bclo = r1.scanskip = r1.btsave = 1;
    r1.prich = 1;
    // The priority channel prints by name for the special rows, here CAL, and as two digits
    // otherwise, as with 07 in row 39.
    r1.prich_ch = cal_row;
    r1.txfreq = 145612500;
    r1.encoder = 1;
    r1.encoder_tone = 0;
    r1.power = 1;
    r1.pttid = 1;
    ch_record& r2 = test::ed().doc.ch_table[2];
    r2.blank = 0;
    // Finer than the four decimals printed: 446.00625 MHz is expected as 446.0062, not rounded up.
    r2.rxfreq = 446006250;
    // With transmission off, the encoder, power and ANI columns become dashes. The power set on
    // the next line must not show.
    r2.txoff = 1;
    r2.power = 2;
    ch_record& r39 = test::ed().doc.ch_table[39];
    r39.blank = 0;
    r39.rxfreq = 174000000;
    r39.prich = 1;
    r39.prich_ch = 7;
    r39.power = 2;
    // The C and V rows print dashes in the Skip column, even though scanskip is set here.
    test::ed().doc.ch_table[cal_row].scanskip = 1;
    test::ed().doc.ch_table[vfo_row].power = 0;

    // The headings come from the screen, whatever covered them before.
    test::scr().clrscr();
    ASSERT_TRUE(hs.run([] { print_listing(test::scr(), test::ed().doc, test::ed().ses); }));

    std::vector<std::string> expected = {
        header_351,
        "",
        " File Name: club.351",
        "",
        "",
        "--- CH data -------------------------------------------------------------------",
        "",
        " Dsp           CTCSS   SQL         SCAN       PRI             CTCSS   Tx        ",
        " Ch  Rx Freq.  Decoder Type  BCLO  Skip  BS   Scan  Tx Freq.  Encoder Pwr  ANI  ",
        " 00  130.0000  off     Nois  off   off   off  off   130.0000  off     Hi   off  ",
        " 01  145.0125  100.0   023   on    on    on   CAL   145.6125   67.0   Low  on   ",
        " 02  446.0062  off     Nois  off   off   off  off   Tx off    ---.-   ---  ---  ",
    };
    // Rows 3 to 38 were never taken into use. Blank rows are still printed, each with its number,
    // so the page has the same length whatever the table holds.
    for (int row = 3; row <= 38; ++row) expected.push_back(blank_row(row));
    expected.push_back(" 39  174.0000  off     Nois  off   off   off  07    130.0000  off     Mid  off  ");
    expected.push_back(" C   130.0000  off     Nois  off   ---   off  off   130.0000  off     Hi   off  ");
    expected.push_back(" V   130.0000  off     Nois  off   ---   off  off   130.0000  off     ???  off  ");
    expected.push_back("");
    // Checks the expected list itself: 12 lines to row 02, 36 blank rows, rows 39, C and V, and
    // the empty last line make 52.
    ASSERT_EQ(expected.size(), 52u);
    expect_page(page(1), expected);
}

TEST_F(listing, EachJobIsAppendedAsItComes)
{
    ASSERT_TRUE(hs.run([] { print_listing(test::scr(), test::ed().doc, test::ed().ses); }));
    const std::string first = printed();
    ASSERT_EQ(std::count(first.begin(), first.end(), '\f'), 2) << "both pages, one job";
    // Makes the second job differ from the first, so the file can't pass by holding the same
    // listing twice.
    test::ed().doc.ch_table[5].blank = 0;
    ASSERT_TRUE(hs.run([] { print_listing(test::scr(), test::ed().doc, test::ed().ses); }));
    const std::string both = printed();
    ASSERT_GT(both.size(), first.size());
    EXPECT_EQ(both.substr(0, first.size()), first);
    // rfind with position 0 can only match at the very start, so this tests that the second job
    // begins with its own header, directly after the first.
    EXPECT_EQ(both.substr(first.size()).rfind("--- RZ-351", 0), 0u);
}

TEST_F(listing, UnopenableDestinationSkipsTheJob)
{
    struct dest_case {
        const char* name;
        std::string dest;
        const char* reason;
    };
    const std::vector<dest_case> cases = {
        {"inside a missing directory", dir.path() + "/missing/listing.prn", "No such file or directory"},
        {"a directory", dir.path(), "Is a directory"},
    };
    for (const dest_case& c : cases) {
        // Takes over from the fixture's printer for this turn of the loop only.
        print_test::printer_setting unusable(c.dest);
        draw_screen_frame(test::scr(), test::ed().ses);
        EXPECT_FALSE(printer_ready(test::ed().ses)) << c.name;
        // Hides the fixture's printed() inside the loop; here it is the result of the job.
        host::print_result printed;
        // The call has to return by itself. The failure is reported through the result, with the
        // destination and the system's reason, and no key is awaited.
        EXPECT_TRUE(hs.run([&] { printed = print_listing(test::scr(), test::ed().doc, test::ed().ses); })) << c.name;
        EXPECT_FALSE(printed.ok) << c.name;
        EXPECT_EQ(printed.place, c.dest) << c.name;
        EXPECT_EQ(printed.reason, c.reason) << c.name;
        EXPECT_FALSE(test::screen_contains("Lower PTT key")) << c.name << ": the option box must be gone";
    }
    // A failed job must not create the directory it was missing.
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/missing"));
}

void draw_main_screen(int top)
{
    draw_screen_frame(test::scr(), test::ed().ses);
    draw_status_line(test::ed());
    draw_column_heads(test::scr());
    draw_list(test::scr(), test::ed().doc, top);
}

TEST_F(listing, PrintChoicePrintsBothPagesAndRedrawsTheList)
{
    draw_main_screen(10);
    main_loop_state s{3, 10, 0};
    // Queued before F2 is handled: p picks printing from the menu and y answers the question that
    // follows.
    hs.keys().text("p").text("y");
    ASSERT_TRUE(hs.run([&] { main_loop_key(test::ed(), s, key::f2); }));
    const std::string out = printed();
    ASSERT_EQ(std::count(out.begin(), out.end(), '\f'), 2) << "two pages, one form feed each";
    EXPECT_EQ(out.rfind("--- RZ-351", 0), 0u);
    EXPECT_NE(out.find("   M1: "), std::string::npos) << "the option page comes first";
    // Finding the dialer ahead of the channel heading shows the order of the two pages.
    EXPECT_LT(out.find("   M1: "), out.find("--- CH data"));
    // Printing left the table at its end; the user's scroll position is back.
    EXPECT_EQ(test::text_at(1, 7, 4), " 10 ");
    EXPECT_EQ(test::text_at(1, 23, 4), " 26 ");
}

TEST_F(listing, PrintChoiceDeclinedOrNotReadyPrintsNothing)
{
    struct choice_case {
        const char* name;
        std::string dest;
        const char* answer;
        bool not_ready_shown;
    };
    const std::string missing = dir.path() + "/missing/listing.prn";
    const std::vector<choice_case> cases = {
        {"answered No", path, "n", false},
        {"destination cannot be opened", missing, "y", true},
    };
    for (const choice_case& c : cases) {
        // Replaces the destination only in this scope. In the first case it is the fixture's own
        // path, so there it is the answer No alone that prevents printing.
        print_test::printer_setting dest(c.dest);
        draw_main_screen(0);
        main_loop_state s;
        hs.keys().text("p").text(c.answer);
        hs.run([&] { main_loop_key(test::ed(), s, key::f2); });
        EXPECT_EQ(test::screen_contains("Printer not ready!! Please try again."), c.not_ready_shown) << c.name;
        // The file and the reason below, as the text box breaks them.
        EXPECT_EQ(test::screen_contains(missing + ":"), c.not_ready_shown) << c.name;
        EXPECT_EQ(test::screen_contains("No such file or directory"), c.not_ready_shown) << c.name;
        // Looks at the fixture's path in both cases. With the missing directory as destination,
        // the job must not fall back to the earlier printer file either.
        EXPECT_FALSE(std::filesystem::exists(path)) << c.name << ": nothing may be printed";
    }
}

}  // namespace
