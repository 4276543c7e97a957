// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The records of a radio's data, field by field, and the constant tables
// they index. A whole radio is a radio_data value (radio/radio_data.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct ch_record {
    uint8_t blank = 0;
    int32_t rxfreq = 0;  // Hz
    uint8_t decoder = 0;
    uint8_t decoder_tone = 0;  // index into ctcss_tone_table
    uint8_t sqltype = 0;
    int16_t sqlcode = 0;
    uint8_t bclo = 0;
    uint8_t scanskip = 0;
    uint8_t btsave = 0;
    uint8_t prich = 0;
    uint8_t prich_ch = 0;  // row number; 40 = CAL, 41 = VFO
    int32_t txfreq = 0;  // Hz
    uint8_t txoff = 0;
    uint8_t encoder = 0;
    uint8_t encoder_tone = 0;
    uint8_t power = 0;  // 1 Low, 2 Mid, 3 Hi
    uint8_t pttid = 0;
    uint8_t row_tag = 0;  // scratch while rows move; 255 = followed by nothing

    bool operator==(const ch_record&) const = default;
};

constexpr int channel_rows = 42;
constexpr int memory_channels = 40;
constexpr int cal_row = 40;
constexpr int vfo_row = 41;

constexpr int dialer_memories = 9;
constexpr int dialer_max_digits = 16;

struct dialer_record {
    uint8_t dialer_length = 0;  // 0..dialer_max_digits
    std::array<uint8_t, dialer_max_digits> dialer_digits{};

    bool operator==(const dialer_record&) const = default;
};

struct factory_record {
    uint8_t ref_freq = 0;
    uint8_t tx_power_h = 0;
    uint8_t tx_power_l = 0;
    uint8_t volume = 0;
    uint8_t squelch = 0;
    uint8_t s_meter_1 = 0;
    uint8_t s_meter_f = 0;
    uint8_t max_sens_h = 0;
    uint8_t max_sens_m = 0;
    uint8_t max_sens_l = 0;
    uint8_t adjust_freq_h = 0;
    uint8_t adjust_freq_m = 0;
    uint8_t adjust_freq_l = 0;
    uint8_t auto_alignment = 0;
    uint8_t manual_alignment = 0;
    uint8_t deviation_select = 0;
    uint8_t deviation_adjust = 0;
    uint16_t vco_shift = 140;  // MHz
    uint16_t model_no = 0;
    uint8_t version = 0;
    int32_t serial_no = 0;
    int32_t production_date = 0;
    uint16_t rated_tx_power = 0;  // tenths of a watt
    int32_t freq_range1_min = 144000000;
    int32_t freq_range1_max = 146000000;
    int32_t freq_range2_min = 144000000;
    int32_t freq_range2_max = 148000000;
    int32_t freq_range3_min = 130000000;  // permitted channel range
    int32_t freq_range3_max = 174000000;
    uint8_t alignment_mode = 0;
    uint8_t heterodyne = 1;
    int32_t if_freq = 21700000;

    bool operator==(const factory_record&) const = default;
};

struct option_record {
    uint8_t time_out_timer = 0;  // steps of 30 s
    uint8_t dtmf_1st_digit = 0;
    uint8_t tot_penalty = 5;
    uint8_t dtmf_burst_delay = 1;
    uint8_t dtmf_tx_interval = 0;
    uint8_t spare_82_76 = 3;
    uint8_t lcd_display = 0;
    uint8_t lower_ptt_key = 0;
    uint8_t auto_power_off = 0;
    uint8_t batt_low_indicator = 1;
    uint8_t spare_82_0 = 0;
    uint16_t spare_83_86 = 0;
    uint8_t tuning_step = 0;  // index into tuning_step_table
    uint8_t forced_conv_mode = 0;
    uint8_t kl_fl_key = 0;  // the Enable/Disable flags: 1 means Disable
    uint8_t moni_key = 0;
    uint8_t power_change = 0;
    uint8_t tsq_status_change = 0;
    uint8_t scanning_operation = 0;
    uint8_t tone_burst = 0;
    uint8_t spare_90_76 = 1;
    uint8_t spare_90_54 = 0;
    uint8_t kl_fl = 0;
    uint8_t rx_freq_range = 1;
    uint8_t tx_rx_freq_range = 1;
    uint8_t ch_data_overwrite = 0;

    bool operator==(const option_record&) const = default;
};

constexpr int image_size = 1688;
using image_buffer = std::array<uint8_t, image_size>;

enum class radio_model : uint8_t { rz351, rz350 };

// The radio's identification: its answer to the wake-up string, and the
// first bytes of a channel data file.
constexpr std::string_view radio_id = "KT407";

// "RZ-351" or "RZ-350".
constexpr const char* model_name(radio_model model) { return model == radio_model::rz350 ? "RZ-350" : "RZ-351"; }

// "noname.351", or "noname.350" for the RZ-350: the name before any load
// and after a read or a CSV import.
std::string default_file_name(radio_model model);

constexpr int ctcss_tone_count = 50;
extern const std::array<uint16_t, ctcss_tone_count> ctcss_tone_table;  // BCD tenths of Hz
extern const std::array<const char*, ctcss_tone_count> ctcss_tone_texts;

constexpr int tuning_step_count = 7;
extern const std::array<uint16_t, tuning_step_count> tuning_step_table;  // BCD, 100 Hz units

// The dialer's digits: the DTMF set by its codes 0..15, and the pause.
constexpr std::string_view dtmf_digits = "0123456789ABCD#*";
constexpr char dialer_pause = '-';
constexpr uint8_t dialer_pause_code = 0x80;

// Text of one dialer digit code, as the screens and the listing show it.
char dialer_digit_char(uint8_t code);
// The code of a digit or the pause (upper case), nothing for another character.
std::optional<uint8_t> dialer_digit_code(char c);
// The memory's 16-character text (blank-padded) and a terminator.
void dialer_to_text(const dialer_record& memory, char* buffer);

constexpr const char* version_text = "Version " RZ35X_VERSION;
constexpr const char* copyright_text = "Copyright (C) 2026 rz35x developers";
