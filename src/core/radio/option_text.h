// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The option data as the option editor names and shows it: each setting's
// label and value text, for the editor and for any front end that prints
// or compares option data.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "radio/radio_data.h"

// A value beyond its list shows the list's last text: the "otherwise" of
// the two-text rows, and a safe text for anything out of range.
template <const auto& texts, typename value_type>
std::string pick(value_type value)
{
    constexpr auto count = std::size(texts);
    return texts[std::cmp_greater_equal(value, 0) && std::cmp_less(value, count)
                     ? static_cast<size_t>(value)
                     : count - 1];
}

constexpr std::array<const char*, 2> off_on = {"Off", "On"};

// Option data: 16 lines of two columns, slot 2k on the left of line 8 + k.
constexpr int option_slots = 32;

// The option box on the screen (columns and lines, 1-based), as the option
// editor and the printed option page show it, and its title on the top
// border.
constexpr int option_box_left = 8, option_box_top = 7, option_box_right = 73, option_box_bottom = 21;
constexpr int option_box_width = option_box_right - option_box_left + 1;
constexpr int option_title_x = 11;
constexpr const char* option_box_title = " Option data ";

// Where a slot's row starts on the screen.
constexpr int option_slot_x(int slot) { return slot % 2 ? 42 : 10; }
constexpr int option_slot_line(int slot) { return 8 + slot / 2; }
// A row as the box shows it: a blank, the label in 20 columns, the value in 9.
constexpr int option_label_width = 20, option_value_width = 9;
std::string option_row_text(std::string_view label, std::string_view value);

struct option_field {
    const char* label = nullptr;  // none: the slot is empty
    uint8_t option_record::*field = nullptr;
    std::string (*value)(uint8_t) = nullptr;
    bool rz351_only = false;
};

// The value texts of the option table, which is known as the program is
// compiled so that the editor's rows can be built from it then too.
namespace option_texts {
constexpr std::array<const char*, 2> enable_disable = {"Enable", "Disable"};
constexpr std::array<const char*, 2> low_ptt_burst = {"Low PTT", "Burst"};
constexpr std::array<const char*, 2> freq_ch = {"Freq.", "Ch."};
constexpr std::array<const char*, 2> default_expanded = {"Default", "Expanded"};
constexpr std::array<const char*, 4> kl_fl_texts = {"Normal", "KL", "FL", "Error"};
constexpr std::array<const char*, 7> tuning_step_texts = {
    "5KHz", "10KHz", "12.5KHz", "15KHz", "20KHz", "25KHz", "30KHz"};
constexpr std::array<const char*, 4> dtmf_time_texts = {"60ms", "80ms", "160ms", "200ms"};
constexpr std::array<const char*, 4> burst_delay_texts = {"0.1s", "0.4s", "0.7s", "1.0s"};
constexpr std::array<const char*, 4> conv_mode_texts = {"Normal", "Normal", "Trunk", "Conv."};
// Steps of 30 seconds.
std::string timer_text(uint8_t value);
std::string penalty_text(uint8_t value);
}  // namespace option_texts

inline constexpr std::array<option_field, option_slots> option_fields = {{
    {"Lower PTT key:", &option_record::lower_ptt_key, pick<option_texts::low_ptt_burst>, true},
    {"Scanning operation:", &option_record::scanning_operation, pick<option_texts::enable_disable>},
    {"Tone burst:", &option_record::tone_burst, pick<option_texts::enable_disable>},
    {},
    {"Auto power off:", &option_record::auto_power_off, pick<off_on>},
    {"LCD Display:", &option_record::lcd_display, pick<option_texts::freq_ch>},
    {"MONI key:", &option_record::moni_key, pick<option_texts::enable_disable>},
    {"Batt low indicator:", &option_record::batt_low_indicator, pick<off_on>},
    {"Power change:", &option_record::power_change, pick<option_texts::enable_disable>},
    {"KL/FL:", &option_record::kl_fl, pick<option_texts::kl_fl_texts>},
    {"TSQ Status change:", &option_record::tsq_status_change, pick<option_texts::enable_disable>},
    {"KL/FL Key:", &option_record::kl_fl_key, pick<option_texts::enable_disable>},
    {},
    {},
    {"Time out timer:", &option_record::time_out_timer, option_texts::timer_text},
    {"Tuning step:", &option_record::tuning_step, pick<option_texts::tuning_step_texts>},
    {"TOT Penalty:", &option_record::tot_penalty, option_texts::penalty_text},
    {"Ch Data Overwrite:", &option_record::ch_data_overwrite, pick<option_texts::enable_disable>},
    {},
    {},
    {"DTMF 1st digit:", &option_record::dtmf_1st_digit, pick<option_texts::dtmf_time_texts>, true},
    {"RX Freq. range:", &option_record::rx_freq_range, pick<option_texts::default_expanded>},
    {"DTMF TX interval:", &option_record::dtmf_tx_interval, pick<option_texts::dtmf_time_texts>, true},
    {"TX RX Freq. range:", &option_record::tx_rx_freq_range, pick<option_texts::default_expanded>},
    {"DTMF burst delay:", &option_record::dtmf_burst_delay, pick<option_texts::burst_delay_texts>, true},
    {"Forced Conv.mode:", &option_record::forced_conv_mode, pick<option_texts::conv_mode_texts>, true},
    {},
    {},
    {},
    {},
    {},
    {},
}};

// Shown instead of the value of a setting the RZ-350 does not have.
constexpr const char* not_on_this_model = "--------";

bool hidden_on_model(const option_field& field, radio_model model);
// The value text of the slot for the radio; "" for an empty slot.
std::string option_value_text(const radio_data& radio, int slot);
