// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "radio/codec.h"

#include <algorithm>
#include <span>

#include "radio/frequency.h"
#include "radio/image_layout.h"

namespace {

using namespace image_layout;

// Packed BCD, read and written one nibble at a time so that a field may
// start or end in the middle of a byte (the squelch code ends in a high
// nibble). A nibble above 9 counts with its own value, as the radio's own
// firmware does; the field's clamp then bounds the result.
int nibble_at(const image_buffer& image, int offset, int index)
{
    const uint8_t b = image[offset + index / 2];
    return index % 2 == 0 ? b >> 4 : b & 0x0F;
}

int64_t read_bcd(const image_buffer& image, int offset, int digits)
{
    // Each nibble adds one decimal place: bytes 14 5x read as three digits give 145, and the last
    // low nibble is not touched. A nibble above 9 carries over, so 1A gives 20.
    int64_t value = 0;
    for (int i = 0; i < digits; ++i) value = value * 10 + nibble_at(image, offset, i);
    return value;
}

void write_bcd(image_buffer& image, int offset, int digits, int64_t value)
{
    // A negative value would give negative remainders, which are no BCD digits, so it is stored as
    // zero.
    value = std::max<int64_t>(value, 0);
    // Works from the last digit back, so a value too long for the field loses its leading digits:
    // 12345 in four digits is stored as 2345.
    for (int i = digits - 1; i >= 0; --i) {
        const auto digit = static_cast<uint8_t>(value % 10);
        value /= 10;
        uint8_t& b = image[offset + i / 2];
        // Replaces one nibble and keeps the other, so a field with an odd number of digits leaves
        // its neighbour in the shared byte intact.
        b = i % 2 == 0 ? static_cast<uint8_t>((b & 0x0F) | digit << 4)
                       : static_cast<uint8_t>((b & 0xF0) | digit);
    }
}

// Index of the BCD word in the table, 0 when none matches.
int index_of_word(std::span<const uint16_t> table, uint8_t high, uint8_t low)
{
    const uint16_t word = static_cast<uint16_t>(high << 8 | low);
    const auto it = std::find(table.begin(), table.end(), word);
    return it == table.end() ? 0 : static_cast<int>(it - table.begin());
}

template <class R>
void encode_field(const field<R>& f, const R& record, image_buffer& image, int base)
{
    const int64_t v = f.value.get(record);
    const int at = base + f.offset;
    switch (f.how) {
    case kind::bits: {
        const int64_t mask = (int64_t{1} << f.width) - 1;
        // ORs the bits in because several fields share a byte. Nothing is cleared first, so the
        // result is right only on an image that started as zeros, as encode_image provides.
        image[at] = static_cast<uint8_t>(image[at] | (v & mask) << f.shift);
        break;
    }
    case kind::bcd:
        write_bcd(image, at, f.width, v);
        break;
    case kind::freq:
        // Stored in units of 100 Hz: 145500000 becomes the digits 01455000, and anything below 100
        // Hz is dropped.
        write_bcd(image, at, 8, v / 100);
        break;
    case kind::word:
        image[at] = static_cast<uint8_t>(v >> 8 & 0x7F);
        image[at + 1] = static_cast<uint8_t>(v & 0xFF);
        break;
    case kind::digit_bytes:
        for (int i = f.width - 1, rest = static_cast<int>(v); i >= 0; --i, rest /= 10)
            image[at + i] = static_cast<uint8_t>(rest % 10);
        break;
    case kind::table_word: {
        // An index outside the table is written as entry 0, the same entry decoding falls back to
        // for an unknown word.
        const uint16_t word = v >= 0 && v < static_cast<int64_t>(f.table.size()) ? f.table[v] : f.table[0];
        image[at] = static_cast<uint8_t>(word >> 8);
        image[at + 1] = static_cast<uint8_t>(word & 0xFF);
        break;
    }
    }
}

template <class R>
void decode_field(const field<R>& f, R& record, const image_buffer& image, int base)
{
    const int at = base + f.offset;
    int64_t v = 0;
    switch (f.how) {
    case kind::bits:
        // Uses decode_width, not width: the deviation_adjust byte is written whole, but 07 comes
        // back as 3.
        v = image[at] >> f.shift & ((1 << f.decode_width) - 1);
        break;
    case kind::bcd:
        v = std::min(read_bcd(image, at, f.width), f.max);
        break;
    case kind::freq:
        v = std::min(read_bcd(image, at, 8) * 100, max_frequency);
        break;
    case kind::word:
        // Bit 15 is not masked off here, so a word with it set ends at the limit: 8001 reads as
        // 32769 and becomes 32767.
        v = std::min<int64_t>(image[at] << 8 | image[at + 1], f.max);
        break;
    case kind::digit_bytes:
        // Only the low nibble of each byte counts, so 31 and 01 both read as the digit 1.
        for (int i = 0; i < f.width; ++i) v = v * 10 + (image[at + i] & 0x0F);
        v = std::min(v, f.max);
        break;
    case kind::table_word:
        v = index_of_word(f.table, image[at], image[at + 1]);
        break;
    }
    // The setter casts to the member's own type, so the limits above must be applied before this.
    f.value.set(record, v);
}

template <class R, size_t N>
void encode_all(const std::array<field<R>, N>& layout, const R& record, image_buffer& image, int base)
{
    for (const field<R>& f : layout) encode_field(f, record, image, base);
}

template <class R, size_t N>
void decode_all(const std::array<field<R>, N>& layout, R& record, const image_buffer& image, int base)
{
    for (const field<R>& f : layout) decode_field(f, record, image, base);
}

int32_t clamp_frequency(int64_t hz) { return static_cast<int32_t>(std::clamp<int64_t>(hz, 0, max_frequency)); }

// A product above the top is clamped before rounding, so the raster never
// sees a value that could round past what an int32 holds.
int32_t snapped_frequency(int64_t hz, uint8_t tuning_step)
{
    if (hz >= max_frequency) return static_cast<int32_t>(max_frequency);
    // Clamped again after rounding, since the raster can round up past the top: 999994000 on the
    // 12.5 kHz raster becomes 1000000000 and is brought back to 999995000.
    return clamp_frequency(snap_to_raster(static_cast<int32_t>(std::max<int64_t>(hz, 0)), tuning_step));
}

// Rows 0..39 as 00 nn; CAL as 0C 00; VFO as 0A 00. The same code names the
// row itself (bytes 0..1) and the priority channel (bytes 14..15).
void write_row_code(image_buffer& image, int at, int row)
{
    // Only one of the two code bytes is written in each case; the other keeps the zero it has in a
    // fresh image. A row number outside the table is coded as VFO.
    if (row == cal_row) {
        image[at] = row_code_cal;
    } else if (row == vfo_row || row < 0 || row >= channel_rows) {
        image[at] = row_code_vfo;
    } else {
        write_bcd(image, at + 1, 2, row);
    }
}

uint8_t read_priority_row(const image_buffer& image, int at)
{
    // Looser than a block's own code: anything but CAL or a row is VFO.
    if (image[at] == row_code_cal) return cal_row;
    if (image[at] != 0x00) return vfo_row;
    const int row = static_cast<int>(read_bcd(image, at + 1, 2));
    // Two digits can name more rows than there are memory channels; 47, for instance, falls back
    // to VFO.
    return static_cast<uint8_t>(row < memory_channels ? row : vfo_row);
}

enum shift_direction : uint8_t { simplex = 0, shift_down = 1, shift_up = 2 };

void encode_channel(const ch_record& r, int row, image_buffer& image)
{
    const int base = channel_block_offset(row);
    write_row_code(image, base + ch_row_code, row);
    // The image marks a row in use, the record marks it blank, so the bit is the inverse of the
    // field.
    if (!r.blank) image[base + ch_flags] |= 0x80;
    encode_all(channel_layout, r, image, base);
    write_row_code(image, base + ch_priority_row, r.prich_ch);

    const int64_t rx = r.rxfreq;
    const int64_t tx = r.txfreq;
    const shift_direction direction = rx == tx ? simplex : rx > tx ? shift_down : shift_up;
    // Shares its byte with txoff, power and pttid from the table, so it is added to the bits
    // already there.
    image[base + ch_tx_flags] |= direction;
    // The shift is stored without a sign, the direction bits carry it: receive 145600000 and
    // transmit 145000000 give shift_down and the digits 00006000.
    write_bcd(image, base + ch_shift_offset, 8, (rx > tx ? rx - tx : tx - rx) / 100);
    write_bcd(image, base + ch_txfreq, 8, tx / 100);
}

void decode_channel(ch_record& r, int row, const image_buffer& image, uint8_t tuning_step)
{
    const int base = channel_block_offset(row);
    decode_all(channel_layout, r, image, base);
    r.row_tag = static_cast<uint8_t>(row);
    // CAL and VFO count as in use whatever their flag bit says.
    r.blank = (row == cal_row || row == vfo_row) ? 0 : (image[base + ch_flags] & 0x80) == 0;
    // Must come before the transmit frequency is worked out, which starts from the rounded receive
    // frequency.
    r.rxfreq = snapped_frequency(r.rxfreq, tuning_step);
    r.prich_ch = read_priority_row(image, base + ch_priority_row);

    const int64_t offset = std::min(read_bcd(image, base + ch_shift_offset, 8) * 100, max_frequency);
    switch (image[base + ch_tx_flags] & 0x03) {
    // A shift larger than the receive frequency ends at 0 instead of going negative.
    case shift_down: r.txfreq = snapped_frequency(std::max<int64_t>(r.rxfreq - offset, 0), tuning_step); break;
    case shift_up: r.txfreq = snapped_frequency(r.rxfreq + offset, tuning_step); break;
    // Direction codes 0 and 3 both mean that transmit equals receive.
    default: r.txfreq = r.rxfreq; break;
    }
}

void encode_dialer(const dialer_record& d, int k, image_buffer& image)
{
    const int base = dialer_block_offset(k);
    // Dialer blocks are numbered from 1 in the image, while k counts from 0.
    image[base + dialer_number] = static_cast<uint8_t>(k + 1);
    image[base + dialer_length_byte] = d.dialer_length;
    std::copy(d.dialer_digits.begin(), d.dialer_digits.end(), image.begin() + base + dialer_digits_byte);
}

void decode_dialer(dialer_record& d, int k, const image_buffer& image)
{
    const int base = dialer_block_offset(k);
    // The length is capped at the size of the digit array; the digits are copied in full, also
    // those beyond the length.
    d.dialer_length = std::min<uint8_t>(image[base + dialer_length_byte], dialer_max_digits);
    std::copy_n(image.begin() + base + dialer_digits_byte, dialer_max_digits, d.dialer_digits.begin());
}

}  // namespace

image_buffer encode_image(const radio_data& radio)
{
    // Must start as zeros, because bit fields are ORed in and row codes write only one byte. Bytes
    // that no field covers, such as the tail block, stay zero.
    image_buffer image{};
    encode_all(factory_layout, radio.factory, image, 0);
    encode_all(option_layout, radio.option, image, 0);
    for (int row = 0; row < channel_rows; ++row) encode_channel(radio.channels[row], row, image);
    for (int k = 0; k < dialer_memories; ++k) encode_dialer(radio.dialers[k], k, image);
    return image;
}

radio_data decode_image(const image_buffer& image, radio_model model)
{
    radio_data radio;
    radio.model = model;
    // Settings first: the channel frequencies are rounded with the tuning
    // step just decoded.
    decode_all(factory_layout, radio.factory, image, 0);
    decode_all(option_layout, radio.option, image, 0);
    for (int row = 0; row < channel_rows; ++row)
        decode_channel(radio.channels[row], row, image, radio.option.tuning_step);
    for (int k = 0; k < dialer_memories; ++k) decode_dialer(radio.dialers[k], k, image);
    return radio;
}

std::vector<int32_t> channels_in_use(const image_buffer& image)
{
    std::vector<int32_t> freqs;
    // CAL and VFO are left out, and unused rows are skipped, so a position in the result is not a
    // row number. The frequencies are not rounded to the raster, unlike those of decode_image.
    for (int row = 0; row < memory_channels; ++row) {
        const int base = channel_block_offset(row);
        if (image[base + ch_flags] & 0x80)
            freqs.push_back(clamp_frequency(read_bcd(image, base + ch_rxfreq, 8) * 100));
    }
    return freqs;
}
