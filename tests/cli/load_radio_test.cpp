// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "radio_files.h"
#include "radio/codec.h"
#include "radio/radio_data.h"
#include "support/file_fixtures.h"

namespace {

// A radio unlike the start-up data in every part a CSV does not hold.
radio_data base_radio()
{
    radio_data r = start_up_radio_data(radio_model::rz351);
    r.option.tuning_step = 2;
    r.dialers[4].dialer_length = 5;
    r.factory.serial_no = 1234;
    // The CSV does not list channel 9, so a load that kept the base's own channels would show it
    // still in use.
    r.channels[9].blank = 0;
    r.channels[9].rxfreq = r.channels[9].txfreq = 146'520'000;
    return r;
}

// Gives each test its own directory with a base file, saved from base_radio(), and a CSV that
// holds a single channel.
class LoadRadio : public ::testing::Test {
protected:
    void SetUp() override
    {
        base_path = dir / "base.351";
        const radio_data base = base_radio();
        ASSERT_TRUE(save_data_file(base_path, *format_by_name("ch-data"), {base, encode_image(base)}).ok);
        csv_path = dir / "list.csv";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test reads it. Location 3 is channels[3], and the frequency is in
        // MHz: 145.500000 becomes 145'500'000 Hz.
        std::ofstream(csv_path) << "Location,Frequency,Tone\n3,145.500000,\n";
    }

    test::temp_dir dir;
    std::string base_path, csv_path;
};

TEST_F(LoadRadio, ACsvLandsOnTheBaseWithItsOtherChannelsBlank)
{
    cli::command_context context;
    const std::optional<radio_file> file = cli::load_radio(context, csv_path, {"", base_path});
    ASSERT_TRUE(file);
    const radio_data base = base_radio();
    EXPECT_EQ(file->radio.option, base.option);
    EXPECT_EQ(file->radio.dialers, base.dialers);
    EXPECT_EQ(file->radio.factory, base.factory);
    EXPECT_EQ(file->radio.channels[3].rxfreq, 145'500'000);
    for (int row = 0; row < memory_channels; ++row)
        EXPECT_EQ(file->radio.channels[row].blank, row != 3) << "row " << row;
    // The image has to be encoded again after the CSV is laid over the base; the base's own image
    // would still hold channel 9 and lack channel 3.
    EXPECT_EQ(file->image, encode_image(file->radio));
}

TEST_F(LoadRadio, WithoutABaseTheStartUpDataOfTheModel)
{
    // Both models are tried, so that a load which ignored the option and took one fixed model
    // would fail for the other.
    for (const radio_model model : {radio_model::rz351, radio_model::rz350}) {
        cli::command_context context;
        context.options.model = model;
        context.options.model_given = true;
        const std::optional<radio_file> file = cli::load_radio(context, csv_path, {});
        ASSERT_TRUE(file);
        const radio_data start_up = start_up_radio_data(model);
        EXPECT_EQ(file->radio.model, start_up.model);
        EXPECT_EQ(file->radio.option, start_up.option);
        EXPECT_EQ(file->radio.factory, start_up.factory);
    }
}

// The base is read once for all of a run's inputs, and a run's context is
// its own: another run reads the base again.
TEST_F(LoadRadio, TheBaseIsTheRunsOwn)
{
    cli::command_context first;
    ASSERT_TRUE(cli::load_radio(first, csv_path, {"", base_path}));
    // With the file gone, the next load can succeed only from what the first context holds.
    ASSERT_EQ(std::remove(base_path.c_str()), 0);
    EXPECT_TRUE(cli::load_radio(first, csv_path, {"", base_path}));
    cli::command_context second;
    testing::internal::CaptureStderr();
    // The second context holds no base yet, so it has to open the removed file; the error must
    // name that path.
    EXPECT_FALSE(cli::load_radio(second, csv_path, {"", base_path}));
    EXPECT_NE(testing::internal::GetCapturedStderr().find(base_path), std::string::npos);
}

TEST_F(LoadRadio, RefusesACsvBaseAndASecondStandardInput)
{
    cli::command_context context;
    testing::internal::CaptureStderr();
    // The same CSV is a good input and a bad base: it has no options, dialers or factory part to
    // build on.
    EXPECT_FALSE(cli::load_radio(context, csv_path, {"", csv_path}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "rz35xc: " + csv_path +
                  ": a CSV holds channels only; the base must be a channel data file or a YAML radio\n");

    cli::command_context taken;
    // Setting the flag by hand stands for an earlier argument that used up standard input, so the
    // test never reads the real one. The refusal must come before any read.
    taken.standard_input_taken = true;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(cli::load_radio(taken, "-", {}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "rz35xc: standard input: already read for another argument\n");
}

}  // namespace
