// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Undo and redo on the main screen and in the settings editors.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "file_dialogs/ch_data_file.h"
#include "files/ch_data_format.h"
#include "terminal/console.h"
#include "radio/codec.h"
#include "document/history.h"
#include "support/editor_driver.h"
#include "forms/editors.h"
#include "support/file_fixtures.h"
#include "support/key_codes.h"
#include "document/document.h"

namespace {

using namespace test::key_codes;

// Key codes; Shift rides above 0xFFFF. Characters below 0x80 are typed.
constexpr uint32_t shifted = 0x10000;
// The shift bit lies above the 16 bits of a key code. Ctrl+Shift+Z is therefore the code of Ctrl+Z
// with one more bit, and press can take the two apart again.
constexpr uint32_t ctrl_z = code_of(key::ctrl_z), ctrl_y = code_of(key::ctrl_y), ctrl_shift_z = shifted | code_of(key::ctrl_z);
constexpr uint32_t shift_home = shifted | code_of(key::home), shift_ins = shifted | code_of(key::ins), shift_del = shifted | code_of(key::del);
constexpr uint32_t shift_right = shifted | code_of(key::right);

// Queues the keys without running anything; they are used up by the next hs.run. Several calls in
// a row add to the same queue.
void press(test::headless_screen& hs, const std::vector<uint32_t>& keys)
{
    for (const uint32_t k : keys) {
        // Carriage return, backspace and escape are below 0x80 too, so "\r", "\b" and "\x1b"
        // inside typed text go this way. Larger codes lose the shift bit in the cast and hand it
        // over as the second argument.
        if (k < 0x80)
            hs.keys().text(std::string(1, static_cast<char>(k)));
        else
            hs.keys().key(static_cast<uint16_t>(k), (k & shifted) != 0);
    }
}

// Makes one key of each character. The text has to be ASCII, since a byte of 0x80 or more would
// not be taken as text by press.
std::vector<uint32_t> typed(const std::string& text) { return {text.begin(), text.end()}; }

// Takes the left list by value and appends to that copy, so key sequences can be chained with +
// and the constants they are built from stay as they are.
std::vector<uint32_t> operator+(std::vector<uint32_t> a, const std::vector<uint32_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Compares as the history does: what first_difference ignores, such as row_tag, does not make two
// models differ here either.
bool same_model(const radio_data& a, const radio_data& b)
{
    return first_difference(a, b).part == model_part::none;
}

// Rows 0, 1, 2 in use at 147, 146 and 145 MHz; row 0 has row 2 as its
// priority channel.
void three_channels()
{
    const int32_t freqs[] = {147000000, 146000000, 145000000};
    // Written straight into the table with no history_step open, so this setup adds no undo step
    // and the counts in the tests cover the keys alone.
    for (int row = 0; row < 3; ++row) {
        test::ed().doc.ch_table[row].blank = 0;
        test::ed().doc.ch_table[row].rxfreq = test::ed().doc.ch_table[row].txfreq = freqs[row];
    }
    // Gives row 0 a reference to row 2, so that steps which blank, move or remove rows have a
    // reference to deal with and undo has to restore it.
    test::ed().doc.ch_table[0].prich = 1;
    test::ed().doc.ch_table[0].prich_ch = 2;
}

// The status line, the headings and the channel window as text.
std::vector<std::string> main_lines()
{
    std::vector<std::string> lines;
    for (int y = 3; y <= 23; ++y) lines.push_back(test::line(y));
    return lines;
}

// Holds copies of what a run left, so that several runs can be compared after their screens are
// gone.
struct run_result {
    radio_data model;
    std::vector<std::string> lines;
    main_loop_state s;
};

// The main loop from the cursor on row, col over three_channels, with keys.
run_result run_main(int row, int col, const std::vector<uint32_t>& keys)
{
    test::headless_screen hs;
    three_channels();
    press(hs, keys);
    main_loop_state s = test::cursor_on(row, col);
    // The main loop does not end by itself here: run comes back once the queued keys are used up
    // and the loop waits for another. The state is captured by reference, so it shows where the
    // cursor stood at that moment.
    hs.run([&] { test::main_loop(s); });
    return {test::ed().doc.radio, main_lines(), s};
}

TEST(Undo, EachKindOfStepOnTheMainScreen)
{
    struct step_case {
        const char* name;
        int row, col;
        std::vector<uint32_t> keys;
        int changed_row;  // where the cursor goes on undo and redo
    };
    // The expected row is the one the step is about, not simply the lowest one that differs.
    // Blanking row 2 also touches row 0, which has it as its priority channel, yet the cursor
    // belongs on row 2. A duplicate made on row 1 first shows in row 2, and a sort started on row
    // 1 already changes row 0.
    const step_case cases[] = {
        {"a frequency accepted", 1, rxfreq_col, typed("1455000\r"), 1},
        {"a transmit frequency accepted", 2, txfreq_col, typed("1400000\r"), 2},
        {"a value stepped", 0, bclo_col, typed(" "), 0},
        {"Tx off by Space", 1, txfreq_col, typed(" "), 1},
        {"a Space that brings a channel into use", 5, dspch_col, typed(" "), 5},
        {"a Space that blanks a channel and its references", 2, dspch_col, typed(" "), 2},
        {"a tone chosen", 0, decoder_col, typed("1000\r"), 0},
        {"a squelch code", 1, sqltype_col, typed("123\r"), 1},
        {"a priority channel chosen", 1, prich_col, typed("\r\r"), 1},
        {"a duplicate", 1, 0, {shift_ins}, 2},
        {"a delete", 1, 0, {shift_del}, 1},
        {"a sort", 1, 0, {shift_home}, 0},
    };
    for (const step_case& c : cases) {
        SCOPED_TRACE(c.name);
        // A run without keys gives the model and screen that the undo has to restore. Each later
        // run repeats the case from the start instead of carrying on from the one before.
        const run_result before = run_main(c.row, c.col, {});
        const run_result after = run_main(c.row, c.col, c.keys);
        // Without this guard a key that does nothing would pass the undo checks below, because
        // before and after would be equal anyway.
        ASSERT_FALSE(same_model(before.model, after.model)) << "the keys changed nothing";
        // Reads the editor the last run left behind, so it has to come before the next run_main.
        EXPECT_EQ(test::ed().history.undo_steps(), 1u) << "one key, one step";

        const run_result undone = run_main(c.row, c.col, c.keys + std::vector<uint32_t>{ctrl_z});
        EXPECT_TRUE(same_model(undone.model, before.model));
        EXPECT_EQ(undone.lines, before.lines) << "the screen shows the undo at once";
        // cursor_row counts from the top of the window; adding scroll_top gives the row in the
        // channel table.
        EXPECT_EQ(undone.s.scroll_top + undone.s.cursor_row, c.changed_row);
        EXPECT_EQ(undone.s.cursor_col, c.col);

        // Both redo keys have to give the same result, each in a run of its own.
        for (const uint32_t redo : {ctrl_y, ctrl_shift_z}) {
            const run_result redone = run_main(c.row, c.col, c.keys + std::vector<uint32_t>{ctrl_z, redo});
            EXPECT_TRUE(same_model(redone.model, after.model)) << "redo key " << std::hex << redo;
            EXPECT_EQ(redone.lines, after.lines);
            EXPECT_EQ(redone.s.scroll_top + redone.s.cursor_row, c.changed_row);
        }
    }
}

TEST(Undo, StepsGoBackInTurnAndAbortedEntriesAreNone)
{
    // BCLO on, a frequency, channel 00 blanked: three steps, with entries
    // left by Esc and by Backspace between them.
    const std::vector<uint32_t> keys = typed(" ") + std::vector<uint32_t>{left, left, left} + typed("14\x1b") +
                                       typed("1455000\r") + typed("9\b\b") + typed(" ");
    // The key list starts on the BCLO column. Three times Left leads to the receive frequency,
    // where "14" with Esc and "9" with two Backspaces are given up, "1455000" is accepted as 145.5
    // MHz, and the last Space blanks the channel.
    const run_result before = run_main(0, bclo_col, {});
    const run_result after = run_main(0, bclo_col, keys);
    EXPECT_EQ(test::ed().history.undo_steps(), 3u);
    EXPECT_EQ(after.model.channels[0].blank, 1);

    struct undo_case {
        int undos, redos;
        uint8_t blank, bclo;
        int32_t rxfreq;
    };
    // Undo takes the three steps back in reverse: first the blanking, then 145.5 to 147 MHz, then
    // BCLO. Redo counts forward from where the undos stopped, so three undos with two redos end in
    // the same state as one undo.
    const undo_case cases[] = {
        {1, 0, 0, 1, 145500000},
        {2, 0, 0, 1, 147000000},
        {3, 0, 0, 0, 147000000},
        {5, 0, 0, 0, 147000000},  // nothing past the first step
        {3, 2, 0, 1, 145500000},
        {2, 5, 1, 1, 145500000},  // nothing past the last one
    };
    for (const undo_case& c : cases) {
        // Round brackets matter: they give that many copies of the key, while braces would give a
        // list of two numbers.
        std::vector<uint32_t> moves(c.undos, ctrl_z);
        moves.insert(moves.end(), c.redos, ctrl_y);
        const run_result r = run_main(0, bclo_col, keys + moves);
        const std::string name = std::to_string(c.undos) + " undos, " + std::to_string(c.redos) + " redos";
        EXPECT_EQ(r.model.channels[0].blank, c.blank) << name;
        EXPECT_EQ(r.model.channels[0].bclo, c.bclo) << name;
        EXPECT_EQ(r.model.channels[0].rxfreq, c.rxfreq) << name;
    }
    // Three undos must restore the whole model, not just the three fields looked at in the table.
    EXPECT_TRUE(same_model(run_main(0, bclo_col, keys + std::vector<uint32_t>(3, ctrl_z)).model, before.model));
}

TEST(Undo, TheRowThatChangedIsScrolledIntoView)
{
    struct scroll_case {
        const char* name;
        int row;
        std::vector<uint32_t> away;
        int scroll_top;
    };
    const scroll_case cases[] = {
        {"below the window", 30, {pgup, pgup, pgup}, 14},
        {"above the window", 3, {pgdn, pgdn, pgdn}, 3},
    };
    for (const scroll_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The change is made first, the paging then moves the row out of the window, and the undo
        // has to bring it back.
        const run_result r = run_main(c.row, bclo_col, typed(" ") + c.away + std::vector<uint32_t>{ctrl_z});
        EXPECT_EQ(r.s.scroll_top, c.scroll_top);
        EXPECT_EQ(r.s.scroll_top + r.s.cursor_row, c.row);
        // Turns the table row into a screen line under the scroll position the undo left, so the
        // checks below look at the right line.
        const int y = test::line_of(r.s, c.row);
        EXPECT_EQ(test::text_at(2, y, 2), con::format_text("%02d", c.row));
        EXPECT_EQ(test::text_at(30, y, 3), "---") << "blank again";
        EXPECT_EQ(test::attr_of(30, y, 3), 0x70) << "the cursor is on it";
    }
}

TEST(Undo, UndoToTheSavedStateIsUnmodified)
{
    test::headless_screen hs;
    three_channels();
    snapshot_image(test::ed().doc);  // as a save leaves it
    // One screen and one state serve all the runs below, so history and cursor carry over from one
    // run to the next.
    main_loop_state s = test::cursor_on(0, bclo_col);
    press(hs, typed(" "));
    hs.run([&] { test::main_loop(s); });
    EXPECT_TRUE(data_modified(test::ed().doc));
    press(hs, {ctrl_z});
    hs.run([&] { test::main_loop(s); });
    EXPECT_FALSE(data_modified(test::ed().doc));
    press(hs, {ctrl_y});
    hs.run([&] { test::main_loop(s); });
    EXPECT_TRUE(data_modified(test::ed().doc));
    // The undo comes first so that F2 and Q meet a model equal to the snapshot. With the redone
    // change still in place the question would be asked of unsaved data.
    press(hs, {ctrl_z, f2, 'q'});
    hs.run([&] { test::main_loop(s); });
    EXPECT_TRUE(test::screen_contains("Ending the frequency programming. OK?"));
}

TEST(Undo, ALoadStartsANewHistory)
{
    test::temp_dir dir;
    test::headless_screen hs;
    // Encoded before three_channels changes the model. The file therefore has channel 00 on 130
    // MHz while the editor has it on 147 MHz, and this frequency tells later whether the load took
    // place.
    image_buffer loaded = encode_image(test::ed().doc.radio);
    test::write_bytes(dir / "start.351", ch_data_file_bytes(loaded));
    three_channels();
    main_loop_state s = test::cursor_on(0, bclo_col);
    press(hs, typed(" "));
    hs.run([&] { test::main_loop(s); });
    ASSERT_EQ(test::ed().history.undo_steps(), 1u);

    struct load_case {
        const char* name;
        const char* answer;  // to the question about unsaved changes
        bool loaded;
    };
    // The order counts. The declined load comes first, and its undo and redo leave the BCLO change
    // in place, so the second case again starts with unsaved data and one step in the history.
    const load_case cases[] = {
        {"a load declined keeps the history", "N", false},
        {"a load made starts a new one", "Y", true},
    };
    for (const load_case& c : cases) {
        SCOPED_TRACE(c.name);
        // F2, Load CH Data, the path typed on the path line.
        press(hs, std::vector<uint32_t>{f2, 'l'} + typed(dir / "start.351") + typed("\r") + typed(c.answer));
        hs.run([&] { test::main_loop(s); });
        EXPECT_EQ(test::ed().doc.ch_table[0].rxfreq, c.loaded ? 130000000 : 147000000);
        // Taken after the load and before the undo: the state that both the undo of a loaded model
        // and the final redo have to end in.
        const radio_data before_undo = test::ed().doc.radio;
        press(hs, {ctrl_z});
        hs.run([&] { test::main_loop(s); });
        if (c.loaded) {
            EXPECT_TRUE(same_model(test::ed().doc.radio, before_undo)) << "nothing from before the load comes back";
        } else {
            EXPECT_EQ(test::ed().doc.ch_table[0].bclo, 0) << "the step before the declined load is undone";
        }
        press(hs, {ctrl_y});
        hs.run([&] { test::main_loop(s); });
        // After a declined load the redo puts BCLO back; after a load made there is nothing to
        // redo. Both ways the model is the one from before the undo.
        EXPECT_TRUE(same_model(test::ed().doc.radio, before_undo));
    }
}

// The option editor opened from the main screen, the keys inside, then Esc.
TEST(Undo, OptionEditorStepsAndTheirRows)
{
    test::headless_screen hs;
    // Both are indexes into option_rows. The Lower PTT slot is where the editor opens, and two
    // Down keys lead from there to slot 4.
    const int ptt = option_start_slot(test::ed().doc), power_off = 4;
    // Lower PTT key, then Auto power off, then down to MONI key.
    press(hs, typed(" ") + std::vector<uint32_t>{down, down} + typed(" ") + std::vector<uint32_t>{down, ctrl_z});
    hs.run([] { edit_option(test::ed()); });
    EXPECT_EQ(test::ed().doc.option_data.auto_power_off, 0);
    EXPECT_EQ(test::ed().doc.option_data.lower_ptt_key, 1);
    EXPECT_EQ(test::text_at(31, 10, 3), "Off");
    // In this editor the row under the cursor has 0x07 and the other rows 0x70, the reverse of the
    // main screen, where the cursor shows as 0x70.
    EXPECT_EQ(test::attr_of(10, option_rows[power_off].line, 30), 0x07) << "the cursor on the row undone";
    EXPECT_EQ(test::attr_of(10, 11, 30), 0x70);

    // Starts over with the same two changes, then takes both back and redoes the first. Three Down
    // keys move the cursor off the row, so the final undo has to find the Lower PTT row again by
    // itself.
    test::headless_screen again;
    press(again, typed(" ") + std::vector<uint32_t>{down, down} + typed(" ") +
                     std::vector<uint32_t>{down, ctrl_z, ctrl_z, ctrl_y, down, down, down});
    press(again, {ctrl_z});
    again.run([] { edit_option(test::ed()); });
    EXPECT_EQ(test::ed().doc.option_data.lower_ptt_key, 0) << "the redone step undone once more";
    EXPECT_EQ(test::ed().doc.option_data.auto_power_off, 0);
    EXPECT_EQ(test::text_at(31, 8, 7), "Low PTT");
    EXPECT_EQ(test::attr_of(10, option_rows[ptt].line, 30), 0x07);
}

TEST(Undo, EditorsLeaveTheStepsOfOtherScreensToTheMainScreen)
{
    test::headless_screen hs;
    three_channels();
    {
        // Stands in for a key on the main screen: one channel change, recorded as a step when the
        // block ends.
        const history_step step(test::ed().history);
        test::ed().doc.ch_table[1].bclo = 1;  // a change made on the main screen before
    }
    press(hs, {ctrl_z, ctrl_shift_z});
    hs.run([] { edit_option(test::ed()); });
    press(hs, {ctrl_z});
    hs.run([] { edit_dialer(test::ed()); });
    // Switched on just for the factory editor and off again before the main loop runs below.
    test::ed().ses.factory_mode = 1;
    press(hs, {ctrl_z});
    hs.run([] { edit_factory(test::ed()); });
    test::ed().ses.factory_mode = 0;
    EXPECT_EQ(test::ed().doc.ch_table[1].bclo, 1) << "unseen in the editors, so not undone there";
    // The count still being one shows that the editors neither took the step back nor added any of
    // their own.
    EXPECT_EQ(test::ed().history.undo_steps(), 1u);

    // The option step undone on the main screen shows in its status line.
    const std::vector<uint32_t> to_tuning_step = {down, down, down, down, down, down, right};
    // F3 and R open the option editor from the main screen, seven cursor keys lead to the tuning
    // step, Space moves it from 5 to 10 kHz, and Esc returns to the main loop.
    press(hs, std::vector<uint32_t>{f3, 'r'} + to_tuning_step + typed(" ") + std::vector<uint32_t>{esc});
    main_loop_state s;
    hs.run([&] { test::main_loop(s); });
    EXPECT_NE(test::line(3).find("Step:10KHz"), std::string::npos) << test::line(3);
    // The main screen undoes steps of any part, the newest first: this one takes back the option,
    // the next one the channel change made at the start.
    press(hs, {ctrl_z});
    hs.run([&] { test::main_loop(s); });
    EXPECT_NE(test::line(3).find("Step:5KHz"), std::string::npos) << test::line(3);
    press(hs, {ctrl_z});
    hs.run([&] { test::main_loop(s); });
    EXPECT_EQ(test::ed().doc.ch_table[1].bclo, 0);
}

TEST(Undo, DialerEditor)
{
    test::headless_screen hs;
    // Stores "123" in M1 and "45" in M2 and gives up an entry in M3 with Esc. The abandoned entry
    // is no step, so the undo takes back M2.
    press(hs, typed("123\r") + std::vector<uint32_t>{down} + typed("45\r") + std::vector<uint32_t>{down} +
                  typed("6\x1b") + std::vector<uint32_t>{ctrl_z});
    hs.run([] { edit_dialer(test::ed()); });
    EXPECT_EQ(test::ed().doc.dialer_memory[1].dialer_length, 0);
    EXPECT_EQ(test::ed().doc.dialer_memory[0].dialer_length, 3);
    EXPECT_EQ(test::text_at(43, 12, 22), " M2:                  ");
    EXPECT_EQ(test::attr_of(43, 12, 22), 0x07) << "the cursor on M2";
    EXPECT_EQ(test::attr_of(43, 13, 22), 0x70);
    // The undo takes back M1, now the newest step left, and the redo restores that one and not M2.
    // The cursor has to end on M1 in an editor just opened.
    press(hs, {ctrl_z, ctrl_y});
    hs.run([] { edit_dialer(test::ed()); });
    EXPECT_EQ(test::ed().doc.dialer_memory[0].dialer_length, 3);
    EXPECT_EQ(test::text_at(43, 11, 22), " M1: 123              ");
    EXPECT_EQ(test::attr_of(43, 11, 22), 0x07);
}

TEST(Undo, FactoryEditorFindsThePane)
{
    test::headless_screen hs;
    test::ed().ses.factory_mode = 1;
    // Fills model_no, goes to the other pane with Shift+Right and fills ref_freq there. One more
    // cursor key follows before the undo.
    press(hs, typed("123\r") + std::vector<uint32_t>{shift_right} + typed("200\r") + std::vector<uint32_t>{left});
    press(hs, {ctrl_z});
    hs.run([] { edit_factory(test::ed()); });
    EXPECT_EQ(test::ed().doc.factory_data.ref_freq, 0);
    EXPECT_EQ(test::ed().doc.factory_data.model_no, 123);
    EXPECT_EQ(test::attr_of(10, 5, 29), 0x07) << "the cursor back in the alignment pane";
    EXPECT_EQ(test::attr_of(42, 5, 30), 0x70);
    // The editor has been closed and opened in between; the older step is still in the history and
    // can be undone from here.
    press(hs, {ctrl_z});
    hs.run([] { edit_factory(test::ed()); });
    EXPECT_EQ(test::ed().doc.factory_data.model_no, 0);
}

TEST(Undo, TheClampAfterTheFactoryEditorIsAStepOfItsOwn)
{
    test::headless_screen hs;
    test::ed().ses.factory_mode = 1;
    three_channels();
    // Inside the range while its upper end is 174 MHz, and outside once the keys below set that to
    // 146 MHz.
    test::ed().doc.ch_table[0].rxfreq = test::ed().doc.ch_table[0].txfreq = 150000000;
    // "Freq. range3 max:" to 146.0000 MHz; leaving clamps channel 00.
    std::vector<uint32_t> keys = {f8};
    // Follows factory_move from slot to slot and queues one Down for each, so the number of keys
    // comes from the table of rows. The loop ends just when Down leads from slot 0 to slot 13.
    for (int slot = 0; slot != 13; slot = factory_move(factory_rows, slot, key::down)) keys.push_back(down);
    press(hs, keys + typed("1460000\r") + std::vector<uint32_t>{esc});
    main_loop_state s;
    hs.run([&] { test::main_loop(s); });
    // A channel outside the new range is put on 130 MHz, not on the nearest limit of 146 MHz.
    EXPECT_EQ(test::ed().doc.ch_table[0].rxfreq, 130000000);
    // Leaving the editor made two steps, the field and then the clamp. The first undo takes back
    // the clamp alone, which leaves 150 MHz standing above a limit of 146 MHz and must not set off
    // another clamp.
    press(hs, {ctrl_z});
    hs.run([&] { test::main_loop(s); });
    EXPECT_EQ(test::ed().doc.ch_table[0].rxfreq, 150000000) << "the clamp undone";
    EXPECT_EQ(test::ed().doc.factory_data.freq_range3_max, 146000000);
    EXPECT_EQ(test::text_at(6, 7, 8), "150.0000");
    // Takes back the field itself; the range in the status line has to follow.
    press(hs, {ctrl_z});
    hs.run([&] { test::main_loop(s); });
    EXPECT_EQ(test::ed().doc.factory_data.freq_range3_max, 174000000);
    EXPECT_NE(test::line(3).find("-174.0000"), std::string::npos) << test::line(3);
}

}  // namespace
