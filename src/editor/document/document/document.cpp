// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "document/document.h"

#include "radio/codec.h"

// Replacing the radio leaves saved_image alone, so data_modified, which compares encoded bytes,
// reports a difference until snapshot_image is called.
void reset_radio(document& doc, radio_model model) { doc.radio = start_up_radio_data(model); }

void replace_radio(document& doc, const radio_data& radio) { doc.radio = radio; }

void snapshot_image(document& doc) { doc.saved_image = encode_image(doc.radio); }

bool data_modified(const document& doc) { return encode_image(doc.radio) != doc.saved_image; }
