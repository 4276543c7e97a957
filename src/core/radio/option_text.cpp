// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "radio/option_text.h"

#include <cstdio>

namespace {

std::string format_number(const char* format, int a, int b = 0)
{
    char text[32];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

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
std::string timer_text(uint8_t value)
{
    if (value == 0) return "Off";
    return format_number("%dm%02dsec", value / 2, (value % 2) * 30);
}

std::string penalty_text(uint8_t value)
{
    if (value == 0) return "Off";
    return format_number("%dsec", value);
}

}  // namespace

using O = option_record;
constexpr std::array<option_field, option_slots> option_fields = {{
    {"Lower PTT key:", &O::lower_ptt_key, pick<low_ptt_burst>, true},
    {"Scanning operation:", &O::scanning_operation, pick<enable_disable>},
    {"Tone burst:", &O::tone_burst, pick<enable_disable>},
    {},
    {"Auto power off:", &O::auto_power_off, pick<off_on>},
    {"LCD Display:", &O::lcd_display, pick<freq_ch>},
    {"MONI key:", &O::moni_key, pick<enable_disable>},
    {"Batt low indicator:", &O::batt_low_indicator, pick<off_on>},
    {"Power change:", &O::power_change, pick<enable_disable>},
    {"KL/FL:", &O::kl_fl, pick<kl_fl_texts>},
    {"TSQ Status change:", &O::tsq_status_change, pick<enable_disable>},
    {"KL/FL Key:", &O::kl_fl_key, pick<enable_disable>},
    {},
    {},
    {"Time out timer:", &O::time_out_timer, timer_text},
    {"Tuning step:", &O::tuning_step, pick<tuning_step_texts>},
    {"TOT Penalty:", &O::tot_penalty, penalty_text},
    {"Ch Data Overwrite:", &O::ch_data_overwrite, pick<enable_disable>},
    {},
    {},
    {"DTMF 1st digit:", &O::dtmf_1st_digit, pick<dtmf_time_texts>, true},
    {"RX Freq. range:", &O::rx_freq_range, pick<default_expanded>},
    {"DTMF TX interval:", &O::dtmf_tx_interval, pick<dtmf_time_texts>, true},
    {"TX RX Freq. range:", &O::tx_rx_freq_range, pick<default_expanded>},
    {"DTMF burst delay:", &O::dtmf_burst_delay, pick<burst_delay_texts>, true},
    {"Forced Conv.mode:", &O::forced_conv_mode, pick<conv_mode_texts>, true},
    {},
    {},
    {},
    {},
    {},
    {},
}};

bool hidden_on_model(const option_field& field, radio_model model)
{
    return field.rz351_only && model == radio_model::rz350;
}

std::string option_value_text(const radio_data& radio, int slot)
{
    if (slot < 0 || slot >= option_slots) return "";
    const option_field& f = option_fields[slot];
    if (!f.label) return "";
    return hidden_on_model(f, radio.model) ? not_on_this_model : f.value(radio.option.*f.field);
}

std::string option_row_text(std::string_view label, std::string_view value)
{
    auto fitted = [](std::string_view text, int width) {
        std::string out(text.substr(0, static_cast<size_t>(width)));
        out.resize(static_cast<size_t>(width), ' ');
        return out;
    };
    return " " + fitted(label, option_label_width) + fitted(value, option_value_width);
}
