// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "radio/model.h"

// Holds the tone and step tables that records index, and converts dialer digits between stored
// codes and text. The default file name depends on the model alone.
std::string default_file_name(radio_model model)
{
    return model == radio_model::rz350 ? "noname.350" : "noname.351";
}

// Records store the index, so reordering changes their meaning. ctcss_tone_texts must keep step:
// index 12 is 0x1000 here and "100.0" there.
constexpr std::array<uint16_t, ctcss_tone_count> ctcss_tone_table = {
    0x0670, 0x0693, 0x0719, 0x0744, 0x0770, 0x0797, 0x0825, 0x0854, 0x0885, 0x0915,
    0x0948, 0x0974, 0x1000, 0x1035, 0x1072, 0x1109, 0x1148, 0x1188, 0x1230, 0x1273,
    0x1318, 0x1365, 0x1413, 0x1462, 0x1514, 0x1567, 0x1598, 0x1622, 0x1655, 0x1679,
    0x1713, 0x1738, 0x1773, 0x1799, 0x1835, 0x1862, 0x1899, 0x1928, 0x1966, 0x1995,
    0x2035, 0x2065, 0x2107, 0x2181, 0x2257, 0x2291, 0x2336, 0x2418, 0x2503, 0x2541,
};

constexpr std::array<const char*, ctcss_tone_count> ctcss_tone_texts = {
    " 67.0", " 69.3", " 71.9", " 74.4", " 77.0", " 79.7", " 82.5", " 85.4", " 88.5", " 91.5",
    " 94.8", " 97.4", "100.0", "103.5", "107.2", "110.9", "114.8", "118.8", "123.0", "127.3",
    "131.8", "136.5", "141.3", "146.2", "151.4", "156.7", "159.8", "162.2", "165.5", "167.9",
    "171.3", "173.8", "177.3", "179.9", "183.5", "186.2", "189.9", "192.8", "196.6", "199.5",
    "203.5", "206.5", "210.7", "218.1", "225.7", "229.1", "233.6", "241.8", "250.3", "254.1",
};

// 0x0125 is 125 units of 100 Hz, 12.5 kHz. snap_to_raster relies on 12.5 and 25 kHz staying at
// indexes 2 and 5.
constexpr std::array<uint16_t, tuning_step_count> tuning_step_table = {
    0x0050, 0x0100, 0x0125, 0x0150, 0x0200, 0x0250, 0x0300,
};

char dialer_digit_char(uint8_t code)
{
    if (code < dtmf_digits.size()) return dtmf_digits[code];
    // The low four bits are ignored, so 80 to 8F all show as the pause.
    if ((code & 0xF0) == dialer_pause_code) return dialer_pause;
    return '?';
}

std::optional<uint8_t> dialer_digit_code(char c)
{
    if (c == dialer_pause) return dialer_pause_code;
    const size_t at = dtmf_digits.find(c);
    if (at == std::string_view::npos) return std::nullopt;
    return static_cast<uint8_t>(at);
}

void dialer_to_text(const dialer_record& m, char* buffer)
{
    // The buffer needs 17 bytes. A stored length above 16 still gives sixteen characters.
    for (int p = 0; p < dialer_max_digits; ++p)
        buffer[p] = p < m.dialer_length ? dialer_digit_char(m.dialer_digits[p]) : ' ';
    buffer[dialer_max_digits] = 0;
}

