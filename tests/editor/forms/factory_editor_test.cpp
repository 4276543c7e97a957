// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The factory data editor and its entries on the headless screen.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "terminal/console.h"
#include "terminal/keycodes.h"
#include "radio/model.h"
#include "forms/editors.h"
#include "help/help_file.h"
#include "support/headless.h"
#include "support/key_codes.h"
#include "document/document.h"

namespace {

using namespace test::key_codes;

const std::string factory_bar =
    " F1/Help Info        F2/Write All Data   F3/                 F4/Return Editor   ";
const std::string cancel_bar =
    " F1/Help Info        F2/                 F3/                 F4/Cancel          ";

// Down presses from Model No. to a data-pane slot.
void go_to(test::headless_screen& hs, int slot)
{
    // Walks with the editor's own factory_move from slot 0, where a new form starts, so rows that
    // Down skips cost no key: slot 6 takes five presses because slot 5 is passed over. The slot
    // must be one that Down lands on, or the loop does not end. The keys are only queued here and
    // take effect in run().
    for (int s = 0; s != slot; s = factory_move(factory_rows, s, key::down)) hs.keys().key(down);
}

// Characters below 0x80 are typed; the rest are key codes, with Shift above 0xFFFF.
template <typename Keys>
void press(test::headless_screen& hs, const Keys& keys)
{
    // The template accepts lists of uint16_t and of uint32_t, and only the wider type can carry
    // Shift. For space | 0x10000 the cast drops the extra bit and leaves the plain code of space,
    // while the comparison turns that bit into the shift argument.
    for (const uint32_t k : keys) {
        if (k < 0x80)
            hs.keys().text(std::string(1, static_cast<char>(k)));
        else
            hs.keys().key(static_cast<uint16_t>(k), k > 0xFFFF);
    }
}

std::string data_value(int slot) { return test::text_at(63, 5 + slot, 9); }
std::string alignment_value(int slot) { return test::text_at(30, 5 + slot, 9); }

TEST(FactoryEditor, WindowLayout)
{
    test::headless_screen hs;
    EXPECT_FALSE(hs.run([] { edit_factory(test::ed()); }));
    EXPECT_EQ(test::text_at(8, 4, 3), "┌──");
    EXPECT_EQ(test::text_at(11, 4, 19), " Edit factory data ");
    EXPECT_EQ(test::text_at(73, 4, 1), "┐");
    EXPECT_EQ(test::text_at(8, 23, 1), "└");
    EXPECT_EQ(test::text_at(73, 23, 1), "┘");
    EXPECT_EQ(test::text_at(40, 4, 1), "┬");
    for (int line = 5; line <= 22; ++line) EXPECT_EQ(test::text_at(40, line, 1), "│") << line;
    EXPECT_EQ(test::text_at(40, 23, 1), "┴");
    EXPECT_EQ(test::attr_of(40, 4, 1), 0x70);

    const std::vector<std::pair<int, std::string>> data = {
        {5, " Model No.:          00000    "},  {6, " Version:            00       "},
        {7, " Serial No.:         000000   "},  {8, " Production date:    000000   "},
        {9, " Rated TX power:     000.0    "},  {10, std::string(30, ' ')},
        {11, " Freq. range1 mine:  144.0000 "}, {12, " Freq. range1 max:   146.0000 "},
        {14, " Freq. range2 mine:  144.0000 "}, {15, " Freq. range2 max:   148.0000 "},
        {17, " Freq. range3 mine:  130.0000 "}, {18, " Freq. range3 max:   174.0000 "},
        {20, " Alignment mode:     Off      "}, {21, " IF:                 021.7000 "},
        {22, " Heterodyne:         Lower    "},
    };
    for (const auto& [line, text] : data) EXPECT_EQ(test::text_at(42, line, 30), text) << line;
    // Rows in this pane are one column narrower, 29. Only slot 0 and slots 12 to 17 are compared;
    // the cursor can also stop on rows between them.
    const std::vector<std::pair<int, std::string>> alignment = {
        {5, " Ref Freq:          000      "},  {17, " Adjust Freq L:     000      "},
        {18, " Auto alignment:    Off      "}, {19, " Manual alignment:  Off      "},
        {20, " Deviation select:  5.0KHz   "}, {21, " Deviation adjust:  L        "},
        {22, " VCO shift:         0140MHz  "},
    };
    for (const auto& [line, text] : alignment) EXPECT_EQ(test::text_at(10, line, 29), text) << line;
    EXPECT_EQ(test::attr_of(42, 5, 30), 0x07);  // the editor starts on Model No.
    EXPECT_EQ(test::attr_of(42, 6, 30), 0x70);
    EXPECT_EQ(test::attr_of(10, 5, 29), 0x70);
    EXPECT_EQ(test::line(25), factory_bar);
}

TEST(FactoryEditor, ValueTexts)
{
    test::headless_screen hs;
    // Set after the screen is made, which brings a fresh document, and before run(), which draws
    // the form. The numbers show scaling and padding: power is in tenths, so 1234 reads 123.4; the
    // IF is in hertz, so 45055000 reads 045.0550; serial number 123 is filled up to six digits.
    auto& f = test::ed().doc.factory_data;
    f.model_no = 32767, f.version = 7, f.serial_no = 123, f.production_date = 251231;
    f.rated_tx_power = 1234, f.if_freq = 45055000, f.heterodyne = 0, f.alignment_mode = 1;
    f.deviation_select = 1, f.deviation_adjust = 3, f.vco_shift = 9999, f.ref_freq = 255;
    EXPECT_FALSE(hs.run([] { edit_factory(test::ed()); }));
    EXPECT_EQ(data_value(0), "32767    ");
    EXPECT_EQ(data_value(1), "07       ");
    EXPECT_EQ(data_value(2), "000123   ");
    EXPECT_EQ(data_value(3), "251231   ");
    EXPECT_EQ(data_value(4), "123.4    ");
    EXPECT_EQ(data_value(15), "On       ");
    EXPECT_EQ(data_value(16), "045.0550 ");
    EXPECT_EQ(data_value(17), "Upper    ");
    EXPECT_EQ(alignment_value(0), "255      ");
    EXPECT_EQ(alignment_value(15), "2.5KHz   ");
    EXPECT_EQ(alignment_value(16), "L        ");  // 3 only comes from the image
    EXPECT_EQ(alignment_value(17), "9999MHz  ");
}

struct pane_case {
    const char* name;
    std::vector<std::pair<uint16_t, bool>> keys;  // code, shift
    int x;                                        // column of the highlighted row
    int line;
};

TEST(FactoryEditor, MovementAndPanes)
{
    const std::vector<pane_case> rows = {
        {"up from Model No. to Heterodyne", {{up, false}}, 42, 22},
        {"down from Rated TX power passes slot 5", {{down, false}, {down, false}, {down, false},
                                                    {down, false}, {down, false}}, 42, 11},
        {"left without shift does nothing", {{left, false}}, 42, 5},
        {"right without shift does nothing", {{down, false}, {right, false}}, 42, 6},
        {"shift+left to Ref Freq", {{left, true}}, 10, 5},
        {"shift+right to Ref Freq", {{right, true}}, 10, 5},
        {"left returns to the data row", {{down, false}, {left, true}, {down, false}, {left, false}}, 42, 6},
        {"shift+right returns as well", {{left, true}, {right, true}}, 42, 5},
        {"alignment keeps its row", {{left, true}, {down, false}, {down, false}, {right, false},
                                     {down, false}, {left, true}}, 10, 7},
        {"alignment up wraps to VCO shift", {{left, true}, {up, false}}, 10, 22},
    };
    for (const auto& r : rows) {
        test::headless_screen hs;
        for (const auto& [code, shift] : r.keys) hs.keys().key(code, shift);
        EXPECT_FALSE(hs.run([] { edit_factory(test::ed()); })) << r.name;
        // The column tells which pane is meant, and with it the row width: 42 is the data pane
        // with 30 columns, 10 the alignment pane with 29.
        const int width = r.x == 42 ? 30 : 29;
        EXPECT_EQ(test::attr_of(r.x, r.line, width), 0x07) << r.name;
        // Each comparison adds 0 or 1, so over both panes the sum must be exactly one. This
        // catches a highlight that stays behind in the pane just left.
        int highlighted = 0;
        for (int line = 5; line <= 22; ++line)
            highlighted += (test::attr_of(42, line, 30) == 0x07) + (test::attr_of(10, line, 29) == 0x07);
        EXPECT_EQ(highlighted, 1) << r.name;
    }
}

// One call of digit_entry. The key in first is handed over as the one that opens the entry, while
// typed and then are queued and read inside it. The limit itself is still accepted.
struct digit_case {
    const char* name;
    uint16_t first;
    std::string typed;
    std::vector<uint16_t> then;
    int digits;
    long limit;
    // Empty when there is nothing to store: the entry was cancelled, left blank, over the limit,
    // or not opened at all.
    std::optional<long> result;
};

TEST(DigitEntry, KeySequences)
{
    // A digit beyond the field's width pushes out the oldest, so 1 followed by 23456 leaves 23456.
    // A value over the limit can be typed but Enter yields nothing for it, as with 40000.
    // Backspace on an empty field leaves the entry, unlike in the dialer's entry. In the F1 row
    // Esc closes only the help, so the 4 survives and 2 makes it 42.
    const std::vector<digit_case> rows = {
        {"40000 is above 32767", enter, "40000", {enter}, 5, 32767, std::nullopt},
        {"32767 is the limit", enter, "32767", {enter}, 5, 32767, 32767},
        {"six digits keep the last five", '1', "23456", {enter}, 5, 32767, 23456},
        {"300 is above 255", '3', "00", {enter}, 3, 255, std::nullopt},
        {"255 is stored", '2', "55", {enter}, 3, 255, 255},
        {"enter enter is blank", enter, "", {enter}, 3, 255, std::nullopt},
        {"backspace on empty leaves", enter, "", {backspace}, 3, 255, std::nullopt},
        {"backspace then more digits", '1', "2", {backspace, '7', enter}, 3, 255, 17},
        {"backspace to empty then leave", '1', "", {backspace, backspace}, 3, 255, std::nullopt},
        {"esc cancels", '1', "2", {esc}, 3, 255, std::nullopt},
        {"F4 cancels", '1', "2", {f4}, 3, 255, std::nullopt},
        {"other keys ignored", '4', "", {'a', space, '-', '2', enter}, 2, 99, 42},
        {"F1 keeps the entry", '4', "", {f1, esc, '2', enter}, 2, 99, 42},
        {"leading zeros", '0', "07", {enter}, 3, 255, 7},
        {"a letter opens nothing", 'a', "", {}, 3, 255, std::nullopt},
        {"six of six", '9', "99999", {enter}, 6, 999999, 999999},
    };
    for (const auto& r : rows) {
        test::headless_screen hs;
        // The F1 row opens the help, so the program directory is pointed at the data in the source
        // tree. The macro must be a string literal, because it is joined to the path by literal
        // concatenation.
        test::ed().help.program_dir = RZ35X_SOURCE_DIR "/data/";
        hs.keys().text(r.typed);
        press(hs, r.then);
        // digit_entry takes a key code, so a plain character from the table is first turned into
        // the code its key gives; values from 0x80 up are codes already.
        const key first = static_cast<key>(r.first < 0x80 ? host::bios_code_for_char(r.first) : r.first);
        // No row expects -1, so a run that ended before the assignment would be noticed.
        std::optional<long> result = -1;
        // True in each row, since digit_entry returns by itself; for the letter it does so without
        // reading any queued key.
        EXPECT_TRUE(hs.run([&] { result = digit_entry(test::scr(), test::ed().help, first, 63, 5, r.digits, r.limit); })) << r.name;
        EXPECT_EQ(result, r.result) << r.name;
        // A first key that opens no entry is left out of the cursor check.
        if (first == key::enter || is_digit_key(first)) {
            EXPECT_EQ(test::scr().get_cursor_shape(), con::cursor_shape::hidden) << r.name;
        }
    }
}

TEST(DigitEntry, ShowsItsWidthAndCursor)
{
    test::headless_screen hs;
    test::ed().doc.factory_data.vco_shift = 140;
    // To VCO shift in the alignment pane, then "1", "2".
    hs.keys().key(left, true).key(up).text("12");
    EXPECT_FALSE(hs.run([] { edit_factory(test::ed()); }));
    EXPECT_EQ(test::text_at(30, 22, 9), "12  MHz  ");  // the entry covers only its four places
    EXPECT_EQ(test::attr_of(30, 22, 4), 0x07);
    EXPECT_EQ(test::scr().cursor_column(), 32);
    EXPECT_EQ(test::scr().cursor_line(), 22);
    EXPECT_EQ(test::scr().get_cursor_shape(), con::cursor_shape::underline);
    EXPECT_EQ(test::line(25), cancel_bar);

    test::headless_screen full;
    // Five digits fill columns 63 to 67. One step further would put the cursor at 68, outside the
    // field.
    full.keys().text("12345");
    EXPECT_FALSE(full.run([] { edit_factory(test::ed()); }));
    EXPECT_EQ(test::scr().cursor_column(), 67);  // a full field keeps the cursor on its last place
}

// The stored number is in tenths, and shown is the same value as the form prints it.
struct power_case {
    const char* name;
    std::vector<uint16_t> keys;  // characters as typed, or key codes
    int stored;
    const char* shown;
};

TEST(PowerEntry, KeySequences)
{
    // Digits fill four places from the left, the last one behind the point, and on Enter the empty
    // places at the end count as zeros: 5 gives 500.0, stored as 5000, and 0 0 5 gives 005.0,
    // stored as 50. A fifth digit pushes out the first. Two backspaces on 123.4 remove the 4 and
    // the 3 across the point, and 9 then makes 129.0. A blank typed first keeps its place, so
    // blank and 5 give 050.0.
    const std::vector<power_case> rows = {
        {"1234", {'1', '2', '3', '4', enter}, 1234, "123.4    "},
        {"a fifth digit shifts", {'1', '2', '3', '4', '5', enter}, 2345, "234.5    "},
        {"5 is 500.0", {'5', enter}, 5000, "500.0    "},
        {"005 is 005.0", {'0', '0', '5', enter}, 50, "005.0    "},
        {"enter at once changes nothing", {enter, enter}, 777, "077.7    "},
        {"backspace on empty leaves", {enter, backspace}, 777, "077.7    "},
        {"backspace across the point", {'1', '2', '3', '4', backspace, backspace, '9', enter}, 1290,
         "129.0    "},
        {"esc cancels", {'1', '2', esc}, 777, "077.7    "},
        {"a blank stands for an empty place", {enter, ' ', '5', enter}, 500, "050.0    "},
        {"space does not open the entry", {' ', '5', enter}, 5000, "500.0    "},
        {"reading stops at a blank", {'5', ' ', '3', enter}, 5, "000.5    "},
        {"a letter opens nothing", {'a'}, 777, "077.7    "},
    };
    for (const auto& r : rows) {
        test::headless_screen hs;
        // None of the typed sequences produces 777, so finding it afterwards means that the entry
        // stored nothing.
        test::ed().doc.factory_data.rated_tx_power = 777;
        go_to(hs, 4);
        press(hs, r.keys);
        EXPECT_FALSE(hs.run([] { edit_factory(test::ed()); })) << r.name;
        EXPECT_EQ(test::ed().doc.factory_data.rated_tx_power, r.stored) << r.name;
        EXPECT_EQ(data_value(4), r.shown) << r.name;
        EXPECT_EQ(test::line(25), factory_bar) << r.name;
    }
}

TEST(PowerEntry, FieldWhileTyping)
{
    test::headless_screen hs;
    go_to(hs, 4);
    hs.keys().text("123");
    EXPECT_FALSE(hs.run([] { edit_factory(test::ed()); }));
    // The point sits on column 66 and is not a place for a digit, so after the third digit on 65
    // the cursor goes to 67.
    EXPECT_EQ(test::text_at(63, 9, 5), "123. ");
    EXPECT_EQ(test::scr().cursor_column(), 67);  // past the point
}

struct stored_case {
    const char* name;
    bool alignment;  // the row is in the alignment pane
    int slot;
    std::vector<uint32_t> keys;  // above 0xFFFF: with Shift
    // The lambdas capture nothing and so convert to a plain function pointer. The field is read
    // only when the check calls it, after the run, and long lets fields of different integer types
    // share one table.
    long (*field)();
    long expected;
};

TEST(FactoryEditor, RowsStoreTheirValues)
{
    // Choice rows change at once on space, and Shift+Space goes backwards. Deviation adjust runs
    // through 0, 1 and 2, so three steps from 0 end at 0 again and one step back gives 2. A number
    // over the limit leaves the old value in place, which for the model number and Ref Freq is the
    // 11 set below.
    const std::vector<stored_case> rows = {
        {"model no. 40000 dropped", false, 0, {enter, '4', '0', '0', '0', '0', enter},
         [] { return long(test::ed().doc.factory_data.model_no); }, 11},
        {"model no. 32767", false, 0, {enter, '3', '2', '7', '6', '7', enter},
         [] { return long(test::ed().doc.factory_data.model_no); }, 32767},
        {"model no. six digits", false, 0, {'1', '2', '3', '4', '5', '6', enter},
         [] { return long(test::ed().doc.factory_data.model_no); }, 23456},
        {"version", false, 1, {'9', '9', enter}, [] { return long(test::ed().doc.factory_data.version); }, 99},
        {"serial", false, 2, {'0', '0', '0', '1', '2', '3', enter},
         [] { return long(test::ed().doc.factory_data.serial_no); }, 123},
        {"production date", false, 3, {'2', '6', '1', '2', '2', '2', enter},
         [] { return long(test::ed().doc.factory_data.production_date); }, 261222},
        {"alignment mode toggles", false, 15, {space}, [] { return long(test::ed().doc.factory_data.alignment_mode); }, 1},
        {"heterodyne shift+space toggles", false, 17, {space | 0x10000},
         [] { return long(test::ed().doc.factory_data.heterodyne); }, 0},
        {"ref freq 300 dropped", true, 0, {'3', '0', '0', enter}, [] { return long(test::ed().doc.factory_data.ref_freq); }, 11},
        {"ref freq 255", true, 0, {'2', '5', '5', enter}, [] { return long(test::ed().doc.factory_data.ref_freq); }, 255},
        {"adjust freq L", true, 12, {'7', enter}, [] { return long(test::ed().doc.factory_data.adjust_freq_l); }, 7},
        {"deviation adjust forward", true, 16, {space, space}, [] { return long(test::ed().doc.factory_data.deviation_adjust); }, 2},
        {"deviation adjust wraps", true, 16, {space, space, space},
         [] { return long(test::ed().doc.factory_data.deviation_adjust); }, 0},
        {"deviation adjust back", true, 16, {space | 0x10000}, [] { return long(test::ed().doc.factory_data.deviation_adjust); }, 2},
        {"vco shift", true, 17, {'9', '9', '9', '9', enter}, [] { return long(test::ed().doc.factory_data.vco_shift); }, 9999},
        {"vco shift enter enter", true, 17, {enter, enter}, [] { return long(test::ed().doc.factory_data.vco_shift); }, 140},
        {"letter on a number row", false, 0, {'x'}, [] { return long(test::ed().doc.factory_data.model_no); }, 11},
    };
    for (const auto& r : rows) {
        test::headless_screen hs;
        test::ed().doc.factory_data.model_no = 11;
        test::ed().doc.factory_data.ref_freq = 11;
        // Shift+Left lands on slot 0 of the alignment pane, where Down skips nothing on the way to
        // slot 17, so the presses equal the slot number. The data pane skips rows and needs go_to.
        if (r.alignment) {
            hs.keys().key(left, true);
            for (int s = 0; s < r.slot; ++s) hs.keys().key(down);
        } else {
            go_to(hs, r.slot);
        }
        press(hs, r.keys);
        EXPECT_FALSE(hs.run([] { edit_factory(test::ed()); })) << r.name;
        EXPECT_EQ(r.field(), r.expected) << r.name;
        EXPECT_EQ(test::line(25), factory_bar) << r.name;
        EXPECT_EQ(test::scr().get_cursor_shape(), con::cursor_shape::hidden) << r.name;
    }
}

TEST(DigitEntry, TakesEveryKeyTypedQuicklyAndPastedDigits)
{
    test::headless_screen quick;
    // typeahead() takes key codes, so the digits are converted first. All of them must be taken in
    // order, with Enter last, to give 123.
    quick.keys().text("1").typeahead(host::bios_code_for_char('2'));
    quick.keys().typeahead(host::bios_code_for_char('3')).typeahead(enter);
    EXPECT_FALSE(quick.run([] { edit_factory(test::ed()); }));
    EXPECT_EQ(test::ed().doc.factory_data.model_no, 123);

    test::headless_screen pasted;
    // Enter opens a blank field, and the pasted digits then fill it like typed ones.
    pasted.keys().key(enter).paste("9876").key(enter);
    EXPECT_FALSE(pasted.run([] { edit_factory(test::ed()); }));
    EXPECT_EQ(test::ed().doc.factory_data.model_no, 9876);
}

TEST(FactoryEditor, RangeSwapsWhenTheMinimumPassesTheMaximum)
{
    test::headless_screen hs;
    // This puts the minimum at 174 MHz. Typing 145.0 into the maximum on slot 7 leaves it below
    // the minimum, so the two trade places: the typed value ends up on slot 6 and slot 7 shows
    // 174.0000.
    test::ed().doc.factory_data.freq_range1_min = 174000000;
    go_to(hs, 7);
    hs.keys().text("145.0").key(enter);
    EXPECT_FALSE(hs.run([] { edit_factory(test::ed()); }));
    EXPECT_EQ(test::ed().doc.factory_data.freq_range1_min, 145000000);
    EXPECT_EQ(test::ed().doc.factory_data.freq_range1_max, 174000000);
    EXPECT_EQ(data_value(6), "145.0000 ");
    EXPECT_EQ(data_value(7), "174.0000 ");
    EXPECT_EQ(test::attr_of(42, 11, 30), 0x70);
    EXPECT_EQ(test::attr_of(42, 12, 30), 0x07);  // the cursor stays on the maximum
}

struct frequency_case {
    const char* name;
    int slot;
    std::vector<uint16_t> keys;
    // Points at the field to check, which in the swap row is not the one typed into.
    int32_t* field;
    int32_t expected;
};

TEST(FactoryEditor, FrequencyRows)
{
    // The table keeps pointers into this document while each row makes a new screen, so it depends
    // on the screen resetting the document in place and not moving it.
    auto& f = test::ed().doc.factory_data;
    // The keys give megahertz and the fields hold hertz. A leading point keeps the old megahertz,
    // so .5 on 144.0000 gives 144.5. The raster pulls 150.0003 back to 150.0000, and 999.9999 ends
    // at 999.9950 instead of rounding up to 1000. Typing 180 as a minimum over the maximum of 174
    // makes 180 the maximum.
    const std::vector<frequency_case> rows = {
        {"999.9999 is held at 999.9950", 16, {'9', '9', '9', '.', '9', '9', '9', '9', enter}, &f.if_freq,
         999995000},
        {"IF has no partner", 16, {'0', '1', '0', '.', '7', enter}, &f.if_freq, 10700000},
        {"snapped to the raster", 13, {'1', '5', '0', '.', '0', '0', '0', '3', enter},
         &f.freq_range3_max, 150000000},
        {"minimum above maximum swaps (range3)", 12, {'1', '8', '0', enter}, &f.freq_range3_max, 180000000},
        {"esc leaves the value", 6, {'1', '5', '0', esc}, &f.freq_range1_min, 144000000},
        {"a letter opens nothing", 6, {'a'}, &f.freq_range1_min, 144000000},
        {"a point keeps the megahertz", 9, {'.', '5', enter}, &f.freq_range2_min, 144500000},
        {"range 2 maximum", 10, {'1', '4', '7', '.', '5', enter}, &f.freq_range2_max, 147500000},
    };
    for (const auto& r : rows) {
        test::headless_screen hs;
        go_to(hs, r.slot);
        press(hs, r.keys);
        EXPECT_FALSE(hs.run([] { edit_factory(test::ed()); })) << r.name;
        EXPECT_EQ(*r.field, r.expected) << r.name;
        EXPECT_EQ(test::line(25), factory_bar) << r.name;
    }
}

TEST(FactoryEditor, F2StartsTheWriteAndTheFormGoesOn)
{
    test::headless_screen hs;
    go_to(hs, 15);
    hs.keys().key(space).key(f2);
    EXPECT_FALSE(hs.run([] { edit_factory(test::ed()); }));
    EXPECT_NE(test::line(9).find(" Writing the channel data into radio "), std::string::npos);

    test::headless_screen cancelled;
    go_to(cancelled, 15);
    cancelled.keys().key(space).key(f2).key(esc);
    EXPECT_FALSE(cancelled.run([] { edit_factory(test::ed()); }));
    EXPECT_EQ(test::line(9).find("Writing"), std::string::npos);
    EXPECT_EQ(test::line(25), factory_bar);
    EXPECT_EQ(test::attr_of(42, 20, 30), 0x07);
}

TEST(FactoryEditor, EscLeavesKeepingChanges)
{
    test::headless_screen hs;
    go_to(hs, 15);
    // Space puts the change straight into the document, so leaving with Esc takes nothing back.
    // Inside an entry Esc would only discard the typed digits.
    hs.keys().key(space).key(esc);
    EXPECT_TRUE(hs.run([] { edit_factory(test::ed()); }));
    EXPECT_EQ(test::ed().doc.factory_data.alignment_mode, 1);
    EXPECT_EQ(test::line(5), std::string(80, ' '));
}

}  // namespace
