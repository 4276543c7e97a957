// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include "host/serial_ports.h"

namespace {

// Adapters without a device database entry are named from their by-id link.
TEST(SerialPorts, ByIdNamesGiveVendorModelAndSerialNumber)
{
    struct row {
        const char* name;
        const char* by_id;
        const char* vendor;
        const char* model;
        const char* serial;
    };
    // The first word is the vendor, the last the serial number and what lies between the model,
    // with underscores as spaces. A vendor of two words is therefore cut: Silicon_Labs_CP2102_0001
    // gives "Silicon" and "Labs CP2102". A single word is the model, and only the "usb-" prefix is
    // dropped.
    const row rows[] = {
        {"FTDI", "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "FTDI", "FT232R USB UART", "A50285BI"},
        {"no port suffix", "usb-Silicon_Labs_CP2102_0001-if00", "Silicon", "Labs CP2102", "0001"},
        {"vendor and serial only", "usb-Acme_1234-if00", "Acme", "", "1234"},
        {"one word", "usb-Cable-if00", "", "Cable", ""},
        {"other bus", "pci-Acme_X_9", "pci-Acme", "X", "9"},
    };
    for (const row& r : rows) {
        // A new entry for each row, so that no field carries over from the row before.
        host::serial_port_entry e;
        host::split_by_id_name(r.by_id, e);
        EXPECT_EQ(e.vendor, r.vendor) << r.name;
        EXPECT_EQ(e.model, r.model) << r.name;
        EXPECT_EQ(e.serial_number, r.serial) << r.name;
    }
}

}  // namespace
