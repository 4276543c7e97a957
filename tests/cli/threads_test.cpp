// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "cli.h"
#include "differences.h"
#include "radio/codec.h"
#include "radio/radio_data.h"

namespace {

// Two radios unlike each other in every part.
radio_data radio_a()
{
    radio_data r = start_up_radio_data(radio_model::rz351);
    r.channels[5].blank = 0;
    r.channels[5].rxfreq = r.channels[5].txfreq = 145'012'500;
    r.option.tuning_step = 2;
    return r;
}

radio_data radio_b()
{
    radio_data r = start_up_radio_data(radio_model::rz350);
    r.channels[9].blank = 0;
    r.channels[9].rxfreq = r.channels[9].txfreq = 146'520'000;
    r.dialers[2].dialer_length = 2;
    r.factory.serial_no = 4711;
    return r;
}

// A fleet's ports decode what their radios sent, encode what they write and
// compare what they read back, each on its own thread: nothing of one radio
// may show in the other's. ThreadSanitizer (scripts/test) sees any sharing.
TEST(CliThreads, TwoRadiosDecodedEncodedAndComparedAtOnce)
{
    const radio_data a = radio_a(), b = radio_b();
    const image_buffer image_a = encode_image(a), image_b = encode_image(b);
    const std::vector<std::string> a_to_b = cli::differences(image_a, image_b, a.model);
    const std::vector<std::string> b_to_a = cli::differences(image_b, image_a, b.model);
    ASSERT_FALSE(a_to_b.empty());

    struct outcome {
        int wrong_decodes = 0, wrong_encodes = 0, wrong_differences = 0;
    };
    auto work = [](const radio_data& radio, const image_buffer& image, const image_buffer& other,
                   const std::vector<std::string>& expected, outcome& o) {
        for (int i = 0; i < 200; ++i) {
            const radio_data decoded = decode_image(image, radio.model);
            if (decoded.channels != radio.channels || decoded.option != radio.option ||
                decoded.dialers != radio.dialers || decoded.factory != radio.factory)
                ++o.wrong_decodes;
            if (encode_image(decoded) != image) ++o.wrong_encodes;
            if (cli::differences(image, other, radio.model) != expected) ++o.wrong_differences;
        }
    };
    outcome first, second;
    std::thread one(work, std::cref(a), std::cref(image_a), std::cref(image_b), std::cref(a_to_b), std::ref(first));
    std::thread two(work, std::cref(b), std::cref(image_b), std::cref(image_a), std::cref(b_to_a), std::ref(second));
    one.join();
    two.join();
    for (const outcome* o : {&first, &second}) {
        EXPECT_EQ(o->wrong_decodes, 0);
        EXPECT_EQ(o->wrong_encodes, 0);
        EXPECT_EQ(o->wrong_differences, 0);
    }
}

}  // namespace
