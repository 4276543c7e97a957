// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "radio/codec.h"
#include "radio/image_layout.h"
#include "support/model_ranges.h"

namespace {

using namespace image_layout;

// Pins the byte layout of the radio image by encoding models with encode_image and decoding
// patched images with decode_image. The table tests take the start-up model or its image, change a
// few fields or bytes, and compare a slice of the image or one decoded field with a literal.
// Because each direction is held against literals of its own, a mistake made the same way in
// encoder and decoder still shows. The round trip and random tests then cover combinations that
// the tables do not list. Offsets inside a channel are relative to block, the others count from
// the start of the image.
int block(int row) { return channel_block_offset(row); }

// Formats bytes as two-digit upper-case hex with single spaces between them, the same form as the
// expected columns, so a failure prints both sides alike. The range from offset to offset + length
// must lie inside the image.
std::string hex(const image_buffer& image, int offset, int length)
{
    std::string out;
    // Room for the longest piece: a space, two hex digits and the terminating zero. The first byte
    // gets no leading space.
    char part[4];
    for (int i = 0; i < length; ++i) {
        std::snprintf(part, sizeof part, i ? " %02X" : "%02X", image[offset + i]);
        out += part;
    }
    return out;
}

radio_data startup_radio() { return start_up_radio_data(radio_model::rz351); }

image_buffer startup_image() { return encode_image(startup_radio()); }

// Encodes the untouched start-up model once and checks slices of that one image, so a changed
// start-up default fails here as well as a changed encoding.
TEST(Codec, StartupModelBytes)
{
    const image_buffer image = startup_image();
    struct row {
        const char* name;
        int offset;
        int length;
        const char* bytes;
    };
    // Plain numbers are packed decimal, two digits to a byte, and frequencies count units of 100
    // Hz: 21.7 MHz is 217000 units, so 00 21 70 00. Bit 7 of channel byte 2 is set for a row in
    // use, hence 80 for row 0 and 00 for row 1. Rows 40 and 41 carry 0C and 0A in place of a
    // decimal number. Option bytes pack several fields: 54 at 81 is penalty 5 in bits 7..4 and
    // delay 1 in bits 3..2.
    std::vector<row> rows = {
        {"block 0 in use", block(0) + 2, 1, "80"},
        {"block 1 blank", block(1) + 2, 1, "00"},
        {"block 39 blank", block(39) + 2, 1, "00"},
        {"block 7 number", block(7), 2, "00 07"},
        {"block 39 number", block(39), 2, "00 39"},
        {"CAL head", block(40), 3, "0C 00 80"},
        {"VFO head", block(41), 3, "0A 00 80"},
        {"tuning step 5 kHz", 87, 2, "00 50"},
        {"vco shift 140", 18, 2, "01 40"},
        {"heterodyne lower", 75, 1, "40"},
        {"if 21.7 MHz", 76, 4, "00 21 70 00"},
        {"range 3 min", 59, 4, "01 30 00 00"},
        {"options 81 (penalty 5, delay 1)", 81, 1, "54"},
        {"options 82 (spare 3, batt low)", 82, 1, "C2"},
        {"options 90 (spare 1)", 90, 1, "40"},
        {"options 91 (both ranges expanded)", 91, 1, "C0"},
        {"dialer 1 number", dialer_block_offset(0), 2, "01 00"},
        {"dialer 9 number", dialer_block_offset(8), 2, "09 00"},
    };
    // Blank rows, CAL and VFO start with the same contents as row 0, so a blank row still has its
    // frequencies and tones encoded. The names are the same for each row; the offset in the
    // failure message tells which row it was.
    for (int r = 0; r < channel_rows; ++r) {
        rows.push_back({"rx 130 MHz", block(r) + 3, 4, "01 30 00 00"});
        rows.push_back({"tx 130 MHz", block(r) + 24, 4, "01 30 00 00"});
        rows.push_back({"priority VFO", block(r) + 14, 2, "0A 00"});
        // Byte 16 holds the power in its upper bits and the shift direction in bits 1..0, and the
        // four bytes after it hold the shift offset, zero for simplex.
        rows.push_back({"power Hi, simplex", block(r) + 16, 5, "60 00 00 00 00"});
        // The decoder tone is at 9..10 and the encoder tone at 12..13, with byte 11 zero between
        // them. Tones are packed decimal tenths, so 67.0 becomes 06 70.
        rows.push_back({"tones 67.0", block(r) + 9, 5, "06 70 00 06 70"});
    }
    for (const row& c : rows)
        EXPECT_EQ(hex(image, c.offset, c.length), c.bytes) << c.name << " at " << c.offset;
    for (int i = tail_block_offset; i < image_size; ++i) EXPECT_EQ(image[i], 0) << "tail byte " << i;
}

// The model keeps rx and tx as two frequencies, while the image also holds a direction and the
// size of the difference. This checks how the encoder derives those two from the pair.
TEST(Codec, ShiftDirectionAndOffset)
{
    struct row {
        const char* name;
        int32_t rx, tx;
        uint8_t direction;
        const char* offset;
    };
    // 145.0 minus 144.4 MHz is 600000 Hz, or 6000 units of 100 Hz, giving 00 00 60 00 with
    // direction 1 for tx below rx and 2 for tx above. In the last case the 50 Hz difference still
    // sets direction 1, although the offset loses it and becomes zero.
    const row rows[] = {
        {"simplex", 145'000'000, 145'000'000, 0, "00 00 00 00"},
        {"tx below", 145'000'000, 144'400'000, 1, "00 00 60 00"},
        {"tx above", 144'400'000, 145'000'000, 2, "00 00 60 00"},
        {"below 100 Hz dropped", 145'000'050, 145'000'000, 1, "00 00 00 00"},
    };
    for (const row& c : rows) {
        radio_data radio = startup_radio();
        radio.channels[3].rxfreq = c.rx;
        radio.channels[3].txfreq = c.tx;
        const image_buffer image = encode_image(radio);
        // The mask keeps the two direction bits and drops the power and flag bits that share the
        // byte.
        EXPECT_EQ(image[block(3) + 16] & 3, c.direction) << c.name;
        EXPECT_EQ(hex(image, block(3) + 17, 4), c.offset) << c.name;
    }
}

// Each case changes a few fields of a start-up model and checks the bytes they land in. Where a
// byte is shared, the expected value includes the start-up values of its other fields.
TEST(Codec, FieldEncodings)
{
    struct row {
        const char* name;
        // Lambdas each have a type of their own; std::function gives them one type, so they can
        // sit in the same array.
        std::function<void(radio_data&)> set;
        int offset;
        int length;
        const char* bytes;
    };
    // Not all numbers are packed decimal. The model number is plain binary with the high byte
    // first, so 351 is 01 5F, and spare 83..86 stores one digit per byte, so 4071 is 04 00 07 01.
    // The squelch code fills three nibbles from the left, so 123 is 12 30. Digits below 100 Hz are
    // cut off, not rounded: 145012599 Hz gives 01 45 01 25.
    const row rows[] = {
        {"sqlcode 123", [](radio_data& r) { r.channels[0].sqlcode = 123; }, block(0) + 21, 2, "12 30"},
        {"sqltype 5, decoder, prich", [](radio_data& r) { r.channels[0].sqltype = 5; r.channels[0].decoder = 1; r.channels[0].prich = 1; },
         block(0) + 8, 1, "B1"},
        {"encoder tone 254.1", [](radio_data& r) { r.channels[0].encoder_tone = 49; }, block(0) + 12, 2, "25 41"},
        {"priority CAL", [](radio_data& r) { r.channels[0].prich_ch = cal_row; }, block(0) + 14, 2, "0C 00"},
        {"priority 27", [](radio_data& r) { r.channels[0].prich_ch = 27; }, block(0) + 14, 2, "00 27"},
        {"txoff, power low, pttid", [](radio_data& r) { r.channels[0].txoff = 1; r.channels[0].power = 1; r.channels[0].pttid = 1; },
         block(0) + 16, 1, "B0"},
        {"flags of a blank row", [](radio_data& r) { r.channels[5].scanskip = 1; r.channels[5].bclo = 1; r.channels[5].btsave = 1; },
         block(5) + 2, 1, "43"},
        {"model no 32767", [](radio_data& r) { r.factory.model_no = 32767; }, 32, 2, "7F FF"},
        {"serial no", [](radio_data& r) { r.factory.serial_no = 123456; }, 35, 3, "12 34 56"},
        {"spare 83..86", [](radio_data& r) { r.option.spare_83_86 = 4071; }, 83, 4, "04 00 07 01"},
        {"step 12.5 kHz", [](radio_data& r) { r.option.tuning_step = 2; }, 87, 2, "01 25"},
        {"time-out 63", [](radio_data& r) { r.option.time_out_timer = 63; r.option.dtmf_1st_digit = 3; }, 80, 1, "FF"},
        {"deviation adjust whole byte", [](radio_data& r) { r.factory.deviation_adjust = 2; }, 15, 1, "02"},
        {"dialer digits",
         [](radio_data& r) { r.dialers[2].dialer_length = 3; r.dialers[2].dialer_digits = {1, 14, 15}; },
         dialer_block_offset(2), 6, "03 03 01 0E 0F 00"},
        {"alignment flags 14", [](radio_data& r) { r.factory.auto_alignment = 1; r.factory.deviation_select = 1; }, 14, 1,
         "A0"},
        {"alignment mode, heterodyne upper", [](radio_data& r) { r.factory.alignment_mode = 1; r.factory.heterodyne = 0; },
         75, 1, "80"},
        {"model no 351", [](radio_data& r) { r.factory.model_no = 351; }, 32, 3, "01 5F 00"},
        {"version 7", [](radio_data& r) { r.factory.version = 7; }, 34, 1, "07"},
        {"production date", [](radio_data& r) { r.factory.production_date = 251222; }, 38, 3, "25 12 22"},
        {"rated power 5.5", [](radio_data& r) { r.factory.rated_tx_power = 55; }, 41, 2, "00 55"},
        {"vco shift 9999", [](radio_data& r) { r.factory.vco_shift = 9999; }, 18, 2, "99 99"},
        {"range 1 max, below 100 Hz dropped", [](radio_data& r) { r.factory.freq_range1_max = 146'012'345; }, 47, 4,
         "01 46 01 23"},
        {"if 45.05 MHz", [](radio_data& r) { r.factory.if_freq = 45'050'000; }, 76, 4, "00 45 05 00"},
        {"options 81", [](radio_data& r) {
             // 15 in bits 7..4 gives F0, 2 in bits 3..2 gives 08 and 1 in bits 1..0 gives 01,
             // together F9. Different values per field make a swap of two fields visible.
             r.option.tot_penalty = 15;
             r.option.dtmf_burst_delay = 2;
             r.option.dtmf_tx_interval = 1;
         }, 81, 1, "F9"},
        {"options 82", [](radio_data& r) {
             // The battery field is on in the start-up model and has to be cleared, or bit 1 would
             // stay set. What remains is 40 + 20 + 08 + 01 = 69.
             r.option.spare_82_76 = 1;
             r.option.lcd_display = 1;
             r.option.auto_power_off = 1;
             r.option.batt_low_indicator = 0;
             r.option.spare_82_0 = 1;
         }, 82, 1, "69"},
        {"options 89", [](radio_data& r) {
             // Mode 2 in bits 7..6 gives 80, and the three single flags add 20, 08 and 02,
             // together AA.
             r.option.forced_conv_mode = 2;
             r.option.kl_fl_key = 1;
             r.option.power_change = 1;
             r.option.scanning_operation = 1;
         }, 89, 1, "AA"},
        {"options 90", [](radio_data& r) {
             // 2 in bits 7..6 is 80, 3 in bits 5..4 is 30 and 2 in the low bits is 02, together
             // B2.
             r.option.spare_90_76 = 2;
             r.option.spare_90_54 = 3;
             r.option.kl_fl = 2;
         }, 90, 1, "B2"},
        {"options 91", [](radio_data& r) { r.option.rx_freq_range = 0; r.option.ch_data_overwrite = 1; }, 91, 1, "48"},
        {"rx below 100 Hz dropped", [](radio_data& r) { r.channels[0].rxfreq = 145'012'599; }, block(0) + 3, 4, "01 45 01 25"},
        {"shift 7.6 MHz", [](radio_data& r) { r.channels[0].rxfreq = 439'000'000; r.channels[0].txfreq = 431'400'000; },
         block(0) + 16, 5, "61 00 07 60 00"},
        {"tx bytes", [](radio_data& r) { r.channels[0].txfreq = 431'400'000; }, block(0) + 24, 8, "04 31 40 00 00 00 00 00"},
        {"dialer M9 number", [](radio_data& r) { r.dialers[8].dialer_length = 16; }, dialer_block_offset(8), 2, "09 10"},
    };
    for (const row& c : rows) {
        // A new model for each case keeps one setter's changes out of the next case.
        radio_data radio = startup_radio();
        c.set(radio);
        const image_buffer image = encode_image(radio);
        EXPECT_EQ(hex(image, c.offset, c.length), c.bytes) << c.name;
    }
}

// Decoding takes any bytes and brings each value into its range. Nibbles above 9 are still
// weighted as decimal digits, so A5 reads as 10 * 10 + 5 = 105 and clamps to 99, while 00 1F reads
// as 10 + 15 = 25, a valid priority. Tones and tuning steps that match no table entry fall back to
// index 0. CAL and VFO decode as not blank whatever their bit 7 says.
TEST(Codec, DecodeClampsAndDefaults)
{
    struct patch {
        int offset;
        std::vector<uint8_t> bytes;
    };
    struct row {
        const char* name;
        std::vector<patch> patches;
        // Returns a wide integer so that fields of different types share one table and one
        // comparison.
        std::function<int64_t(const radio_data&)> got;
        int64_t want;
    };
    // Channel frequencies are rounded after decoding, ranges and the if frequency are not. 01 45
    // 00 63 is 145006300 Hz: with the 5 kHz step it becomes 145005000, and with 12.5 kHz it goes
    // up to 145012500, being just past the midpoint of 6250. A value already on the 12.5 kHz grid
    // is kept under either step. tx is rebuilt from rx, direction and offset, then rounded:
    // 130003300 becomes 130005000. A shift below zero gives 0, and one past the top gives
    // 999995000.
    const row rows[] = {
        {"direction 1, offset above rx: tx 0", {{block(2) + 16, {0x61}}, {block(2) + 17, {0x02, 0x00, 0x00, 0x00}}},
         [](const radio_data& r) { return r.channels[2].txfreq; }, 0},
        {"direction 1 with offset", {{block(2) + 16, {0x61}}, {block(2) + 17, {0x00, 0x00, 0x60, 0x00}}},
         [](const radio_data& r) { return r.channels[2].txfreq; }, 129'400'000},
        {"direction 2 with offset", {{block(2) + 16, {0x62}}, {block(2) + 17, {0x00, 0x00, 0x60, 0x00}}},
         [](const radio_data& r) { return r.channels[2].txfreq; }, 130'600'000},
        {"direction 2 past the top", {{block(2) + 3, {0x99, 0x99, 0x99, 0x99}}, {block(2) + 16, {0x62}},
                                      {block(2) + 17, {0x99, 0x99, 0x99, 0x99}}},
         [](const radio_data& r) { return r.channels[2].txfreq; }, 999'995'000},
        {"direction 3 is simplex", {{block(2) + 16, {0x63}}, {block(2) + 17, {0x00, 0x00, 0x60, 0x00}}},
         [](const radio_data& r) { return r.channels[2].txfreq; }, 130'000'000},
        {"tx bytes are not read", {{block(2) + 24, {0x01, 0x44, 0x00, 0x00}}},
         [](const radio_data& r) { return r.channels[2].txfreq; }, 130'000'000},
        {"rx 99 99 99 99", {{block(2) + 3, {0x99, 0x99, 0x99, 0x99}}}, [](const radio_data& r) { return r.channels[2].rxfreq; }, 999'995'000},
        {"rx rounded to 5 kHz", {{block(2) + 3, {0x01, 0x45, 0x00, 0x63}}}, [](const radio_data& r) { return r.channels[2].rxfreq; },
         145'005'000},
        {"rx rounded to 12.5 kHz with that step", {{87, {0x01, 0x25}}, {block(2) + 3, {0x01, 0x45, 0x00, 0x63}}},
         [](const radio_data& r) { return r.channels[2].rxfreq; }, 145'012'500},
        {"rx on 12.5 kHz kept with the 5 kHz step", {{block(2) + 3, {0x01, 0x45, 0x01, 0x25}}},
         [](const radio_data& r) { return r.channels[2].rxfreq; }, 145'012'500},
        {"tx after the shift rounded", {{block(2) + 16, {0x62}}, {block(2) + 17, {0x00, 0x00, 0x00, 0x33}}},
         [](const radio_data& r) { return r.channels[2].txfreq; }, 130'005'000},
        {"ranges not rounded", {{59, {0x01, 0x30, 0x00, 0x01}}}, [](const radio_data& r) { return r.factory.freq_range3_min; },
         130'000'100},
        {"rx FF FF FF FF", {{block(2) + 3, {0xFF, 0xFF, 0xFF, 0xFF}}}, [](const radio_data& r) { return r.channels[2].rxfreq; }, 999'995'000},
        {"decoder tone 00 00", {{block(2) + 9, {0x00, 0x00}}}, [](const radio_data& r) { return r.channels[2].decoder_tone; }, 0},
        {"decoder tone 100.0", {{block(2) + 9, {0x10, 0x00}}}, [](const radio_data& r) { return r.channels[2].decoder_tone; }, 12},
        {"encoder tone 254.1", {{block(2) + 12, {0x25, 0x41}}}, [](const radio_data& r) { return r.channels[2].encoder_tone; }, 49},
        {"encoder tone 07 71", {{block(2) + 12, {0x07, 0x71}}}, [](const radio_data& r) { return r.channels[2].encoder_tone; }, 0},
        {"priority 00 45", {{block(2) + 14, {0x00, 0x45}}}, [](const radio_data& r) { return r.channels[2].prich_ch; }, 41},
        {"priority 00 39", {{block(2) + 14, {0x00, 0x39}}}, [](const radio_data& r) { return r.channels[2].prich_ch; }, 39},
        {"priority 0C 00", {{block(2) + 14, {0x0C, 0x00}}}, [](const radio_data& r) { return r.channels[2].prich_ch; }, 40},
        {"priority 0B 00", {{block(2) + 14, {0x0B, 0x00}}}, [](const radio_data& r) { return r.channels[2].prich_ch; }, 41},
        {"priority 00 1F", {{block(2) + 14, {0x00, 0x1F}}}, [](const radio_data& r) { return r.channels[2].prich_ch; }, 25},
        {"sqlcode 9F F0", {{block(2) + 21, {0x9F, 0xF0}}}, [](const radio_data& r) { return r.channels[2].sqlcode; }, 999},
        {"sqlcode ignores low nibble", {{block(2) + 21, {0x12, 0x3F}}}, [](const radio_data& r) { return r.channels[2].sqlcode; }, 123},
        {"sqltype three bits", {{block(2) + 8, {0xE0}}}, [](const radio_data& r) { return r.channels[2].sqltype; }, 7},
        {"power 0", {{block(2) + 16, {0x00}}}, [](const radio_data& r) { return r.channels[2].power; }, 0},
        {"CAL bit 7 clear", {{block(40) + 2, {0x00}}}, [](const radio_data& r) { return r.channels[40].blank; }, 0},
        {"VFO bit 7 clear", {{block(41) + 2, {0x00}}}, [](const radio_data& r) { return r.channels[41].blank; }, 0},
        {"row 0 bit 7 clear", {{block(0) + 2, {0x00}}}, [](const radio_data& r) { return r.channels[0].blank; }, 1},
        {"row 39 bit 7 set", {{block(39) + 2, {0x80}}}, [](const radio_data& r) { return r.channels[39].blank; }, 0},
        {"version A5", {{34, {0xA5}}}, [](const radio_data& r) { return r.factory.version; }, 99},
        {"vco shift FF FF", {{18, {0xFF, 0xFF}}}, [](const radio_data& r) { return r.factory.vco_shift; }, 9999},
        {"model no bit 15", {{32, {0x80, 0x00}}}, [](const radio_data& r) { return r.factory.model_no; }, 32767},
        {"serial no AA AA AA", {{35, {0xAA, 0xAA, 0xAA}}}, [](const radio_data& r) { return r.factory.serial_no; }, 999'999},
        {"rated power F0 00", {{41, {0xF0, 0x00}}}, [](const radio_data& r) { return r.factory.rated_tx_power; }, 9999},
        {"range above the top", {{63, {0x99, 0x99, 0x99, 0x99}}}, [](const radio_data& r) { return r.factory.freq_range3_max; },
         999'995'000},
        {"if not rounded", {{76, {0x00, 0x21, 0x70, 0x01}}}, [](const radio_data& r) { return r.factory.if_freq; }, 21'700'100},
        {"deviation adjust keeps two bits", {{15, {0xFF}}}, [](const radio_data& r) { return r.factory.deviation_adjust; }, 3},
        {"spare 83..86 low nibbles", {{83, {0xF1, 0x02, 0x03, 0x04}}}, [](const radio_data& r) { return r.option.spare_83_86; }, 1234},
        {"spare 83..86 clamp", {{83, {0x0F, 0x0F, 0x0F, 0x0F}}}, [](const radio_data& r) { return r.option.spare_83_86; }, 9999},
        {"tuning step 01 25", {{87, {0x01, 0x25}}}, [](const radio_data& r) { return r.option.tuning_step; }, 2},
        {"tuning step no match", {{87, {0x00, 0x75}}}, [](const radio_data& r) { return r.option.tuning_step; }, 0},
        {"time-out 63", {{80, {0xFC}}}, [](const radio_data& r) { return r.option.time_out_timer; }, 63},
        {"kl_fl 3", {{90, {0x03}}}, [](const radio_data& r) { return r.option.kl_fl; }, 3},
        {"manual alignment bit 6", {{14, {0x40}}}, [](const radio_data& r) { return r.factory.manual_alignment; }, 1},
        {"forced conv bits 7..6", {{89, {0xC0}}}, [](const radio_data& r) { return r.option.forced_conv_mode; }, 3},
        {"overwrite bit 3", {{91, {0x08}}}, [](const radio_data& r) { return r.option.ch_data_overwrite; }, 1},
        {"tx range not set by 91 bit 3", {{91, {0x08}}}, [](const radio_data& r) { return r.option.tx_rx_freq_range; }, 0},
        {"penalty bits 7..4", {{81, {0xA0}}}, [](const radio_data& r) { return r.option.tot_penalty; }, 10},
        {"production date", {{38, {0x25, 0x12, 0x22}}}, [](const radio_data& r) { return r.factory.production_date; }, 251222},
        {"dialer length 20", {{dialer_block_offset(4) + 1, {0x20}}}, [](const radio_data& r) { return r.dialers[4].dialer_length; }, 16},
        {"dialer digit 80", {{dialer_block_offset(4) + 2, {0x80}}}, [](const radio_data& r) { return r.dialers[4].dialer_digits[0]; },
         0x80},
    };
    for (const row& c : rows) {
        // Patches overwrite single bytes of a fresh start-up image, so fields outside them keep
        // valid values, such as rx 130 MHz, from which the tx cases are worked out.
        image_buffer image = startup_image();
        for (const patch& p : c.patches)
            for (size_t i = 0; i < p.bytes.size(); ++i) image[p.offset + i] = p.bytes[i];
        const radio_data radio = decode_image(image, radio_model::rz351);
        EXPECT_EQ(c.got(radio), c.want) << c.name;
        // row_tag comes from the position of the row, not from the bytes, so it must hold whatever
        // was patched.
        EXPECT_EQ(radio.channels[2].row_tag, 2) << c.name << ": row_tag is the row";
    }
}

// Models made by random_editor_model must survive encoding and decoding unchanged. This can hold
// only for values the image can represent; a frequency with digits below 100 Hz, for instance,
// would come back different.
TEST(Codec, RoundTripOfEditorModels)
{
    // The fixed seed gives the same sequence on each run, so a failing round number can be
    // reproduced.
    std::mt19937 rng(351);
    for (int round = 0; round < 300; ++round) {
        radio_data radio = startup_radio();
        test::random_editor_model(rng, radio);
        // The decoder is told the model by its caller, so both models are tried in turn and the
        // same one is passed back in.
        radio.model = round % 2 ? radio_model::rz350 : radio_model::rz351;
        // Decoding sets row_tag to the row number, so the source gets the same tags before the two
        // are compared.
        for (int r = 0; r < channel_rows; ++r) radio.channels[r].row_tag = static_cast<uint8_t>(r);
        const image_buffer image = encode_image(radio);
        const radio_data back = decode_image(image, radio.model);
        // The parts are compared first so that a failure names the section and row; the comparison
        // of whole radios below then covers what the parts leave out.
        ASSERT_EQ(back.factory, radio.factory) << "round " << round;
        ASSERT_EQ(back.option, radio.option) << "round " << round;
        ASSERT_EQ(back.dialers, radio.dialers) << "round " << round;
        for (int r = 0; r < channel_rows; ++r)
            ASSERT_EQ(back.channels[r], radio.channels[r]) << "round " << round << " row " << r;
        ASSERT_EQ(back, radio) << "round " << round;
        // Encoding the decoded model must give the same bytes again, so reading an image and
        // writing it back does not alter it.
        ASSERT_EQ(encode_image(back), image) << "round " << round;
    }
}

// Random images are mostly not valid encodings, so this checks that the decoder's clamps and
// fallbacks keep the resulting model within the ranges that model_range_fault tests.
TEST(Codec, RandomBytesDecodeInsideTheRanges)
{
    std::mt19937 rng(350);
    for (int round = 0; round < 2000; ++round) {
        image_buffer image;
        for (auto& b : image) b = static_cast<uint8_t>(rng());
        // Bias some rounds towards values that hit the clamps and tables.
        if (round % 4 == 1)
            for (auto& b : image) b |= 0x99;
        // Every fourth round has had 0x99 set in each byte, so all nibbles there are 9 to 15 and
        // number fields hit their upper limits. Comparing text instead of a bool makes a failure
        // print the fault found.
        const std::string fault = test::model_range_fault(decode_image(image, radio_model::rz351));
        ASSERT_EQ(fault, "") << "round " << round;
    }
}

// Two threads each convert a radio of their own: nothing is shared.
TEST(Codec, TwoRadiosAtOnce)
{
    radio_data a = startup_radio();
    radio_data b = startup_radio();
    std::mt19937 rng_a(1), rng_b(2);
    test::random_editor_model(rng_a, a);
    test::random_editor_model(rng_b, b);
    // Both radios get the tags that decoding will produce, as in the round trip test.
    for (int r = 0; r < channel_rows; ++r) a.channels[r].row_tag = b.channels[r].row_tag = static_cast<uint8_t>(r);
    bool a_same = true, b_same = true;
    auto convert = [](const radio_data& radio, bool& same) {
        // After the first mismatch the && skips further conversions and the flag stays false.
        for (int i = 0; i < 200; ++i) same = same && decode_image(encode_image(radio), radio.model) == radio;
    };
    // std::thread copies its arguments, so std::ref is needed for the thread to write to this flag
    // and std::cref avoids a copy of the radio. Each thread has its own radio and its own flag.
    std::thread ta(convert, std::cref(a), std::ref(a_same));
    std::thread tb(convert, std::cref(b), std::ref(b_same));
    // Both joins must come before the flags are read; they make the threads' writes visible here
    // and keep the referenced locals alive until the threads end.
    ta.join();
    tb.join();
    EXPECT_TRUE(a_same);
    EXPECT_TRUE(b_same);
}

}  // namespace
