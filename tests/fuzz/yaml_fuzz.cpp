// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Any text is either refused (the radio untouched) or read into a radio
// that writes and reads back to itself. Half the inputs are read as they
// come; the other half replace one line of a valid document, so that the
// checks of each value are reached and not only the YAML parser.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/peak_memory.h"
#include "files/yaml_form.h"

namespace {

radio_data valid_radio()
{
    radio_data radio;
    for (int row = 0; row < channel_rows; ++row) {
        ch_record& r = radio.channels[row];
        r.blank = row > 0 && row < memory_channels && row % 3 != 0;
        r.rxfreq = r.txfreq = 145'500'000;
        r.prich_ch = vfo_row;
        r.power = 3;
    }
    return radio;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::peak_check peak;
    static const radio_data base = valid_radio();
    static const std::string document = to_yaml(base);
    std::string text(reinterpret_cast<const char*>(data), size);
    if (size >= 2 && data[0] % 2 == 1) {
        // Byte 1 picks a line (of some 900); the rest is its new text.
        size_t line = data[1] * 4 % 900, at = 0;
        for (; line > 0 && at != std::string::npos; --line) at = document.find('\n', at + 1);
        if (at == std::string::npos) at = 0;
        const size_t end = document.find('\n', at + 1);
        text = document.substr(0, at + 1) + text.substr(2) + document.substr(end == std::string::npos ? at : end);
    }
    const format_result r = from_yaml(text, "fuzz.yaml", base);
    if (!r.ok()) {
        if (!(r.radio == base)) {
            std::fprintf(stderr, "a refused document changed the radio\n");
            std::abort();
        }
        return 0;
    }
    const format_result again = from_yaml(to_yaml(r.radio), "again.yaml", base);
    if (!again.ok() || !(again.radio == r.radio)) {
        std::fprintf(stderr, "an accepted document does not write back to itself\n");
        for (const format_error& e : again.errors) std::fprintf(stderr, "%s\n", e.text().c_str());
        std::abort();
    }
    return 0;
}
