// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "document/document.h"

#include "radio/codec.h"

document& edited()
{
    static document the_document;
    return the_document;
}

session& this_session()
{
    static session the_session;
    return the_session;
}

void reset_radio(radio_model model) { edited().radio = start_up_radio_data(model); }

void replace_radio(const radio_data& radio) { edited().radio = radio; }

void snapshot_image() { edited().saved_image = encode_image(edited().radio); }

bool data_modified() { return encode_image(edited().radio) != edited().saved_image; }
