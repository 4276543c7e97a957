#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "radio/codec.h"
#include "radio/image_layout.h"
#include "support/headless.h"
#include "support/model_ranges.h"

namespace {

using namespace image_layout;

int block(int row) { return channel_block_offset(row); }

std::string hex(const image_buffer& image, int offset, int length)
{
    std::string out;
    char part[4];
    for (int i = 0; i < length; ++i) {
        std::snprintf(part, sizeof part, i ? " %02X" : "%02X", image[offset + i]);
        out += part;
    }
    return out;
}

image_buffer startup_image()
{
    test::reset_model();
    image_buffer image;
    encode_image(image);
    return image;
}

TEST(Codec, StartupModelBytes)
{
    const image_buffer image = startup_image();
    struct row {
        const char* name;
        int offset;
        int length;
        const char* bytes;
    };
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
    for (int r = 0; r < channel_rows; ++r) {
        rows.push_back({"rx 130 MHz", block(r) + 3, 4, "01 30 00 00"});
        rows.push_back({"tx 130 MHz", block(r) + 24, 4, "01 30 00 00"});
        rows.push_back({"priority VFO", block(r) + 14, 2, "0A 00"});
        rows.push_back({"power Hi, simplex", block(r) + 16, 5, "60 00 00 00 00"});
        rows.push_back({"tones 67.0", block(r) + 9, 5, "06 70 00 06 70"});
    }
    for (const row& c : rows)
        EXPECT_EQ(hex(image, c.offset, c.length), c.bytes) << c.name << " at " << c.offset;
    EXPECT_EQ(hex(image, tail_block_offset, 4), "00 00 00 00");
    for (int i = tail_block_offset; i < image_size; ++i) EXPECT_EQ(image[i], 0) << "tail byte " << i;
}

TEST(Codec, ShiftDirectionAndOffset)
{
    struct row {
        const char* name;
        int32_t rx, tx;
        uint8_t direction;
        const char* offset;
    };
    const row rows[] = {
        {"simplex", 145'000'000, 145'000'000, 0, "00 00 00 00"},
        {"tx below", 145'000'000, 144'400'000, 1, "00 00 60 00"},
        {"tx above", 144'400'000, 145'000'000, 2, "00 00 60 00"},
        {"below 100 Hz dropped", 145'000'050, 145'000'000, 1, "00 00 00 00"},
    };
    for (const row& c : rows) {
        test::reset_model();
        ch_table[3].rxfreq = c.rx;
        ch_table[3].txfreq = c.tx;
        image_buffer image;
        encode_image(image);
        EXPECT_EQ(image[block(3) + 16] & 3, c.direction) << c.name;
        EXPECT_EQ(hex(image, block(3) + 17, 4), c.offset) << c.name;
    }
}

TEST(Codec, FieldEncodings)
{
    struct row {
        const char* name;
        std::function<void()> set;
        int offset;
        int length;
        const char* bytes;
    };
    const row rows[] = {
        {"sqlcode 123", [] { ch_table[0].sqlcode = 123; }, block(0) + 21, 2, "12 30"},
        {"sqltype 5, decoder, prich", [] { ch_table[0].sqltype = 5; ch_table[0].decoder = 1; ch_table[0].prich = 1; },
         block(0) + 8, 1, "B1"},
        {"encoder tone 254.1", [] { ch_table[0].encoder_tone = 49; }, block(0) + 12, 2, "25 41"},
        {"priority CAL", [] { ch_table[0].prich_ch = cal_row; }, block(0) + 14, 2, "0C 00"},
        {"priority 27", [] { ch_table[0].prich_ch = 27; }, block(0) + 14, 2, "00 27"},
        {"txoff, power low, pttid", [] { ch_table[0].txoff = 1; ch_table[0].power = 1; ch_table[0].pttid = 1; },
         block(0) + 16, 1, "B0"},
        {"flags of a blank row", [] { ch_table[5].scanskip = 1; ch_table[5].bclo = 1; ch_table[5].btsave = 1; },
         block(5) + 2, 1, "43"},
        {"model no 32767", [] { factory_data.model_no = 32767; }, 32, 2, "7F FF"},
        {"serial no", [] { factory_data.serial_no = 123456; }, 35, 3, "12 34 56"},
        {"spare 83..86", [] { option_data.spare_83_86 = 4071; }, 83, 4, "04 00 07 01"},
        {"step 12.5 kHz", [] { option_data.tuning_step = 2; }, 87, 2, "01 25"},
        {"time-out 63", [] { option_data.time_out_timer = 63; option_data.dtmf_1st_digit = 3; }, 80, 1, "FF"},
        {"deviation adjust whole byte", [] { factory_data.deviation_adjust = 2; }, 15, 1, "02"},
        {"dialer digits",
         [] { dialer_memory[2].dialer_length = 3; dialer_memory[2].dialer_digits = {1, 14, 15}; },
         dialer_block_offset(2), 6, "03 03 01 0E 0F 00"},
        {"alignment flags 14", [] { factory_data.auto_alignment = 1; factory_data.deviation_select = 1; }, 14, 1,
         "A0"},
        {"alignment mode, heterodyne upper", [] { factory_data.alignment_mode = 1; factory_data.heterodyne = 0; },
         75, 1, "80"},
        {"model no 351", [] { factory_data.model_no = 351; }, 32, 3, "01 5F 00"},
        {"version 7", [] { factory_data.version = 7; }, 34, 1, "07"},
        {"production date", [] { factory_data.production_date = 251222; }, 38, 3, "25 12 22"},
        {"rated power 5.5", [] { factory_data.rated_tx_power = 55; }, 41, 2, "00 55"},
        {"vco shift 9999", [] { factory_data.vco_shift = 9999; }, 18, 2, "99 99"},
        {"range 1 max, below 100 Hz dropped", [] { factory_data.freq_range1_max = 146'012'345; }, 47, 4,
         "01 46 01 23"},
        {"if 45.05 MHz", [] { factory_data.if_freq = 45'050'000; }, 76, 4, "00 45 05 00"},
        {"options 81", [] {
             option_data.tot_penalty = 15;
             option_data.dtmf_burst_delay = 2;
             option_data.dtmf_tx_interval = 1;
         }, 81, 1, "F9"},
        {"options 82", [] {
             option_data.spare_82_76 = 1;
             option_data.lcd_display = 1;
             option_data.auto_power_off = 1;
             option_data.batt_low_indicator = 0;
             option_data.spare_82_0 = 1;
         }, 82, 1, "69"},
        {"options 89", [] {
             option_data.forced_conv_mode = 2;
             option_data.kl_fl_key = 1;
             option_data.power_change = 1;
             option_data.scanning_operation = 1;
         }, 89, 1, "AA"},
        {"options 90", [] {
             option_data.spare_90_76 = 2;
             option_data.spare_90_54 = 3;
             option_data.kl_fl = 2;
         }, 90, 1, "B2"},
        {"options 91", [] { option_data.rx_freq_range = 0; option_data.ch_data_overwrite = 1; }, 91, 1, "48"},
        {"rx below 100 Hz dropped", [] { ch_table[0].rxfreq = 145'012'599; }, block(0) + 3, 4, "01 45 01 25"},
        {"shift 7.6 MHz", [] { ch_table[0].rxfreq = 439'000'000; ch_table[0].txfreq = 431'400'000; },
         block(0) + 16, 5, "61 00 07 60 00"},
        {"tx bytes", [] { ch_table[0].txfreq = 431'400'000; }, block(0) + 24, 8, "04 31 40 00 00 00 00 00"},
        {"dialer M9 number", [] { dialer_memory[8].dialer_length = 16; }, dialer_block_offset(8), 2, "09 10"},
    };
    for (const row& c : rows) {
        test::reset_model();
        c.set();
        image_buffer image;
        encode_image(image);
        EXPECT_EQ(hex(image, c.offset, c.length), c.bytes) << c.name;
    }
}

TEST(Codec, DecodeClampsAndDefaults)
{
    struct patch {
        int offset;
        std::vector<uint8_t> bytes;
    };
    struct row {
        const char* name;
        std::vector<patch> patches;
        std::function<int64_t()> got;
        int64_t want;
    };
    const row rows[] = {
        {"direction 1, offset above rx: tx 0", {{block(2) + 16, {0x61}}, {block(2) + 17, {0x02, 0x00, 0x00, 0x00}}},
         [] { return ch_table[2].txfreq; }, 0},
        {"direction 1 with offset", {{block(2) + 16, {0x61}}, {block(2) + 17, {0x00, 0x00, 0x60, 0x00}}},
         [] { return ch_table[2].txfreq; }, 129'400'000},
        {"direction 2 with offset", {{block(2) + 16, {0x62}}, {block(2) + 17, {0x00, 0x00, 0x60, 0x00}}},
         [] { return ch_table[2].txfreq; }, 130'600'000},
        {"direction 2 past the top", {{block(2) + 3, {0x99, 0x99, 0x99, 0x99}}, {block(2) + 16, {0x62}},
                                      {block(2) + 17, {0x99, 0x99, 0x99, 0x99}}},
         [] { return ch_table[2].txfreq; }, 999'995'000},
        {"direction 3 is simplex", {{block(2) + 16, {0x63}}, {block(2) + 17, {0x00, 0x00, 0x60, 0x00}}},
         [] { return ch_table[2].txfreq; }, 130'000'000},
        {"tx bytes are not read", {{block(2) + 24, {0x01, 0x44, 0x00, 0x00}}},
         [] { return ch_table[2].txfreq; }, 130'000'000},
        {"rx 99 99 99 99", {{block(2) + 3, {0x99, 0x99, 0x99, 0x99}}}, [] { return ch_table[2].rxfreq; }, 999'995'000},
        {"rx rounded to 5 kHz", {{block(2) + 3, {0x01, 0x45, 0x00, 0x63}}}, [] { return ch_table[2].rxfreq; },
         145'005'000},
        {"rx rounded to 12.5 kHz with that step", {{87, {0x01, 0x25}}, {block(2) + 3, {0x01, 0x45, 0x00, 0x63}}},
         [] { return ch_table[2].rxfreq; }, 145'012'500},
        {"rx on 12.5 kHz kept with the 5 kHz step", {{block(2) + 3, {0x01, 0x45, 0x01, 0x25}}},
         [] { return ch_table[2].rxfreq; }, 145'012'500},
        {"tx after the shift rounded", {{block(2) + 16, {0x62}}, {block(2) + 17, {0x00, 0x00, 0x00, 0x33}}},
         [] { return ch_table[2].txfreq; }, 130'005'000},
        {"ranges not rounded", {{59, {0x01, 0x30, 0x00, 0x01}}}, [] { return factory_data.freq_range3_min; },
         130'000'100},
        {"rx FF FF FF FF", {{block(2) + 3, {0xFF, 0xFF, 0xFF, 0xFF}}}, [] { return ch_table[2].rxfreq; }, 999'995'000},
        {"decoder tone 00 00", {{block(2) + 9, {0x00, 0x00}}}, [] { return ch_table[2].decoder_tone; }, 0},
        {"decoder tone 100.0", {{block(2) + 9, {0x10, 0x00}}}, [] { return ch_table[2].decoder_tone; }, 12},
        {"encoder tone 254.1", {{block(2) + 12, {0x25, 0x41}}}, [] { return ch_table[2].encoder_tone; }, 49},
        {"encoder tone 07 71", {{block(2) + 12, {0x07, 0x71}}}, [] { return ch_table[2].encoder_tone; }, 0},
        {"priority 00 45", {{block(2) + 14, {0x00, 0x45}}}, [] { return ch_table[2].prich_ch; }, 41},
        {"priority 00 39", {{block(2) + 14, {0x00, 0x39}}}, [] { return ch_table[2].prich_ch; }, 39},
        {"priority 0C 00", {{block(2) + 14, {0x0C, 0x00}}}, [] { return ch_table[2].prich_ch; }, 40},
        {"priority 0B 00", {{block(2) + 14, {0x0B, 0x00}}}, [] { return ch_table[2].prich_ch; }, 41},
        {"priority 00 1F", {{block(2) + 14, {0x00, 0x1F}}}, [] { return ch_table[2].prich_ch; }, 25},
        {"sqlcode 9F F0", {{block(2) + 21, {0x9F, 0xF0}}}, [] { return ch_table[2].sqlcode; }, 999},
        {"sqlcode ignores low nibble", {{block(2) + 21, {0x12, 0x3F}}}, [] { return ch_table[2].sqlcode; }, 123},
        {"sqltype three bits", {{block(2) + 8, {0xE0}}}, [] { return ch_table[2].sqltype; }, 7},
        {"power 0", {{block(2) + 16, {0x00}}}, [] { return ch_table[2].power; }, 0},
        {"CAL bit 7 clear", {{block(40) + 2, {0x00}}}, [] { return ch_table[40].blank; }, 0},
        {"VFO bit 7 clear", {{block(41) + 2, {0x00}}}, [] { return ch_table[41].blank; }, 0},
        {"row 0 bit 7 clear", {{block(0) + 2, {0x00}}}, [] { return ch_table[0].blank; }, 1},
        {"row 39 bit 7 set", {{block(39) + 2, {0x80}}}, [] { return ch_table[39].blank; }, 0},
        {"version A5", {{34, {0xA5}}}, [] { return factory_data.version; }, 99},
        {"vco shift FF FF", {{18, {0xFF, 0xFF}}}, [] { return factory_data.vco_shift; }, 9999},
        {"model no bit 15", {{32, {0x80, 0x00}}}, [] { return factory_data.model_no; }, 32767},
        {"serial no AA AA AA", {{35, {0xAA, 0xAA, 0xAA}}}, [] { return factory_data.serial_no; }, 999'999},
        {"rated power F0 00", {{41, {0xF0, 0x00}}}, [] { return factory_data.rated_tx_power; }, 9999},
        {"range above the top", {{63, {0x99, 0x99, 0x99, 0x99}}}, [] { return factory_data.freq_range3_max; },
         999'995'000},
        {"if not rounded", {{76, {0x00, 0x21, 0x70, 0x01}}}, [] { return factory_data.if_freq; }, 21'700'100},
        {"deviation adjust keeps two bits", {{15, {0xFF}}}, [] { return factory_data.deviation_adjust; }, 3},
        {"spare 83..86 low nibbles", {{83, {0xF1, 0x02, 0x03, 0x04}}}, [] { return option_data.spare_83_86; }, 1234},
        {"spare 83..86 clamp", {{83, {0x0F, 0x0F, 0x0F, 0x0F}}}, [] { return option_data.spare_83_86; }, 9999},
        {"tuning step 01 25", {{87, {0x01, 0x25}}}, [] { return option_data.tuning_step; }, 2},
        {"tuning step no match", {{87, {0x00, 0x75}}}, [] { return option_data.tuning_step; }, 0},
        {"time-out 63", {{80, {0xFC}}}, [] { return option_data.time_out_timer; }, 63},
        {"kl_fl 3", {{90, {0x03}}}, [] { return option_data.kl_fl; }, 3},
        {"manual alignment bit 6", {{14, {0x40}}}, [] { return factory_data.manual_alignment; }, 1},
        {"forced conv bits 7..6", {{89, {0xC0}}}, [] { return option_data.forced_conv_mode; }, 3},
        {"overwrite bit 3", {{91, {0x08}}}, [] { return option_data.ch_data_overwrite; }, 1},
        {"tx range not set by 91 bit 3", {{91, {0x08}}}, [] { return option_data.tx_rx_freq_range; }, 0},
        {"penalty bits 7..4", {{81, {0xA0}}}, [] { return option_data.tot_penalty; }, 10},
        {"production date", {{38, {0x25, 0x12, 0x22}}}, [] { return factory_data.production_date; }, 251222},
        {"dialer length 20", {{dialer_block_offset(4) + 1, {0x20}}}, [] { return dialer_memory[4].dialer_length; }, 16},
        {"dialer digit 80", {{dialer_block_offset(4) + 2, {0x80}}}, [] { return dialer_memory[4].dialer_digits[0]; },
         0x80},
    };
    for (const row& c : rows) {
        image_buffer image = startup_image();
        for (const patch& p : c.patches)
            for (size_t i = 0; i < p.bytes.size(); ++i) image[p.offset + i] = p.bytes[i];
        ch_table[2].row_tag = 77;
        decode_image(image);
        EXPECT_EQ(c.got(), c.want) << c.name;
        EXPECT_EQ(ch_table[2].row_tag, 77) << c.name << ": row_tag left alone";
    }
}

TEST(Codec, RoundTripOfEditorModels)
{
    std::mt19937 rng(351);
    for (int round = 0; round < 300; ++round) {
        test::reset_model();
        test::random_editor_model(rng);
        const auto table = ch_table;
        const auto dialer = dialer_memory;
        const auto factory = factory_data;
        const auto option = option_data;
        image_buffer image;
        encode_image(image);
        test::reset_model();
        for (int r = 0; r < channel_rows; ++r) ch_table[r].row_tag = table[r].row_tag;
        decode_image(image);
        ASSERT_EQ(factory_data, factory) << "round " << round;
        ASSERT_EQ(option_data, option) << "round " << round;
        ASSERT_EQ(dialer_memory, dialer) << "round " << round;
        for (int r = 0; r < channel_rows; ++r) ASSERT_EQ(ch_table[r], table[r]) << "round " << round << " row " << r;
        image_buffer again;
        encode_image(again);
        ASSERT_EQ(again, image) << "round " << round;
    }
}

TEST(Codec, RandomBytesDecodeInsideTheRanges)
{
    std::mt19937 rng(350);
    for (int round = 0; round < 2000; ++round) {
        image_buffer image;
        for (auto& b : image) b = static_cast<uint8_t>(rng());
        // Bias some rounds towards values that hit the clamps and tables.
        if (round % 4 == 1)
            for (auto& b : image) b |= 0x99;
        decode_image(image);
        const std::string fault = test::model_range_fault();
        ASSERT_EQ(fault, "") << "round " << round;
    }
}

TEST(Codec, DataModified)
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
    ch_table[0].rxfreq += 50;
    ch_table[0].txfreq += 50;
    EXPECT_FALSE(data_modified()) << "below 100 Hz";
    option_data.spare_90_54 = 2;
    EXPECT_TRUE(data_modified()) << "spare field";
}

}  // namespace
