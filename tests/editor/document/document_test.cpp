// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include "document/document.h"
#include "support/headless.h"

namespace {

// Walks one fresh editor through a chain of small edits and asks data_modified after each, so
// every check starts from the state the lines above left.
TEST(Document, DataModified)
{
    test::fresh_editor();
    snapshot_image(test::ed().doc);
    EXPECT_FALSE(data_modified(test::ed().doc)) << "right after the snapshot";
    test::ed().doc.ch_table[10].bclo ^= 1;
    EXPECT_TRUE(data_modified(test::ed().doc)) << "flag of a blank row toggled";
    test::ed().doc.ch_table[10].bclo ^= 1;
    EXPECT_FALSE(data_modified(test::ed().doc)) << "toggled back";
    // The tag stays at 3 from here on, so the checks below also run with it changed.
    test::ed().doc.ch_table[10].row_tag = 3;
    EXPECT_FALSE(data_modified(test::ed().doc)) << "row_tag only";
    test::ed().doc.ch_table[0].rxfreq += 50;
    test::ed().doc.ch_table[0].txfreq += 50;
    EXPECT_FALSE(data_modified(test::ed().doc)) << "below 100 Hz";
    // Comes last because nothing sets it back.
    test::ed().doc.option_data.spare_90_54 = 2;
    EXPECT_TRUE(data_modified(test::ed().doc)) << "spare field";
}

}  // namespace
