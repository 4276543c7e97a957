// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Every test starts with an editor of its own, and leaves none behind.
#include <gtest/gtest.h>

#include "support/headless.h"

namespace {

class fresh_editor_per_test : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { test::fresh_editor(); }
    void OnTestEnd(const ::testing::TestInfo&) override { test::drop_editor(); }
};

const bool listening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new fresh_editor_per_test);
    return true;
}();

}  // namespace
