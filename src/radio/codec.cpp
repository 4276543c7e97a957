// Placeholder until the image codec lands.
#include "radio/codec.h"

void encode_image(image_buffer& image) { image.fill(0); }
void decode_image(const image_buffer&) {}
void snapshot_image() {}
bool data_modified() { return false; }
