// The radio's 1688-byte memory image and the conversions to and from the
// editing model.
#pragma once

#include "radio/model.h"

void encode_image(image_buffer& image);
// Replaces the whole model, so it also starts a new undo history.
void decode_image(const image_buffer& image);
void snapshot_image();
bool data_modified();

// Asked by a load and by a read before data_modified changes would be lost.
constexpr const char* load_question = "Data under the current programming not saved. Executing load OK?";
