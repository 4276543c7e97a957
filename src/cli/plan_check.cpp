// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "plan_check.h"

#include <cstdio>
#include <cstdlib>

#include "files/data_files.h"
#include "files/value_texts.h"

namespace cli {

namespace {

// No repeater pair in this band is further apart.
constexpr int32_t max_repeater_shift_hz = 10'000'000;

bool in_use(const radio_data& radio, int row) { return !radio.channels[row].blank; }

bool transmits(const ch_record& r) { return !r.txoff; }

// What the radio does on a channel: two channels alike in all of it are
// one channel twice.
bool same_channel(const ch_record& a, const ch_record& b)
{
    // Off is 0 and a tone is its index plus one, so tone 0 switched on (1) differs from no tone
    // (0), and an index left behind in a switched-off field is ignored.
    auto tone = [](uint8_t on, uint8_t index) { return on ? index + 1 : 0; };
    // txoff is already known to be equal here, so a's value speaks for both. The transmit
    // frequency counts only when the channels transmit, and the squelch code only when a squelch
    // type is set.
    return a.rxfreq == b.rxfreq && a.txoff == b.txoff && (a.txoff || a.txfreq == b.txfreq) &&
           tone(a.decoder, a.decoder_tone) == tone(b.decoder, b.decoder_tone) &&
           tone(a.encoder, a.encoder_tone) == tone(b.encoder, b.encoder_tone) && a.sqltype == b.sqltype &&
           (!a.sqltype || a.sqlcode == b.sqlcode);
}

}  // namespace

std::vector<plan_warning> plan_warnings(const radio_data& radio)
{
    std::vector<plan_warning> found;
    int used = 0, skipped = 0;
    for (int row = 0; row < memory_channels; ++row) {
        if (!in_use(radio, row)) continue;
        const ch_record& r = radio.channels[row];
        ++used;
        if (r.scanskip) ++skipped;
        // Stops at the first match: if rows 2, 5 and 9 are alike, rows 5 and 9 each get one
        // warning, and both name row 2.
        for (int earlier = 0; earlier < row; ++earlier) {
            if (!in_use(radio, earlier) || !same_channel(radio.channels[earlier], r)) continue;
            found.push_back({row, "the same frequencies, tones and squelch as channel " + row_name(earlier)});
            break;
        }
        // The bound is tested before in_use indexes the table with the number; a number past the
        // memory channels gives no warning here.
        if (r.prich && r.prich_ch < memory_channels && !in_use(radio, r.prich_ch))
            found.push_back({row, "the priority scan's channel " + row_name(r.prich_ch) + " is blank"});
        // A receive-only channel skips all of this. The shift is looked at only when the frequency
        // is in range, so a channel gets at most one of the two frequency warnings; the tone
        // warning can come on top. The subtraction is done in 64 bits, and a shift of exactly
        // 10,000,000 Hz still passes.
        if (transmits(r)) {
            if (!in_permitted_range(r.txfreq, radio.factory))
                found.push_back({row, "transmit frequency " + mhz_text(r.txfreq) + " is outside the permitted range " +
                                          permitted_range_text(radio.factory)});
            else if (std::abs(int64_t{r.txfreq} - r.rxfreq) > max_repeater_shift_hz)
                found.push_back({row, "transmit frequency " + mhz_text(r.txfreq) + " is more than 10 MHz from the "
                                      "receive frequency " + mhz_text(r.rxfreq)});
            if (r.decoder && !r.encoder)
                found.push_back({row, "a tone decoder and no tone encoder: a repeater that needs the tone would "
                                      "not open"});
        }
    }
    // Without the test of used, a table with no channel in use would match as 0 == 0. This warning
    // has no row, since it concerns the whole table.
    if (used > 0 && skipped == used) found.push_back({std::nullopt, "every memory channel in use is skipped by the scan"});
    return found;
}

std::string warning_text(const plan_warning& w)
{
    return w.row ? "channel " + row_name(*w.row) + ": " + w.reason : w.reason;
}

void warn_of_plan(const common_options& options, const std::string& file, const radio_data& radio)
{
    // With --quiet the plan is not even examined, as the warnings are its only result.
    if (options.quiet) return;
    const std::string name = file == "-" ? standard_input_name : file;
    for (const plan_warning& w : plan_warnings(radio))
        print_line(stderr, "rz35xc: warning: " + name + ": " + warning_text(w));
}

}  // namespace cli
