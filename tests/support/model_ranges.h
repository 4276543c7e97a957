// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The ranges every field of the model must keep (what decoding promises for
// any bytes), and random models such as the editors produce. Header only:
// the fuzz target includes it too.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "radio/image_layout.h"
#include "radio/radio_data.h"

namespace test {

// The first field outside its range, as "name=value", or "" when none is.
inline std::string model_range_fault(const radio_data& radio)
{
    std::string fault;
    // Both bounds are inclusive. Once a fault is recorded later calls change nothing, so the order
    // of the checks decides which field is reported. Values widen to int64_t, so one lambda serves
    // fields of different integer types.
    auto check = [&](const char* name, int64_t v, int64_t lo, int64_t hi) {
        if (fault.empty() && (v < lo || v > hi)) fault = std::string(name) + "=" + std::to_string(v);
    };
    using image_layout::largest;
    constexpr int64_t top = image_layout::max_frequency;
    for (int r = 0; r < channel_rows; ++r) {
        const ch_record& c = radio.channels[r];
        // Only the memory rows may be blank; from row memory_channels on, 1 is already a fault.
        check("blank", c.blank, 0, r >= memory_channels ? 0 : 1);
        check("rxfreq", c.rxfreq, 0, top);
        check("txfreq", c.txfreq, 0, top);
        check("decoder", c.decoder, 0, 1);
        // The tone is an index into a table of ctcss_tone_count entries, so the count itself is
        // out of range.
        check("decoder_tone", c.decoder_tone, 0, ctcss_tone_count - 1);
        // Bounds written with largest come from image_layout by member pointer, so they follow the
        // layout instead of being repeated here.
        check("sqltype", c.sqltype, 0, largest<&ch_record::sqltype>());
        check("sqlcode", c.sqlcode, 0, largest<&ch_record::sqlcode>());
        check("bclo", c.bclo, 0, 1);
        check("scanskip", c.scanskip, 0, 1);
        check("btsave", c.btsave, 0, 1);
        check("prich", c.prich, 0, 1);
        // The upper bound is vfo_row itself, so a priority channel may name that row as well as
        // the ones before it.
        check("prich_ch", c.prich_ch, 0, vfo_row);
        check("txoff", c.txoff, 0, 1);
        check("encoder", c.encoder, 0, 1);
        check("encoder_tone", c.encoder_tone, 0, ctcss_tone_count - 1);
        check("power", c.power, 0, largest<&ch_record::power>());
        check("pttid", c.pttid, 0, 1);
    }
    // A length of 0 is in range and stands for a dialer without digits.
    for (const dialer_record& d : radio.dialers) check("dialer_length", d.dialer_length, 0, dialer_max_digits);
    const factory_record& f = radio.factory;
    check("auto_alignment", f.auto_alignment, 0, 1);
    check("manual_alignment", f.manual_alignment, 0, 1);
    check("deviation_select", f.deviation_select, 0, 1);
    check("deviation_adjust", f.deviation_adjust, 0, largest<&factory_record::deviation_adjust>());
    check("vco_shift", f.vco_shift, 0, largest<&factory_record::vco_shift>());
    check("model_no", f.model_no, 0, largest<&factory_record::model_no>());
    check("version", f.version, 0, largest<&factory_record::version>());
    check("serial_no", f.serial_no, 0, largest<&factory_record::serial_no>());
    check("production_date", f.production_date, 0, largest<&factory_record::production_date>());
    check("rated_tx_power", f.rated_tx_power, 0, largest<&factory_record::rated_tx_power>());
    // These values share one name, so a fault gives the offending number but not which of the
    // seven fields held it.
    for (int32_t v : {f.freq_range1_min, f.freq_range1_max, f.freq_range2_min, f.freq_range2_max,
                      f.freq_range3_min, f.freq_range3_max, f.if_freq})
        check("range or if", v, 0, top);
    check("alignment_mode", f.alignment_mode, 0, 1);
    check("heterodyne", f.heterodyne, 0, 1);
    const option_record& o = radio.option;
    check("time_out_timer", o.time_out_timer, 0, largest<&option_record::time_out_timer>());
    check("dtmf_1st_digit", o.dtmf_1st_digit, 0, largest<&option_record::dtmf_1st_digit>());
    check("tot_penalty", o.tot_penalty, 0, largest<&option_record::tot_penalty>());
    check("dtmf_burst_delay", o.dtmf_burst_delay, 0, largest<&option_record::dtmf_burst_delay>());
    check("dtmf_tx_interval", o.dtmf_tx_interval, 0, largest<&option_record::dtmf_tx_interval>());
    check("spare_82_76", o.spare_82_76, 0, largest<&option_record::spare_82_76>());
    check("spare_82_0", o.spare_82_0, 0, 1);
    check("spare_83_86", o.spare_83_86, 0, largest<&option_record::spare_83_86>());
    check("tuning_step", o.tuning_step, 0, tuning_step_count - 1);
    check("forced_conv_mode", o.forced_conv_mode, 0, largest<&option_record::forced_conv_mode>());
    check("spare_90_76", o.spare_90_76, 0, largest<&option_record::spare_90_76>());
    check("spare_90_54", o.spare_90_54, 0, largest<&option_record::spare_90_54>());
    check("kl_fl", o.kl_fl, 0, largest<&option_record::kl_fl>());
    // The flags share a name too; a fault reads "option flag=2", for example.
    for (uint8_t v : {o.lcd_display, o.lower_ptt_key, o.auto_power_off, o.batt_low_indicator, o.kl_fl_key,
                      o.moni_key, o.power_change, o.tsq_status_change, o.scanning_operation, o.tone_burst,
                      o.rx_freq_range, o.tx_rx_freq_range, o.ch_data_overwrite})
        check("option flag", v, 0, 1);
    return fault;
}

// A model the editors could have produced: every value inside the range its
// editor offers, channel frequencies on the 5 kHz raster inside range 3,
// factory frequencies in whole 100 Hz.
template <class Rng>
void random_editor_model(Rng& rng, radio_data& radio)
{
    // Both ends can be drawn, and lo must not exceed hi. Each call takes from rng, so adding,
    // removing or moving a pick changes the values that the same seed gives to the fields after
    // it.
    auto pick = [&](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng); };
    factory_record& f = radio.factory;
    // These raw bytes may take any value, which is why model_range_fault has no check for them.
    for (uint8_t* b : {&f.ref_freq, &f.tx_power_h, &f.tx_power_l, &f.volume, &f.squelch, &f.s_meter_1,
                       &f.s_meter_f, &f.max_sens_h, &f.max_sens_m, &f.max_sens_l, &f.adjust_freq_h,
                       &f.adjust_freq_m, &f.adjust_freq_l})
        *b = static_cast<uint8_t>(pick(0, 255));
    f.auto_alignment = pick(0, 1);
    f.manual_alignment = pick(0, 1);
    f.deviation_select = pick(0, 1);
    // A literal bound, here and below, keeps to what the editor offers, while model_range_fault
    // tests this field against the layout's largest value.
    f.deviation_adjust = pick(0, 2);
    f.vco_shift = pick(0, image_layout::largest<&factory_record::vco_shift>());
    f.model_no = pick(0, image_layout::largest<&factory_record::model_no>());
    f.version = pick(0, image_layout::largest<&factory_record::version>());
    f.serial_no = pick(0, image_layout::largest<&factory_record::serial_no>());
    f.production_date = pick(0, image_layout::largest<&factory_record::production_date>());
    f.rated_tx_power = pick(0, image_layout::largest<&factory_record::rated_tx_power>());
    // The product is formed in 64 bits and peaks at 999,995,000, so the cast to int32_t loses
    // nothing.
    for (int32_t* v : {&f.freq_range1_min, &f.freq_range1_max, &f.freq_range2_min, &f.freq_range2_max,
                       &f.if_freq})
        *v = static_cast<int32_t>(pick(0, 9'999'950) * 100);
    // The minimum lies in 100,000,000 to 200,000,000 and the maximum in 200,000,000 to
    // 480,000,000, so they can meet but never cross. raster_freq depends on that order, and on
    // both being set before it is first called.
    f.freq_range3_min = static_cast<int32_t>(pick(1000, 2000) * 100'000);
    f.freq_range3_max = static_cast<int32_t>(pick(2000, 4800) * 100'000);
    f.alignment_mode = pick(0, 1);
    f.heterodyne = pick(0, 1);

    option_record& o = radio.option;
    o.time_out_timer = pick(0, 15);
    o.dtmf_1st_digit = pick(0, 3);
    o.tot_penalty = pick(0, 15);
    o.dtmf_burst_delay = pick(0, 3);
    o.dtmf_tx_interval = pick(0, 3);
    o.spare_82_76 = pick(0, 3);
    o.spare_82_0 = pick(0, 1);
    o.spare_83_86 = pick(0, 9999);
    o.tuning_step = pick(0, tuning_step_count - 1);
    o.forced_conv_mode = pick(0, 3);
    o.spare_90_76 = pick(0, 3);
    o.spare_90_54 = pick(0, 3);
    o.kl_fl = pick(0, 2);
    for (uint8_t* v : {&o.lcd_display, &o.lower_ptt_key, &o.auto_power_off, &o.batt_low_indicator, &o.kl_fl_key,
                       &o.moni_key, &o.power_change, &o.tsq_status_change, &o.scanning_operation, &o.tone_burst,
                       &o.rx_freq_range, &o.tx_rx_freq_range, &o.ch_data_overwrite})
        *v = pick(0, 1);

    // Drawing the step number and multiplying back keeps the result on the raster. Both limits are
    // multiples of 100,000, so dividing by 5000 is exact and the result cannot leave the range: a
    // minimum of 150,000,000 gives step 30,000, and step 30,001 gives 150,005,000.
    auto raster_freq = [&] {
        return static_cast<int32_t>(pick(f.freq_range3_min / 5000, f.freq_range3_max / 5000) * 5000);
    };
    for (int r = 0; r < channel_rows; ++r) {
        ch_record& c = radio.channels[r];
        // Rows past the memory channels get 0 without a draw, matching the bound model_range_fault
        // sets for them.
        c.blank = r < memory_channels ? pick(0, 1) : 0;
        c.rxfreq = raster_freq();
        // About one row in three transmits on its receive frequency; the others draw a second
        // frequency of their own, which may still happen to be equal.
        c.txfreq = pick(0, 2) == 0 ? c.rxfreq : raster_freq();
        c.decoder = pick(0, 1);
        c.decoder_tone = pick(0, ctcss_tone_count - 1);
        c.sqltype = pick(0, 1);
        c.sqlcode = pick(0, 999);
        c.bclo = pick(0, 1);
        c.scanskip = pick(0, 1);
        c.btsave = pick(0, 1);
        c.prich = pick(0, 1);
        c.prich_ch = pick(0, vfo_row);
        c.txoff = pick(0, 1);
        c.encoder = pick(0, 1);
        c.encoder_tone = pick(0, ctcss_tone_count - 1);
        // Starts at 1, although model_range_fault also accepts 0.
        c.power = pick(1, 3);
        c.pttid = pick(0, 1);
        c.row_tag = pick(0, 255);
    }
    for (dialer_record& d : radio.dialers) {
        // Clearing the record first matters when the caller reuses a model: digits left from a
        // longer number would otherwise stay behind the new length.
        d = dialer_record{};
        d.dialer_length = pick(0, dialer_max_digits);
        // Only the digits within the length are drawn. With length 3, entries 0 to 2 get values
        // from 0 to 15 and the rest keep their cleared state; with length 0 the loop does not run.
        for (int i = 0; i < d.dialer_length; ++i) d.dialer_digits[i] = pick(0, 15);
    }
}

}  // namespace test
