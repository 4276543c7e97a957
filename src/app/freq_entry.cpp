#include "app/freq_entry.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

#include "help/help_viewer.h"
#include "host/backend.h"
#include "host/console.h"
#include "radio/model.h"
#include "ui/toolkit.h"

namespace {

// DDD.DDDD: positions 0-2 megahertz, 3 the point, 4-7 down to 100 Hz.
constexpr int field_width = 8;
constexpr int point_pos = 3;
constexpr int full_pos = 8;

using field = std::array<char, field_width>;

field blank_field()
{
    field f;
    f.fill(' ');
    f[point_pos] = '.';
    return f;
}

int step_back(int pos) { return pos - 1 == point_pos ? pos - 2 : pos - 1; }
int step_on(int pos) { return pos + 1 == point_pos ? pos + 2 : pos + 1; }

// The eighth digit makes room by pushing the others left across the point.
void shift_left(field& f)
{
    static constexpr std::array<int, 6> to = {0, 1, 2, 4, 5, 6};
    static constexpr std::array<int, 6> from = {1, 2, 4, 5, 6, 7};
    for (size_t i = 0; i < to.size(); ++i) f[to[i]] = f[from[i]];
}

void show(const field& f, int x, int y, int pos)
{
    set_cursor_type(0);
    con::textattr(attr_normal);
    con::gotoxy(x, y);
    con::cputs(std::string_view(f.data(), f.size()));
    con::gotoxy(x + std::min(pos, field_width - 1), y);
    set_cursor_type(1);
}

int32_t field_value(const field& f)
{
    int32_t units = 0;  // 100 Hz
    for (int i = 0; i < field_width; ++i)
        if (i != point_pos) units = units * 10 + (f[i] - '0');
    return units * 100;
}

}  // namespace

int freq_entry(std::string_view help_topic, int32_t& value, int x, int y, key first_key)
{
    key_bar(cancel_key_bar);
    // Only the first three digits (the megahertz) are ever used; a value
    // beyond nine digits would put the wrong ones there.
    char start[16];
    std::snprintf(start, sizeof start, "%09ld",
                  static_cast<long>(std::clamp<int32_t>(value, 0, 999999999)));

    field f = blank_field();
    int pos = 0;
    if (char_of(first_key) == '.') {
        std::copy(start, start + 3, f.begin());
        pos = 4;
    } else if (is_digit_key(first_key)) {
        f[0] = static_cast<char>(char_of(first_key));
        pos = 1;
    }
    // Enter (and any key that is no digit) opens the field empty, so that
    // the positions before pos hold only digits.

    host::paste_scope paste;
    bool accepted = false;
    for (;;) {
        show(f, x, y, pos);
        const key k = wait_key();
        if (is_digit_key(k)) {
            if (pos == full_pos) {
                shift_left(f);
                pos = 7;
            }
            f[pos] = static_cast<char>(char_of(k));
            pos = step_on(pos);
        } else if (k == key::backspace) {
            if (pos == 0) break;
            pos = step_back(pos);
            f[pos] = ' ';
        } else if (k == key::esc || k == key::f4) {
            break;
        } else if (k == key::f1) {
            help(help_topic);
        } else if (k == key::enter) {
            if (pos == 0) break;
            for (int i = pos; i < field_width; ++i)
                if (i != point_pos) f[i] = '0';
            accepted = true;
            break;
        } else if (char_of(k) == '.') {
            // The last digits typed become the units end of the megahertz;
            // the missing leading ones come from the value opened with.
            std::array<char, 3> mhz;
            for (int i = 2; i >= 0; --i) {
                if (pos > 0) {
                    pos = step_back(pos);
                    mhz[i] = f[pos];
                } else {
                    mhz[i] = start[i];
                }
            }
            f = blank_field();
            std::copy(mhz.begin(), mhz.end(), f.begin());
            pos = 4;
        }
    }
    set_cursor_type(0);
    if (!accepted) return 1;
    value = field_value(f);
    return 0;
}

int32_t snap_to_raster(int32_t frequency)
{
    if (frequency % 5000 == 0 || frequency % 12500 == 0) return frequency;
    const uint8_t step = option_data.tuning_step;
    const int64_t raster = (step == 2 || step == 5) ? 12500 : 5000;
    const int64_t f = frequency;
    int64_t q = f / raster;
    if (q * raster + raster / 2 <= f) ++q;
    // Only reachable for values no entry produces; stay inside the type.
    if (q * raster > std::numeric_limits<int32_t>::max()) --q;
    return static_cast<int32_t>(q * raster);
}
