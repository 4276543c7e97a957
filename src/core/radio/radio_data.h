// The whole radio as one value: what a file format reads and writes. The
// editor's model is global; a format works on a copy of it, so a file that
// fails to read changes nothing and a command-line program can hold several.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "radio/model.h"

struct radio_data {
    int16_t model_350 = 0;  // 1 RZ-350, 0 RZ-351
    std::array<ch_record, channel_rows> channels{};
    std::array<dialer_record, dialer_memories> dialers{};
    factory_record factory{};
    option_record option{};

    bool operator==(const radio_data&) const = default;
};

// The editor's data at start-up, for the model (1 RZ-350, 0 RZ-351): what
// a channel list lands on when no other radio is given.
radio_data start_up_radio_data(int16_t model_350);

// A copy of the editor's model.
radio_data current_radio_data();
// The one place where a load replaces the editor's model. The rows keep
// their row_tag, which belongs to the editor, not to a file.
void install_radio_data(const radio_data& radio);

// The memory image of a radio, and a radio from an image (the model name
// taken from model_350, which an image does not hold).
image_buffer image_of(const radio_data& radio);
radio_data radio_of_image(const image_buffer& image, int16_t model_350);

// A memory row as the editor's start-up leaves it blank, on the lower edge
// of the factory's permitted range: what a YAML radio's left-out row and a
// CSV's unlisted row are.
ch_record start_up_blank_row(const factory_record& factory);
