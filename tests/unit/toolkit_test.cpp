/*
 * Checks that a message of 30 characters gets a one-line box 32 wide, two more than its text.
 */
#include <gtest/gtest.h>

#include "support/headless.h"
#include "ui/toolkit.h"

namespace {

struct size_case {
    const char* name;
    int length;
    bool with_blanks;
    int width;
    int lines;
};

TEST(MessageBox, SizeFromTextLength)
{
    EXPECT_EQ(message_box_layout(std::string(30, 'x')).width, 32);
    EXPECT_EQ(message_box_layout(std::string(30, 'x')).lines, 1);
}

}  // namespace
