// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "files/value_texts.h"

#include <algorithm>
#include <cctype>

#include "radio/frequency.h"

// Turns the model's values into the words and numbers a person reads, and back again. A parser
// returns nothing, or false, on text it cannot take, and leaves the wording of the error to the
// reader that called it. Frequencies and tones are compared as whole numbers, hertz and tenths of
// a hertz, so no rounding comes in. Keywords and row names go through same_word, which ignores
// case. tone_list_text gives the very text that list_tones_once later looks for in a reader's
// errors.
std::string mhz_text(int32_t hz) { return freq_text(hz); }

std::optional<int32_t> parse_mhz(std::string_view text, int max_decimals)
{
    text = trimmed(text);
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view decimals = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    // Three digits before the point and six places after it keep the result at or below 999 999
    // 999, inside int32_t. The point needs a digit before it, so ".5" is refused.
    if (whole.empty() || whole.size() > 3 || decimals.size() > static_cast<size_t>(max_decimals)) return std::nullopt;
    int32_t hz = 0;
    for (char c : whole) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        hz = hz * 10 + (c - '0');
    }
    // Six rounds scale to hertz, with zeros for the decimals not written: "145.5" goes from 145 to
    // 145500000.
    for (size_t i = 0; i < 6; ++i) {
        const char c = i < decimals.size() ? decimals[i] : '0';
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        hz = hz * 10 + (c - '0');
    }
    return hz;
}

std::string permitted_range_text(const factory_record& factory)
{
    const frequency_range range = permitted_range(factory);
    return mhz_text(range.min) + "-" + mhz_text(range.max);
}

// A frequency the raster leaves alone is on it, whatever the tuning step.
bool on_raster(int32_t hz) { return snap_to_raster(hz, 0) == hz; }

std::string tone_text(int index)
{
    // An index outside the table gives "?" instead of a read past its end.
    if (index < 0 || index >= ctcss_tone_count) return "?";
    return std::string(trimmed(ctcss_tone_texts[index]));
}

namespace {

// Tenths of a hertz of a tone written by value ("100", "100.0", "88.50");
// nothing when it is no number or has a nonzero digit past the tenths.
std::optional<int> tone_tenths(std::string_view text)
{
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view decimals = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    if (whole.empty() || whole.size() > 4) return std::nullopt;
    int tenths = 0;
    for (char c : whole) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        tenths = tenths * 10 + (c - '0');
    }
    tenths *= 10;
    for (size_t i = 0; i < decimals.size(); ++i) {
        const char c = decimals[i];
        // Only zeros may follow the first decimal: "88.50" is 885 tenths, the same as "88.5",
        // while "88.55" is refused, not rounded.
        if (!std::isdigit(static_cast<unsigned char>(c)) || (i > 0 && c != '0')) return std::nullopt;
        if (i == 0) tenths += c - '0';
    }
    return tenths;
}

}  // namespace

std::optional<int> tone_index(std::string_view text)
{
    const std::optional<int> tenths = tone_tenths(trimmed(text));
    // Without this return, text that is no number would equal a table entry that is none either,
    // since two empty optionals compare equal.
    if (!tenths) return std::nullopt;
    for (int i = 0; i < ctcss_tone_count; ++i)
        if (tone_tenths(trimmed(ctcss_tone_texts[i])) == tenths) return i;
    return std::nullopt;
}

std::string tone_list_text()
{
    std::string out;
    for (int i = 0; i < ctcss_tone_count; ++i) out += (i ? ", " : "") + tone_text(i);
    return out;
}

// Call it once the reader is done: first points into errors, so nothing may be added meanwhile.
void list_tones_once(std::vector<format_error>& errors)
{
    const std::string list = tone_list_text();
    const format_error* first = nullptr;
    for (format_error& e : errors) {
        const size_t at = e.reason.find(list);
        if (at == std::string::npos) continue;
        if (!first) {
            first = &e;
            continue;
        }
        e.reason.replace(at, list.size(), "the 50 tones, as listed for line " + std::to_string(first->line));
    }
}

std::optional<int> row_of_name(std::string_view name)
{
    name = trimmed(name);
    // A memory row by number, as a spreadsheet drops its leading zero ("5").
    if (!name.empty() && name.size() <= 6 &&
        std::all_of(name.begin(), name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        // At most six digits get here, so stoi cannot overflow. "05" and "5" both give 5; a number
        // from memory_channels up is no row, and the names are not tried.
        const int row = std::stoi(std::string(name));
        if (row < memory_channels) return row;
        return std::nullopt;
    }
    for (int row = memory_channels; row < channel_rows; ++row)
        if (same_word(name, row_name(row))) return row;
    return std::nullopt;
}

namespace {
constexpr std::string_view power_texts[] = {"none", "Low", "Mid", "Hi"};
}

std::string power_text(int power) { return power >= 0 && power <= 3 ? std::string(power_texts[power]) : "none"; }

std::optional<int> power_of_text(std::string_view text)
{
    for (int p = 0; p <= 3; ++p)
        if (same_word(trimmed(text), power_texts[p])) return p;
    return std::nullopt;
}

std::string dialer_text(const dialer_record& memory)
{
    std::string out;
    // Both bounds are needed: dialer_length is a stored value and could be larger than the digit
    // array.
    for (int p = 0; p < memory.dialer_length && p < dialer_max_digits; ++p)
        out += dialer_digit_char(memory.dialer_digits[p]);
    return out;
}

bool parse_dialer(std::string_view text, dialer_record& memory)
{
    if (text.size() > dialer_max_digits) return false;
    // The digits go into a fresh record and memory is set only at the end, so a refused text
    // leaves it as it was. Empty text is valid and gives length 0.
    dialer_record parsed;
    for (size_t p = 0; p < text.size(); ++p) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[p])));
        const std::optional<uint8_t> code = dialer_digit_code(c);
        if (!code) return false;
        parsed.dialer_digits[p] = *code;
    }
    parsed.dialer_length = static_cast<uint8_t>(text.size());
    memory = parsed;
    return true;
}

// The result is a view into text's storage and must not outlive it.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

bool same_word(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}
