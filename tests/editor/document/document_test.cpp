// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include "document/document.h"
#include "support/headless.h"

namespace {

// Checks which edits to the shared model data_modified reports after snapshot_image; the edits
// accumulate, so their order matters.
TEST(Document, DataModified)
{
    test::reset_model();
    snapshot_image();
    EXPECT_FALSE(data_modified()) << "right after the snapshot";
    ch_table[10].bclo ^= 1;
    EXPECT_TRUE(data_modified()) << "flag of a blank row toggled";
    ch_table[10].bclo ^= 1;
    EXPECT_FALSE(data_modified()) << "toggled back";
    ch_table[10].row_tag = 3;
    EXPECT_FALSE(data_modified()) << "row_tag only";
    // Both frequencies move together so that the shift stays the same; moving one alone could
    // change the encoded direction.
    ch_table[0].rxfreq += 50;
    ch_table[0].txfreq += 50;
    EXPECT_FALSE(data_modified()) << "below 100 Hz";
    option_data.spare_90_54 = 2;
    EXPECT_TRUE(data_modified()) << "spare field";
}

}  // namespace
