// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "main_screen/list_ops.h"
#include "radio/model.h"
#include "support/headless.h"
#include "document/document.h"
#include "files/value_texts.h"
#include "files/yaml_form.h"

namespace {

// A channel in use at f Hz whose receive frequency also marks it, so a test
// can tell where it went.
void use(int row, int32_t f)
{
    ch_record& r = test::ed().doc.ch_table[row];
    r.blank = 0;
    r.rxfreq = r.txfreq = f;
}

// Sets the priority reference of a row. The target is a table row, and cal_row and vfo_row are
// allowed as well as the memory channels.
void point(int row, int target)
{
    test::ed().doc.ch_table[row].prich = 1;
    test::ed().doc.ch_table[row].prich_ch = static_cast<uint8_t>(target);
}

// What the main loop does for Shift+Ins and Shift+Del.
void main_loop_insert(int row)
{
    // The tags must be set before the rows move. retarget_priority gets only the document, so the
    // old positions have to be recorded in it for the references to be matched to the new ones.
    tag_rows(test::ed().doc);
    insert_channel(test::ed().doc, row);
    retarget_priority(test::ed().doc);
}

void main_loop_delete(int row)
{
    // Same order as for the insert: tag, move, then retarget.
    tag_rows(test::ed().doc);
    delete_channel(test::ed().doc, row);
    retarget_priority(test::ed().doc);
}

// Returns the lowest row in use with this receive frequency, or -1. Blank rows are skipped because
// a deleted row keeps its old frequency and would otherwise be found.
int row_at_freq(int32_t f)
{
    for (int i = 0; i < memory_channels; ++i)
        if (!test::ed().doc.ch_table[i].blank && test::ed().doc.ch_table[i].rxfreq == f) return i;
    return -1;
}

struct priority_case {
    const char* name;
    std::function<void()> setup;
    std::function<void()> operation;
    // Counted after the operation: a referring channel on row 20 is watched on row 19 once a row
    // above it is deleted, and on row 21 after an insert above it.
    int watched_row;       // the row whose reference is checked afterwards
    int expected_prich_ch;
    int expected_prich;
};

TEST(ListOps, PriorityReferencesFollowTheirChannel)
{
    // In the first case deleting row 3 moves the target from 12 to 11 and the referring row from
    // 20 to 19. An insert at row 5 leaves the copy on 5 and moves the original to 6, so a
    // reference to 5 becomes 6. A target that is deleted or pushed off the end leaves the
    // reference on vfo_row with prich 0. CAL and VFO keep their places, so references to them stay
    // as they are.
    const priority_case cases[] = {
        {"delete above the target moves the reference up",
         [] { use(12, 145100000); use(20, 146000000); point(20, 12); },
         [] { main_loop_delete(3); }, 19, 11, 1},
        {"insert above the target moves the reference down",
         [] { use(12, 145100000); use(20, 146000000); point(20, 12); },
         [] { main_loop_insert(5); }, 21, 13, 1},
        {"insert: the copy is followed by nothing, the original is",
         [] { use(5, 145100000); use(20, 146000000); point(20, 5); },
         [] { main_loop_insert(5); }, 21, 6, 1},
        {"insert pushes the old row 39 out: priority off, VFO",
         [] { use(39, 145100000); use(20, 146000000); point(20, 39); },
         [] { main_loop_insert(5); }, 21, vfo_row, 0},
        {"delete of the target: priority off, VFO",
         [] { use(12, 145100000); use(20, 146000000); point(20, 12); },
         [] { main_loop_delete(12); }, 19, vfo_row, 0},
        {"delete of row 39 that was the target",
         [] { use(39, 145100000); use(20, 146000000); point(20, 39); },
         [] { main_loop_delete(39); }, 20, vfo_row, 0},
        {"reference below the deleted row stays",
         [] { use(2, 145100000); use(20, 146000000); point(20, 2); },
         [] { main_loop_delete(3); }, 19, 2, 1},
        {"CAL reference untouched by delete",
         [] { use(20, 146000000); point(20, cal_row); },
         [] { main_loop_delete(3); }, 19, cal_row, 1},
        {"VFO reference untouched by insert", [] { use(20, 146000000); point(20, vfo_row); },
         [] { main_loop_insert(3); }, 21, vfo_row, 1},
        {"CAL row's reference follows a deleted-above channel",
         [] { use(12, 145100000); point(cal_row, 12); },
         [] { main_loop_delete(0); }, cal_row, 11, 1},
        {"VFO row's reference to CAL untouched by sort",
         [] { use(12, 145100000); point(vfo_row, cal_row); },
         [] { sort_channels(test::ed().doc); }, vfo_row, cal_row, 1},
        {"sort carries the reference to the moved channel",
         [] { use(12, 145100000); use(20, 144000000); point(20, 12); },
         [] { sort_channels(test::ed().doc); },
         // After the sort: 130.0000 (row 0), 144.0000, 145.1000.
         1, 2, 1},
        {"blank row's reference also follows",
         [] { use(12, 145100000); point(30, 12); },
         [] { main_loop_delete(3); }, 29, 11, 1},
    };
    for (const priority_case& c : cases) {
        // The setups fill in just the rows they need and rely on the remaining rows having their
        // start-up contents, such as 130.0000 on row 0 in the sort case.
        test::fresh_editor();
        c.setup();
        c.operation();
        // Taken after the operation, since the record of the referring channel may by then be on
        // another row.
        const ch_record& r = test::ed().doc.ch_table[c.watched_row];
        EXPECT_EQ(r.prich_ch, c.expected_prich_ch) << c.name;
        EXPECT_EQ(r.prich, c.expected_prich) << c.name;
    }
}

TEST(ListOps, InsertDuplicatesAndLosesRow39)
{
    test::fresh_editor();
    // Row i gets 140 MHz plus i times 100 kHz, so a frequency tells the original row: 140500000
    // came from row 5 and 143900000 from row 39.
    for (int i = 0; i < memory_channels; ++i) use(i, 140000000 + i * 100000);
    const ch_record cal = test::ed().doc.ch_table[cal_row];
    const ch_record vfo = test::ed().doc.ch_table[vfo_row];

    // On the last row the copy takes the place of the original, which is pushed out. Both hold the
    // same data, so no frequency changes.
    main_loop_insert(39);
    for (int i = 0; i < memory_channels; ++i)
        EXPECT_EQ(test::ed().doc.ch_table[i].rxfreq, 140000000 + i * 100000) << "row 39 insert moved row " << i;

    // Rows 5 to 38 move down by one and row 5 keeps the copy. Old row 6 is then on 7 and old row
    // 38 on 39.
    main_loop_insert(5);
    EXPECT_EQ(test::ed().doc.ch_table[5].rxfreq, 140500000);
    EXPECT_EQ(test::ed().doc.ch_table[6].rxfreq, 140500000) << "row 6 is the copy of row 5";
    EXPECT_EQ(test::ed().doc.ch_table[7].rxfreq, 140600000);
    EXPECT_EQ(test::ed().doc.ch_table[39].rxfreq, 143800000) << "the old row 38 is now last; 39 is lost";
    EXPECT_EQ(row_at_freq(143900000), -1);
    EXPECT_EQ(test::ed().doc.ch_table[cal_row], cal);
    EXPECT_EQ(test::ed().doc.ch_table[vfo_row], vfo);
}

TEST(ListOps, DeleteBlanksTheLastRow)
{
    test::fresh_editor();
    for (int i = 0; i < memory_channels; ++i) use(i, 140000000 + i * 100000);

    // Nothing lies below row 39 to move up, so the delete just marks it blank.
    main_loop_delete(39);
    EXPECT_EQ(test::ed().doc.ch_table[39].blank, 1);
    EXPECT_EQ(test::ed().doc.ch_table[39].rxfreq, 143900000) << "the blank row keeps its data";
    EXPECT_EQ(test::ed().doc.ch_table[38].blank, 0);

    // Starts over, because the first delete left row 39 blank and the next checks need all rows in
    // use.
    test::fresh_editor();
    for (int i = 0; i < memory_channels; ++i) use(i, 140000000 + i * 100000);
    // Rows 11 to 39 move up by one: 141100000 from row 11 is now on row 10, and 143900000 from row
    // 39 on row 38.
    main_loop_delete(10);
    EXPECT_EQ(test::ed().doc.ch_table[10].rxfreq, 141100000);
    EXPECT_EQ(test::ed().doc.ch_table[38].rxfreq, 143900000);
    EXPECT_EQ(test::ed().doc.ch_table[39].rxfreq, 143900000) << "rows 38 and 39 hold the same data";
    EXPECT_EQ(test::ed().doc.ch_table[38].blank, 0);
    EXPECT_EQ(test::ed().doc.ch_table[39].blank, 1);
    // 255 is outside the row numbers, so the blank leftover on row 39 cannot be confused with the
    // channel that moved to row 38.
    EXPECT_EQ(test::ed().doc.ch_table[39].row_tag, 255);
}

TEST(ListOps, SortOrdersInUseByFrequencyThenBlank)
{
    test::fresh_editor();
    test::ed().doc.ch_table[0].blank = 1;
    test::ed().doc.ch_table[0].rxfreq = 120000000;  // a blank row with the lowest frequency
    use(7, 145000000);
    // The squelch codes record the original rows, the only way to tell the two 145 MHz channels
    // apart after the sort.
    test::ed().doc.ch_table[7].sqlcode = 7;
    use(2, 145000000);
    test::ed().doc.ch_table[2].sqlcode = 2;
    use(30, 144000000);
    use(39, 150000000);
    // Lower than every memory channel, so CAL would come first if the sort took it in.
    test::ed().doc.ch_table[cal_row].rxfreq = 100000000;
    const ch_record cal = test::ed().doc.ch_table[cal_row];

    // Called without tag_rows or retarget_priority, unlike insert and delete: the sort carries the
    // references along by itself, as the priority cases above show.
    sort_channels(test::ed().doc);
    const int32_t order[] = {144000000, 145000000, 145000000, 150000000};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(test::ed().doc.ch_table[i].blank, 0) << "row " << i;
        EXPECT_EQ(test::ed().doc.ch_table[i].rxfreq, order[i]) << "row " << i;
    }
    EXPECT_EQ(test::ed().doc.ch_table[1].sqlcode, 2) << "equal frequencies keep their previous order";
    EXPECT_EQ(test::ed().doc.ch_table[2].sqlcode, 7);
    for (int i = 4; i < memory_channels; ++i) EXPECT_EQ(test::ed().doc.ch_table[i].blank, 1) << "row " << i;
    EXPECT_EQ(test::ed().doc.ch_table[4].rxfreq, 120000000) << "blank rows among themselves by frequency";
    EXPECT_EQ(test::ed().doc.ch_table[cal_row], cal) << "CAL does not move";
}

// A YAML radio's comment before a row follows that row through the list
// operations into the next save, and goes with the row when it is deleted.
TEST(ListOps, RowCommentsFollowTheirRows)
{
    test::fresh_editor();
    use(0, 146000000);
    use(1, 145000000);
    use(2, 147000000);
    radio_data& radio = test::ed().doc.radio;
    // Tagged before the comments are attached, so that the row numbers used as keys in before_row
    // agree with the tags.
    tag_rows(test::ed().doc);
    radio.comments.before_row[0] = {"# the 146 MHz row"};
    radio.comments.before_row[2] = {"# the 147 MHz row"};
    // Finds the comment written directly before the row with this frequency in the saved YAML, or
    // "none". It goes through the saved text, so it checks what a save would contain and not just
    // the comment table.
    auto comment_before = [](int32_t f) {
        const std::string yaml = to_yaml(test::ed().doc.radio);
        const size_t row = yaml.find("\n  - row: \"" + row_name(row_at_freq(f)) + "\"");
        const size_t comment = yaml.rfind("\n  # ", row);
        if (row == std::string::npos || comment == std::string::npos) return std::string("none");
        // Starting at row - 1 keeps the search from finding the row's own line again. If another
        // row starts between the comment and this row, the comment belongs to that earlier row.
        const size_t previous = yaml.rfind("\n  - row:", row - 1);
        if (previous != std::string::npos && previous > comment) return std::string("none");
        // Skips the newline and the two blanks of indentation, and stops before the newline that
        // begins the row.
        return yaml.substr(comment + 3, row - comment - 3);
    };
    sort_channels(test::ed().doc);
    // The sorted order is 145, 146, 147 MHz, so the commented 146 MHz channel has moved from row 0
    // to row 1.
    EXPECT_EQ(row_at_freq(146000000), 1);
    EXPECT_EQ(comment_before(146000000), "# the 146 MHz row");
    EXPECT_EQ(comment_before(145000000), "none");
    main_loop_insert(0);  // a copy of the 145 MHz row above it, with no comment of its own
    EXPECT_EQ(comment_before(146000000), "# the 146 MHz row");
    EXPECT_EQ(comment_before(147000000), "# the 147 MHz row");
    main_loop_delete(row_at_freq(146000000));
    // Searches the whole text, since a comment wrongly kept could have ended up before any other
    // row.
    EXPECT_EQ(to_yaml(test::ed().doc.radio).find("146 MHz"), std::string::npos);
    EXPECT_EQ(comment_before(147000000), "# the 147 MHz row");
}

TEST(ListOps, CompareChannels)
{
    test::fresh_editor();
    // The tags decide between equal frequencies, so they must be set before comparing; use() does
    // not change them.
    tag_rows(test::ed().doc);
    use(3, 145000000);
    use(4, 145000000);
    use(5, 144000000);
    EXPECT_EQ(compare_channels(test::ed().doc, 3, 4), -1) << "equal frequency: the lower tag first";
    EXPECT_EQ(compare_channels(test::ed().doc, 4, 3), 1);
    EXPECT_EQ(compare_channels(test::ed().doc, 3, 3), 0);
    EXPECT_EQ(compare_channels(test::ed().doc, 5, 3), -1);
    EXPECT_EQ(compare_channels(test::ed().doc, 6, 3), 1) << "blank after in use";
}

TEST(ListOps, ClampForcesChannelsIntoTheRange)
{
    struct clamp_case {
        const char* name;
        int32_t rx, tx;
        int32_t expected_rx, expected_tx;
    };
    // A receive frequency out of range resets both to the minimum, even with a valid transmit
    // frequency: 143 and 145 MHz become 144 and 144. A transmit frequency out of range alone takes
    // the receive frequency: 145 and 140 become 145 and 145. Both bounds belong to the range.
    const clamp_case cases[] = {
        {"above the range: both to the minimum", 150000000, 150000000, 144000000, 144000000},
        {"tx above: tx follows rx", 145000000, 150000000, 145000000, 145000000},
        {"below the range", 143000000, 145000000, 144000000, 144000000},
        {"tx below", 145000000, 140000000, 145000000, 145000000},
        {"bounds are allowed", 144000000, 146000000, 144000000, 146000000},
        {"inside untouched", 145000000, 145500000, 145000000, 145500000},
    };
    for (const clamp_case& c : cases) {
        test::fresh_editor();
        test::ed().doc.factory_data.freq_range3_min = 144000000;
        test::ed().doc.factory_data.freq_range3_max = 146000000;
        // Puts every row inside the range, so the returned flag depends on row 9 alone. The
        // start-up 130 MHz on row 0 would otherwise be clamped in each case.
        for (ch_record& r : test::ed().doc.ch_table) r.rxfreq = r.txfreq = 145000000;
        test::ed().doc.ch_table[9].rxfreq = c.rx;
        test::ed().doc.ch_table[9].txfreq = c.tx;
        test::ed().doc.ch_table[9].blank = 1;  // blank rows are clamped too
        const bool changed = clamp_channel_freqs(test::ed().doc);
        EXPECT_EQ(test::ed().doc.ch_table[9].rxfreq, c.expected_rx) << c.name;
        EXPECT_EQ(test::ed().doc.ch_table[9].txfreq, c.expected_tx) << c.name;
        EXPECT_EQ(changed, c.rx != c.expected_rx || c.tx != c.expected_tx) << c.name;
    }
}

}  // namespace
