// The radio's 1688-byte memory image and the conversions to and from the
// editing model.
#pragma once

#include <cstdint>
#include <vector>

#include "radio/model.h"

void encode_image(image_buffer& image);
void decode_image(const image_buffer& image);
void snapshot_image();

// The receive frequencies (Hz) of the memory channels in use in an image, in
// row order, read without touching the model.
std::vector<int32_t> channels_in_use(const image_buffer& image);
bool data_modified();

// Asked by a load and by a read before data_modified changes would be lost.
constexpr const char* load_question = "Data under the current programming not saved. Executing load OK?";
