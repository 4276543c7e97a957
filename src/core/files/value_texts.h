// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The texts a person reads for the model's values, shared by the text
// formats: frequencies in MHz, tones, row names, power levels, dialer digits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/format_error.h"
#include "radio/channel_text.h"
#include "radio/frequency.h"
#include "radio/model.h"

// "145.5000": MHz with four decimals.
std::string mhz_text(int32_t hz);
// Hz of at most three digits with an optional point and at most
// max_decimals decimals ("145.5", "145", "145.5000"); nullopt for anything
// else.
std::optional<int32_t> parse_mhz(std::string_view text, int max_decimals = 4);
// The permitted channel range (permitted_range) as "130.0000-174.0000".
std::string permitted_range_text(const factory_record& factory);
// On the channel raster (what the editors put a frequency on).
bool on_raster(int32_t hz);

// "88.5": the tone list's text without its padding.
std::string tone_text(int index);
// Index of the tone of that value ("100", "100.0", "88.50").
std::optional<int> tone_index(std::string_view text);
// "67.0, 69.3, ... 254.1" for a message.
std::string tone_list_text();
// The 50 tones are listed once in a reader's errors: the first error that
// lists them keeps the list, the later ones name its line instead.
void list_tones_once(std::vector<format_error>& errors);

// Row number of the name; a memory row also by its number with or without
// leading zeros ("5", "05").
std::optional<int> row_of_name(std::string_view name);

// Power codes: 1 Low, 2 Mid, 3 Hi; 0 (only from an image) is "none".
std::string power_text(int power);
std::optional<int> power_of_text(std::string_view text);

std::string dialer_text(const dialer_record& memory);
// False when a character is outside the set or there are more than 16.
bool parse_dialer(std::string_view text, dialer_record& memory);

// Leading and trailing blanks removed.
std::string_view trimmed(std::string_view text);
// Case-blind equality for keyword values ("Off", "off").
bool same_word(std::string_view a, std::string_view b);
