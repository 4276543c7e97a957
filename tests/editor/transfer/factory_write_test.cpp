// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// F2 in the factory editor writes all data, the factory block included,
// into the simulated radio, and the editor goes on afterwards.
#include <stdlib.h>

#include <gtest/gtest.h>

#include "terminal/keys.h"
#include "host/serial.h"
#include "support/radio_sim_process.h"
#include "radio/codec.h"
#include "radio/model.h"
#include "forms/editors.h"
#include "support/headless.h"
#include "document/document.h"
#include "transfer/com_ports.h"

namespace {

constexpr uint16_t space = code_of(key::space), enter = code_of(key::enter), f2 = code_of(key::f2), down = code_of(key::down);

TEST(FactoryWrite, F2SendsTheFactoryDataToo)
{
    setenv("RZ35X_SERIAL_TIMEOUT_MS", "1500", 1);
    image_buffer memory{};
    memory.fill(0x99);
    test::radio_sim_process sim({}, memory);
    test::headless_screen hs;
    test::ed().ses.com_device = {sim.path(), "/nonexistent/com2"};
    test::ed().doc.factory_data.serial_no = 654321;
    // Model No. typed in, then F2, the two space bars and [ OK ].
    hs.keys().key(enter).text("4711").key(enter).key(f2).key(space).key(space).key(enter).key(down);
    EXPECT_FALSE(hs.run([] { edit_factory(test::ed()); }));
    EXPECT_EQ(test::ed().doc.factory_data.model_no, 4711);
    EXPECT_EQ(test::attr_of(42, 6, 30), 0x07) << "the form goes on after the write";
    EXPECT_NE(test::line(25).find("F2/Write All Data"), std::string::npos);

    image_buffer expected = encode_image(test::ed().doc.radio);
    const image_buffer after = sim.stop_and_read_memory();
    test::ed().ses.port->close();
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + 80, expected.begin()))
        << "the radio holds the editor's factory block";
    EXPECT_EQ(test::ed().doc.radio_image, expected) << "the hex dump shows what was written";
}

}  // namespace
