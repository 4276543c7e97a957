// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "main_screen/column_editors.h"
#include "radio/model.h"
#include "support/editor_driver.h"
#include "document/document.h"

namespace {

enum col { dspch, rxfreq, decoder, sqltype, bclo, scanskip, btsave, prich, txfreq, encoder,
           power, pttid };

// Takes a row out of the blank state with the same frequency, in hertz, for both directions. Other
// fields keep their values.
void use(int row, int32_t f)
{
    ch_record& r = test::ed().doc.ch_table[row];
    r.blank = 0;
    r.rxfreq = r.txfreq = f;
}

struct editor_case {
    const char* name;
    // May be nullptr when the starting state of a new screen is enough.
    std::function<void()> setup;
    int row;
    int col;
    // One character per key, translated by test::script. Control characters stand for editing
    // keys, such as \r for Enter and \b for Backspace, and '!' is used for F4.
    const char* keys;
    // Receives the case name so that a failure inside the lambda tells which row of the table it
    // belongs to.
    std::function<void(const char* name)> check;
};

// Takes a pointer range so that tables of different lengths can share it.
void run_cases(const editor_case* begin, const editor_case* end)
{
    for (const editor_case* c = begin; c != end; ++c) {
        // Must come before setup, because building the screen puts the document back to its
        // starting state. Cases that expect untouched defaults in row 0 depend on this, as earlier
        // ones change that row.
        test::headless_screen hs;
        if (c->setup) c->setup();
        test::script(hs, c->keys);
        main_loop_state s = test::cursor_on(c->row, c->col);
        // Returns when the script runs out, even in the middle of an entry, so a check may look at
        // a half-typed field or an open message box.
        hs.run([&] { test::main_loop(s); });
        c->check(c->name);
    }
}

// Compared as a whole record, so a change to a field that a case doesn't mention also fails.
const ch_record defaults = [] {
    ch_record r;
    r.rxfreq = r.txfreq = 130000000;
    r.prich_ch = 41;
    r.power = 3;
    return r;  // as row 0 starts; other rows differ in row_tag
}();

TEST(ColumnEditors, SpaceKeys)
{
    // Toggles work on the lowest bit alone: a btsave of 2 has that bit clear and becomes 1, where
    // flipping the bit in place would give 3. Power is no such toggle: 3 goes to 1, and both 1 and
    // 2 go to 3 or, with transmitting off, stay as they are.
    const editor_case cases[] = {
        {"Dsp Ch Space blanks a channel in use and clears references to it",
         [] {
             // Rows 0 and 9 both name row 5 as their priority channel. Blanking row 5 must switch
             // that off and point them back at the VFO row, or they would refer to a channel that
             // is no longer in use.
             use(5, 145000000);
             test::ed().doc.ch_table[0].prich = 1;
             test::ed().doc.ch_table[0].prich_ch = 5;
             test::ed().doc.ch_table[9].prich = 1;  // blank rows too
             test::ed().doc.ch_table[9].prich_ch = 5;
         },
         5, dspch, " ",
         [](const char* n) {
             EXPECT_EQ(test::ed().doc.ch_table[5].blank, 1) << n;
             EXPECT_EQ(test::ed().doc.ch_table[0].prich, 0) << n;
             EXPECT_EQ(test::ed().doc.ch_table[0].prich_ch, vfo_row) << n;
             EXPECT_EQ(test::ed().doc.ch_table[9].prich_ch, vfo_row) << n;
             // Row 0 is not under the cursor, yet its PRI cell must be redrawn because its
             // reference was cleared.
             EXPECT_EQ(test::text_at(47, 7, 3), "off") << n;
             EXPECT_EQ(test::text_at(6, 12, 8), "---.----") << n;
         }},
        {"Dsp Ch Space twice brings the channel back with its data",
         [] {
             use(5, 145000000);
             // A value other than the default shows that blanking only hides the record and
             // doesn't reset it.
             test::ed().doc.ch_table[5].bclo = 1;
         },
         5, dspch, "  ",
         [](const char* n) {
             EXPECT_EQ(test::ed().doc.ch_table[5].blank, 0) << n;
             EXPECT_EQ(test::ed().doc.ch_table[5].rxfreq, 145000000) << n;
             EXPECT_EQ(test::ed().doc.ch_table[5].bclo, 1) << n;
             EXPECT_EQ(test::text_at(6, 12, 8), "145.0000") << n;
         }},
        {"Dsp Ch Space on VFO does nothing", nullptr, vfo_row, dspch, " ",
         [](const char* n) { EXPECT_EQ(test::ed().doc.ch_table[vfo_row].blank, 0) << n; }},
        {"SCAN Skip Space on CAL does nothing", nullptr, cal_row, scanskip, " ",
         [](const char* n) { EXPECT_EQ(test::ed().doc.ch_table[cal_row].scanskip, 0) << n; }},
        {"Rx Freq. Space on VFO does nothing", nullptr, vfo_row, rxfreq, " ",
         [](const char* n) { EXPECT_EQ(test::ed().doc.ch_table[vfo_row].blank, 0) << n; }},
        {"Rx Freq. Space blanks a memory channel", nullptr, 0, rxfreq, " ",
         [](const char* n) { EXPECT_EQ(test::ed().doc.ch_table[0].blank, 1) << n; }},
        {"Rx Freq. Space brings a blank row into use", nullptr, 3, rxfreq, " ",
         [](const char* n) {
             EXPECT_EQ(test::ed().doc.ch_table[3].blank, 0) << n;
             // Reads the Tx column, which shows that bringing the row into use redraws more than
             // the cell under the cursor.
             EXPECT_EQ(test::text_at(53, 10, 8), "130.0000") << n;
         }},
        {"SCAN Skip toggles on a memory channel", nullptr, 0, scanskip, " ",
         [](const char* n) { EXPECT_EQ(test::ed().doc.ch_table[0].scanskip, 1) << n; }},
        {"BCLO toggles twice back", nullptr, 0, bclo, "  ",
         [](const char* n) { EXPECT_EQ(test::ed().doc.ch_table[0].bclo, 0) << n; }},
        {"toggle keeps only the lowest bit", [] { test::ed().doc.ch_table[0].btsave = 2; }, 0, btsave, " ",
         [](const char* n) { EXPECT_EQ(test::ed().doc.ch_table[0].btsave, 1) << n; }},
        {"Decoder Space toggles", nullptr, 0, decoder, " ",
         [](const char* n) { EXPECT_EQ(test::ed().doc.ch_table[0].decoder, 1) << n; }},
        {"SQL Type Space toggles", nullptr, 0, sqltype, " ",
         [](const char* n) {
             EXPECT_EQ(test::ed().doc.ch_table[0].sqltype, 1) << n;
             // Switching the type on shows the stored code, still 0, as three digits.
             EXPECT_EQ(test::text_at(24, 7, 4), "000 ") << n;
         }},
        {"PRI Scan Space toggles", nullptr, 0, prich, " ",
         [](const char* n) {
             EXPECT_EQ(test::ed().doc.ch_table[0].prich, 1) << n;
             EXPECT_EQ(test::text_at(47, 7, 3), "VFO") << n;
         }},
        {"Tx Freq. Space switches transmitting off", nullptr, 0, txfreq, " ",
         [](const char* n) {
             // One flag governs the whole transmit side: the frequency, encoder, power and ANI
             // cells all go blank, while the Rx cell stays.
             EXPECT_EQ(test::ed().doc.ch_table[0].txoff, 1) << n;
             EXPECT_EQ(test::text_at(53, 7, 8), "Tx off  ") << n;
             EXPECT_EQ(test::text_at(63, 7, 5), "---.-") << n;
             EXPECT_EQ(test::text_at(71, 7, 3), "---") << n;
             EXPECT_EQ(test::text_at(76, 7, 3), "---") << n;
             EXPECT_EQ(test::text_at(6, 7, 8), "130.0000") << n;
         }},
        {"Pwr Space on a row with Tx off switches it on, power unchanged",
         [] {
             test::ed().doc.ch_table[0].txoff = 1;
             // Low power is set on purpose. If Space also did its usual switch between Hi and Low,
             // the value would become 3.
             test::ed().doc.ch_table[0].power = 1;
         },
         0, power, " ",
         [](const char* n) {
             EXPECT_EQ(test::ed().doc.ch_table[0].txoff, 0) << n;
             EXPECT_EQ(test::ed().doc.ch_table[0].power, 1) << n;
             EXPECT_EQ(test::text_at(53, 7, 8), "130.0000") << n;
             EXPECT_EQ(test::text_at(71, 7, 3), "Low") << n;
         }},
        {"Pwr alternates Hi and Low", nullptr, 0, power, " ",
         [](const char* n) { EXPECT_EQ(test::ed().doc.ch_table[0].power, 1) << n; }},
        {"Pwr Mid becomes Hi", [] { test::ed().doc.ch_table[0].power = 2; }, 0, power, " ",
         [](const char* n) { EXPECT_EQ(test::ed().doc.ch_table[0].power, 3) << n; }},
        {"Encoder Space on Tx off only switches it on", [] { test::ed().doc.ch_table[0].txoff = 1; }, 0,
         encoder, " ",
         [](const char* n) {
             // The first Space is spent on switching transmitting on, so the encoder flag must
             // still be 0.
             EXPECT_EQ(test::ed().doc.ch_table[0].txoff, 0) << n;
             EXPECT_EQ(test::ed().doc.ch_table[0].encoder, 0) << n;
         }},
        {"ANI toggles", nullptr, 0, pttid, " ",
         [](const char* n) { EXPECT_EQ(test::ed().doc.ch_table[0].pttid, 1) << n; }},
        {"keys an editor does not take are ignored", nullptr, 0, bclo, "5\rx",
         [](const char* n) { EXPECT_EQ(test::ed().doc.ch_table[0], defaults) << n; }},
    };
    run_cases(std::begin(cases), std::end(cases));
}

TEST(ColumnEditors, SpaceOnABlankRowOnlyBringsItIntoUse)
{
    // Starts at decoder because the two columns before it have Space cases of their own in the
    // table above.
    for (int c = decoder; c <= pttid; ++c) {
        test::headless_screen hs;
        test::script(hs, " ");
        main_loop_state s = test::cursor_on(4, c);
        hs.run([&] { test::main_loop(s); });
        ch_record expected = defaults;
        // A row keeps its own tag, the one field in which row 4 may differ from the row 0
        // defaults.
        expected.row_tag = 4;
        // Comparing the whole record proves that the column's own toggle was not applied as well:
        // on the BCLO column, for instance, bclo must still be 0.
        EXPECT_EQ(test::ed().doc.ch_table[4], expected) << "column " << c;
        EXPECT_EQ(test::text_at(6, 11, 8), "130.0000") << "column " << c << ": row redrawn";
    }
}

TEST(ColumnEditors, FrequencyEntry)
{
    // The entry is put on the tuning raster first and checked against 130 to 174 MHz afterwards,
    // both ends included. That is why 174.0025 passes with the 12.5 kHz step, where it becomes
    // 174.0000. In the Ctrl-U case the string is split after \x15 because a hex escape would
    // otherwise swallow the digits that follow.
    const editor_case cases[] = {
        {"digits on a blank row bring it into use with both frequencies", nullptr, 3, rxfreq,
         "146.52\r",
         [](const char* n) {
             EXPECT_EQ(test::ed().doc.ch_table[3].blank, 0) << n;
             EXPECT_EQ(test::ed().doc.ch_table[3].rxfreq, 146520000) << n;
             // An Rx entry sets the Tx frequency too, whereas a Tx entry, tested further down,
             // leaves Rx alone.
             EXPECT_EQ(test::ed().doc.ch_table[3].txfreq, 146520000) << n;
             EXPECT_EQ(test::text_at(6, 10, 8), "146.5200") << n;
             EXPECT_EQ(test::text_at(53, 10, 8), "146.5200") << n;
             // The bottom line must show the main screen's label again once the entry is finished.
             EXPECT_EQ(test::text_at(2, 25, 18), "F1/Help Info(H)   ") << n;
         }},
        {"Rx entry keeps Tx off", [] { test::ed().doc.ch_table[0].txoff = 1; }, 0, rxfreq, "145\r",
         [](const char* n) {
             EXPECT_EQ(test::ed().doc.ch_table[0].txfreq, 145000000) << n;
             // The new frequency is stored for Tx as well, but transmitting stays off, so the Tx
             // cell doesn't show it.
             EXPECT_EQ(test::ed().doc.ch_table[0].txoff, 1) << n;
             EXPECT_EQ(test::text_at(53, 7, 8), "Tx off  ") << n;
         }},
        {"upper bound accepted", nullptr, 0, rxfreq, "174\r",
         [](const char* n) { EXPECT_EQ(test::ed().doc.ch_table[0].rxfreq, 174000000) << n; }},
        {"lower bound accepted", nullptr, 0, rxfreq, "130\r",
         [](const char* n) { EXPECT_EQ(test::ed().doc.ch_table[0].rxfreq, 130000000) << n; }},
        {"entry put on the raster", nullptr, 0, rxfreq, "145.0120\r",
         [](const char* n) { EXPECT_EQ(test::ed().doc.ch_table[0].rxfreq, 145010000) << n; }},
        {"12.5 kHz step: 174.0025 becomes 174.0000 and is accepted",
         [] { test::ed().doc.option_data.tuning_step = 2; }, 0, rxfreq, "174.0025\r",
         [](const char* n) { EXPECT_EQ(test::ed().doc.ch_table[0].rxfreq, 174000000) << n; }},
        {"174.0025 refused with the message", nullptr, 0, rxfreq, "174.0025\r",
         [](const char* n) {
             // With the default step 174.0025 is not brought back to 174.0000, so it stays out of
             // range.
             EXPECT_EQ(test::ed().doc.ch_table[0].rxfreq, 130000000) << n;
             // The script has a single Enter, which ends the entry and leaves the box open. The
             // cases with a second \r close it and look at the row afterwards.
             EXPECT_TRUE(test::screen_contains(freq_range_text)) << n << ": message box not shown";
         }},
        {"after the message the row keeps its old values", nullptr, 3, rxfreq, "174.0025\r\r",
         [](const char* n) {
             // A refused entry must not bring the blank row into use, although a digit typed there
             // normally does.
             EXPECT_EQ(test::ed().doc.ch_table[3].blank, 1) << n;
             EXPECT_EQ(test::ed().doc.ch_table[3].rxfreq, 130000000) << n;
             EXPECT_EQ(test::text_at(6, 10, 8), "---.----") << n;
         }},
        {"below the range refused", nullptr, 0, rxfreq, "129.995\r\r",
         [](const char* n) { EXPECT_EQ(test::ed().doc.ch_table[0].rxfreq, 130000000) << n; }},
        {"cancelled entry changes nothing, cell shows the old value", nullptr, 0, rxfreq,
         "15\x1b",
         [](const char* n) {
             EXPECT_EQ(test::ed().doc.ch_table[0].rxfreq, 130000000) << n;
             // The typed digits are gone from the cell, so cancelling redraws it from the record.
             EXPECT_EQ(test::text_at(6, 7, 8), "130.0000") << n;
         }},
        {"Ctrl-U clears what was typed, as in a shell", nullptr, 0, rxfreq, "145.5\x15" "146\r",
         [](const char* n) { EXPECT_EQ(test::ed().doc.ch_table[0].rxfreq, 146000000) << n; }},
        {"point opens the entry on the old megahertz", [] { use(0, 145000000); }, 0, rxfreq,
         ".5\r", [](const char* n) { EXPECT_EQ(test::ed().doc.ch_table[0].rxfreq, 145500000) << n; }},
        {"Tx entry sets only Tx and switches transmitting on", [] { test::ed().doc.ch_table[0].txoff = 1; }, 0,
         txfreq, "135\r",
         [](const char* n) {
             // Only Tx moves to 135 MHz. Accepting it also clears txoff, unlike an Rx entry.
             EXPECT_EQ(test::ed().doc.ch_table[0].rxfreq, 130000000) << n;
             EXPECT_EQ(test::ed().doc.ch_table[0].txfreq, 135000000) << n;
             EXPECT_EQ(test::ed().doc.ch_table[0].txoff, 0) << n;
             EXPECT_EQ(test::text_at(53, 7, 8), "135.0000") << n;
         }},
        {"Tx entry on a blank row brings it into use", nullptr, 2, txfreq, "140\r",
         [](const char* n) {
             EXPECT_EQ(test::ed().doc.ch_table[2].blank, 0) << n;
             EXPECT_EQ(test::ed().doc.ch_table[2].txfreq, 140000000) << n;
             // Rx keeps the frequency the blank row already held, so the two directions now
             // differ.
             EXPECT_EQ(test::ed().doc.ch_table[2].rxfreq, 130000000) << n;
         }},
        {"Tx entry out of range refused", nullptr, 0, txfreq, "175\r\r",
         [](const char* n) { EXPECT_EQ(test::ed().doc.ch_table[0].txfreq, 130000000) << n; }},
    };
    run_cases(std::begin(cases), std::end(cases));
}

TEST(ColumnEditors, SquelchCode)
{
    // The code is filled from the right with zeros up to three digits: 7 becomes 700, and 12 with
    // the 2 replaced by 5 becomes 150. A fourth digit pushes out the first, so 1234 ends as 234.
    // Leaving the field empty cancels and keeps the old type.
    const editor_case cases[] = {
        {"three digits", nullptr, 0, sqltype, "123\r",
         [](const char* n) {
             EXPECT_EQ(test::ed().doc.ch_table[0].sqlcode, 123) << n;
             // Accepting a code also switches the squelch type on; no separate Space is needed.
             EXPECT_EQ(test::ed().doc.ch_table[0].sqltype, 1) << n;
             EXPECT_EQ(test::text_at(24, 7, 4), "123 ") << n;
         }},
        {"one digit filled with zeros", nullptr, 0, sqltype, "7\r",
         [](const char* n) { EXPECT_EQ(test::ed().doc.ch_table[0].sqlcode, 700) << n; }},
        {"fourth digit shifts left", nullptr, 0, sqltype, "1234\r",
         [](const char* n) { EXPECT_EQ(test::ed().doc.ch_table[0].sqlcode, 234) << n; }},
        {"backspace then retype", nullptr, 0, sqltype, "12\b5\r",
         [](const char* n) { EXPECT_EQ(test::ed().doc.ch_table[0].sqlcode, 150) << n; }},
        {"backspace to empty then once more cancels", nullptr, 0, sqltype, "1\b\b",
         [](const char* n) {
             EXPECT_EQ(test::ed().doc.ch_table[0].sqltype, 0) << n;
             // The cell goes back to the noise squelch label, so nothing of the open field is left
             // behind.
             EXPECT_EQ(test::text_at(24, 7, 4), "Nois") << n;
         }},
        {"Enter on an empty field cancels", nullptr, 0, sqltype, "1\b\r",
         [](const char* n) { EXPECT_EQ(test::ed().doc.ch_table[0].sqltype, 0) << n; }},
        {"F4 cancels", nullptr, 0, sqltype, "12!",
         [](const char* n) { EXPECT_EQ(test::ed().doc.ch_table[0].sqltype, 0) << n; }},
        {"on a blank row the code brings it into use", nullptr, 6, sqltype, "042\r",
         [](const char* n) {
             EXPECT_EQ(test::ed().doc.ch_table[6].blank, 0) << n;
             // Stored as the decimal number 42; the leading zero exists only on screen, where the
             // code is padded to three digits.
             EXPECT_EQ(test::ed().doc.ch_table[6].sqlcode, 42) << n;
             EXPECT_EQ(test::text_at(24, 13, 4), "042 ") << n;
         }},
    };
    run_cases(std::begin(cases), std::end(cases));
}

TEST(ColumnEditors, SquelchFieldWhileTyping)
{
    test::headless_screen hs;
    // No Enter follows, so the loop stops with the field still open and its display can be
    // examined.
    test::script(hs, "12");
    main_loop_state s = test::cursor_on(0, sqltype);
    hs.run([&] { test::main_loop(s); });
    EXPECT_EQ(test::text_at(24, 7, 4), "12  ");
    EXPECT_EQ(test::attr_of(24, 7, 4), 0x07);
    // The field starts at column 24 and holds two digits, which puts the cursor at 24 + 2 = 26.
    EXPECT_EQ(test::scr().cursor_column(), 26);
    EXPECT_EQ(test::text_at(62, 25, 18), "F4/Cancel         ");
}

TEST(ColumnEditors, ToneChoiceSetsTheColumn)
{
    // Tones are typed in tenths of a hertz without a point, so 1000 means 100.0 Hz and 2541 means
    // 254.1 Hz. A tone below 100 Hz needs a leading zero to fill four digits: 0885 is 88.5 Hz. The
    // record stores the tone's index and not its frequency.
    const editor_case cases[] = {
        {"typed exact tone chosen at once", nullptr, 0, decoder, "1000\r",
         [](const char* n) {
             EXPECT_EQ(test::ed().doc.ch_table[0].decoder, 1) << n;
             EXPECT_EQ(test::ed().doc.ch_table[0].decoder_tone, 12) << n;
             EXPECT_EQ(test::text_at(16, 7, 5), "100.0") << n;
             // An exact match is accepted directly, so the list's title must not appear where it
             // would be drawn.
             EXPECT_NE(test::text_at(27, 7, 19), " Select CTCSS Tone ") << n << ": no list";
         }},
        {"leading zero types a tone below 100 Hz", nullptr, 0, decoder, "0885\r",
         [](const char* n) { EXPECT_EQ(test::ed().doc.ch_table[0].decoder_tone, 8) << n; }},
        {"a blank after the first key also works", nullptr, 0, decoder, "0 885\r",
         [](const char* n) { EXPECT_EQ(test::ed().doc.ch_table[0].decoder_tone, 8) << n; }},
        {"list choice with Enter", nullptr, 0, decoder, "\rR\r",
         [](const char* n) {
             EXPECT_EQ(test::ed().doc.ch_table[0].decoder, 1) << n;
             // The first Enter opens the list, R moves from tone 0 to tone 1, and the second Enter
             // takes it.
             EXPECT_EQ(test::ed().doc.ch_table[0].decoder_tone, 1) << n;
         }},
        {"list cancelled leaves the row", nullptr, 0, decoder, "\rRR\x1b",
         [](const char* n) {
             EXPECT_EQ(test::ed().doc.ch_table[0].decoder, 0) << n;
             // The selection had moved before Esc, so this shows that moving in the list writes
             // nothing to the record.
             EXPECT_EQ(test::ed().doc.ch_table[0].decoder_tone, 0) << n;
             EXPECT_EQ(test::text_at(16, 7, 5), "off  ") << n;
         }},
        {"typed tone cancelled by Backspace", nullptr, 0, decoder, "1\b\b",
         [](const char* n) { EXPECT_EQ(test::ed().doc.ch_table[0].decoder, 0) << n; }},
        {"decoder choice on a blank row brings it into use", nullptr, 8, decoder, "1000\r",
         [](const char* n) {
             EXPECT_EQ(test::ed().doc.ch_table[8].blank, 0) << n;
             EXPECT_EQ(test::ed().doc.ch_table[8].decoder_tone, 12) << n;
             EXPECT_EQ(test::text_at(6, 15, 8), "130.0000") << n;
         }},
        {"encoder choice switches transmitting on", [] { test::ed().doc.ch_table[0].txoff = 1; }, 0, encoder,
         "2541\r",
         [](const char* n) {
             EXPECT_EQ(test::ed().doc.ch_table[0].txoff, 0) << n;
             EXPECT_EQ(test::ed().doc.ch_table[0].encoder, 1) << n;
             EXPECT_EQ(test::ed().doc.ch_table[0].encoder_tone, 49) << n;
             EXPECT_EQ(test::text_at(63, 7, 5), "254.1") << n;
             // Choosing an encoder tone clears txoff, so the Tx frequency hidden until then must
             // come back on screen.
             EXPECT_EQ(test::text_at(53, 7, 8), "130.0000") << n;
         }},
    };
    run_cases(std::begin(cases), std::end(cases));
}

}  // namespace
