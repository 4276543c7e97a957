// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Where each field of the model sits in the 1688-byte memory image. The
// codec encodes and decodes by these tables alone, so one row here is the
// whole truth about a field's bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>

#include "radio/model.h"

namespace image_layout {

// Regions of the image, each sent as one block or a run of blocks.
constexpr int settings_offset = 0;
constexpr int factory_block_size = 32;  // model, serial number, ranges...
constexpr int alignment_block_offset = 32;
constexpr int alignment_block_size = 48;
constexpr int option_block_offset = 80;
constexpr int option_block_size = 16;
constexpr int channel_blocks_offset = 96;
constexpr int channel_block_size = 32;
constexpr int dialer_blocks_offset = 1440;
constexpr int dialer_block_size = 24;
constexpr int tail_block_offset = 1656;  // filled only by a read from the radio
constexpr int tail_block_size = 32;

static_assert(alignment_block_offset == settings_offset + factory_block_size);
static_assert(option_block_offset == alignment_block_offset + alignment_block_size);
static_assert(channel_blocks_offset == option_block_offset + option_block_size);
static_assert(dialer_blocks_offset == channel_blocks_offset + channel_block_size * channel_rows);
static_assert(tail_block_offset == dialer_blocks_offset + dialer_block_size * dialer_memories);
static_assert(tail_block_offset + tail_block_size == image_size);

constexpr int channel_block_offset(int row) { return channel_blocks_offset + channel_block_size * row; }
constexpr int dialer_block_offset(int k) { return dialer_blocks_offset + dialer_block_size * k; }

// The row code of a channel block (and of its priority row): 00 and two BCD
// digits for rows 00..39, 0C 00 for CAL, 0A 00 for VFO.
constexpr uint8_t row_code_cal = 0x0C;
constexpr uint8_t row_code_vfo = 0x0A;
// The row a received block names; only the low four bits of the first byte
// are looked at. Nothing for a code that names no row.
constexpr std::optional<int> row_of_code(uint8_t first, uint8_t second)
{
    switch (first & 0x0F) {
    case 0x0: {
        const int row = (second >> 4) * 10 + (second & 0x0F);
        if (row < memory_channels) return row;
        return std::nullopt;
    }
    case row_code_cal: return cal_row;
    case row_code_vfo: return vfo_row;
    default: return std::nullopt;
    }
}

// Bytes within a channel block that the codec handles outside the table.
constexpr int ch_row_code = 0;       // 2 bytes
constexpr int ch_flags = 2;          // bit 7: row in use
constexpr int ch_rxfreq = 3;         // 8 BCD digits, 100 Hz
constexpr int ch_priority_row = 14;  // 2 bytes, coded like ch_row_code
constexpr int ch_tx_flags = 16;      // bits 1..0: shift direction
constexpr int ch_shift_offset = 17;  // 8 BCD digits, 100 Hz
constexpr int ch_txfreq = 24;        // 8 BCD digits, written, never read back

// Bytes within a dialer block.
constexpr int dialer_number = 0;
constexpr int dialer_length_byte = 1;
constexpr int dialer_digits_byte = 2;

// The largest frequency decoding lets into the model, Hz.
constexpr int64_t max_frequency = 999'995'000;

constexpr int64_t largest_of_digits(int digits) { return digits == 0 ? 0 : 10 * largest_of_digits(digits - 1) + 9; }

enum class kind : uint8_t {
    bits,         // width bits at shift within one byte
    bcd,          // width BCD digits from the byte's high nibble, clamped to max
    freq,         // 8 BCD digits in 100 Hz units, clamped to max_frequency
    word,         // 16 bits high byte first; bit 15 cleared on encode, clamped to max
    digit_bytes,  // width bytes, one decimal digit in each
    table_word,   // the index's 16-bit BCD word from table, high byte first
};

// Reads and writes one member of a record as a plain integer.
template <class R>
struct accessor {
    int64_t (*get)(const R&);
    void (*set)(R&, int64_t);
};

template <class T>
struct member_of;
template <class R, class V>
struct member_of<V R::*> {
    using record = R;
    using value = V;
};

template <auto member>
constexpr accessor<typename member_of<decltype(member)>::record> at()
{
    using m = member_of<decltype(member)>;
    return {[](const typename m::record& r) -> int64_t { return r.*member; },
            [](typename m::record& r, int64_t v) { r.*member = static_cast<typename m::value>(v); }};
}

template <class R>
struct field {
    kind how;
    int offset;
    int shift;
    int width;         // bits, digits or bytes, by kind
    int decode_width;  // bits kept by decoding (bits only)
    int64_t max;
    std::span<const uint16_t> table;
    accessor<R> value;
};

template <class R>
constexpr field<R> bits(int offset, int shift, int width, accessor<R> a)
{
    return {kind::bits, offset, shift, width, width, 0, {}, a};
}
template <class R>
constexpr field<R> flag(int offset, int bit, accessor<R> a)
{
    return bits(offset, bit, 1, a);
}
template <class R>
constexpr field<R> plain_byte(int offset, accessor<R> a)
{
    return bits(offset, 0, 8, a);
}
template <class R>
constexpr field<R> bcd(int offset, int digits, accessor<R> a)
{
    return {kind::bcd, offset, 0, digits, 0, largest_of_digits(digits), {}, a};
}
template <class R>
constexpr field<R> freq(int offset, accessor<R> a)
{
    return {kind::freq, offset, 0, 8, 0, max_frequency, {}, a};
}
template <class R>
constexpr field<R> table_word(int offset, std::span<const uint16_t> table, accessor<R> a)
{
    return {kind::table_word, offset, 0, 2, 0, 0, table, a};
}

using F = factory_record;
using O = option_record;
using C = ch_record;

inline constexpr auto factory_layout = std::to_array<field<F>>({
    plain_byte(0, at<&F::ref_freq>()),
    plain_byte(1, at<&F::tx_power_h>()),
    plain_byte(3, at<&F::tx_power_l>()),
    plain_byte(4, at<&F::volume>()),
    plain_byte(5, at<&F::squelch>()),
    plain_byte(6, at<&F::s_meter_1>()),
    plain_byte(7, at<&F::s_meter_f>()),
    plain_byte(8, at<&F::max_sens_h>()),
    plain_byte(9, at<&F::max_sens_m>()),
    plain_byte(10, at<&F::max_sens_l>()),
    plain_byte(11, at<&F::adjust_freq_h>()),
    plain_byte(12, at<&F::adjust_freq_m>()),
    plain_byte(13, at<&F::adjust_freq_l>()),
    flag(14, 7, at<&F::auto_alignment>()),
    flag(14, 6, at<&F::manual_alignment>()),
    flag(14, 5, at<&F::deviation_select>()),
    // The whole byte goes out; only its low two bits come back.
    {kind::bits, 15, 0, 8, 2, 0, {}, at<&F::deviation_adjust>()},
    bcd(18, 4, at<&F::vco_shift>()),  // MHz
    {kind::word, 32, 0, 2, 0, 32767, {}, at<&F::model_no>()},
    bcd(34, 2, at<&F::version>()),
    bcd(35, 6, at<&F::serial_no>()),
    bcd(38, 6, at<&F::production_date>()),
    bcd(41, 4, at<&F::rated_tx_power>()),  // tenths of a watt
    freq(43, at<&F::freq_range1_min>()),
    freq(47, at<&F::freq_range1_max>()),
    freq(51, at<&F::freq_range2_min>()),
    freq(55, at<&F::freq_range2_max>()),
    freq(59, at<&F::freq_range3_min>()),
    freq(63, at<&F::freq_range3_max>()),
    flag(75, 7, at<&F::alignment_mode>()),
    flag(75, 6, at<&F::heterodyne>()),
    freq(76, at<&F::if_freq>()),
});

inline constexpr auto option_layout = std::to_array<field<O>>({
    // time_out_timer has six bits: the editor offers 0..15, the radio takes 0..63.
    bits(80, 2, 6, at<&O::time_out_timer>()),
    bits(80, 0, 2, at<&O::dtmf_1st_digit>()),
    bits(81, 4, 4, at<&O::tot_penalty>()),
    bits(81, 2, 2, at<&O::dtmf_burst_delay>()),
    bits(81, 0, 2, at<&O::dtmf_tx_interval>()),
    bits(82, 6, 2, at<&O::spare_82_76>()),
    flag(82, 5, at<&O::lcd_display>()),
    flag(82, 4, at<&O::lower_ptt_key>()),
    flag(82, 3, at<&O::auto_power_off>()),
    flag(82, 1, at<&O::batt_low_indicator>()),
    flag(82, 0, at<&O::spare_82_0>()),
    {kind::digit_bytes, 83, 0, 4, 0, largest_of_digits(4), {}, at<&O::spare_83_86>()},
    table_word(87, tuning_step_table, at<&O::tuning_step>()),
    bits(89, 6, 2, at<&O::forced_conv_mode>()),
    flag(89, 5, at<&O::kl_fl_key>()),
    flag(89, 4, at<&O::moni_key>()),
    flag(89, 3, at<&O::power_change>()),
    flag(89, 2, at<&O::tsq_status_change>()),
    flag(89, 1, at<&O::scanning_operation>()),
    flag(89, 0, at<&O::tone_burst>()),
    bits(90, 6, 2, at<&O::spare_90_76>()),
    bits(90, 4, 2, at<&O::spare_90_54>()),
    bits(90, 0, 2, at<&O::kl_fl>()),
    flag(91, 7, at<&O::rx_freq_range>()),
    flag(91, 6, at<&O::tx_rx_freq_range>()),
    flag(91, 3, at<&O::ch_data_overwrite>()),
});

// Offsets within one 32-byte channel block. The row code, the in-use bit,
// the priority row and the shift are derived values the codec works out.
inline constexpr auto channel_layout = std::to_array<field<C>>({
    flag(ch_flags, 6, at<&C::scanskip>()),
    flag(ch_flags, 1, at<&C::bclo>()),
    flag(ch_flags, 0, at<&C::btsave>()),
    freq(ch_rxfreq, at<&C::rxfreq>()),
    bits(8, 5, 3, at<&C::sqltype>()),
    flag(8, 4, at<&C::decoder>()),
    flag(8, 3, at<&C::encoder>()),
    flag(8, 0, at<&C::prich>()),
    table_word(9, ctcss_tone_table, at<&C::decoder_tone>()),
    table_word(12, ctcss_tone_table, at<&C::encoder_tone>()),
    flag(ch_tx_flags, 7, at<&C::txoff>()),
    bits(ch_tx_flags, 5, 2, at<&C::power>()),
    flag(ch_tx_flags, 4, at<&C::pttid>()),
    // Three digits: hundreds and tens in byte 21, units in the high nibble of 22.
    bcd(21, 3, at<&C::sqlcode>()),
});

// The largest value decoding lets into a field, and so what the text forms
// and the editors let in.
template <class R>
constexpr int64_t largest_value(const field<R>& f)
{
    switch (f.how) {
    case kind::bits: return (int64_t{1} << f.decode_width) - 1;
    case kind::freq: return max_frequency;
    case kind::table_word: return static_cast<int64_t>(f.table.size()) - 1;
    default: return f.max;
    }
}

template <auto member>
consteval int64_t largest()
{
    using R = typename member_of<decltype(member)>::record;
    const auto find = [](const auto& layout) {
        for (const field<R>& f : layout)
            if (f.value.get == at<member>().get) return largest_value(f);
        throw "the member has no field in the layout";
    };
    if constexpr (std::is_same_v<R, F>) return find(factory_layout);
    else if constexpr (std::is_same_v<R, O>) return find(option_layout);
    else return find(channel_layout);
}

}  // namespace image_layout
