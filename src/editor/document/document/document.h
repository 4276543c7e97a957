// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// What the editor works on: the document (the radio being edited and the
// images and file around it) and the session (how this run reaches the
// radio, and where the program lives). The editor owns one of each and
// hands them to the screens.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "host/settings.h"
#include "radio/radio_data.h"

struct document {
    radio_data radio;
    // What a read fills, a write sends and the hex dump shows.
    image_buffer radio_image{};
    // The radio as it was last loaded, saved or read (and at start-up),
    // for the unsaved-changes test.
    image_buffer saved_image{};
    // The whole host path; nothing cuts it.
    std::string file_name;

    // The parts of the radio by the names the screens know them by.
    decltype(radio_data::channels)& ch_table = radio.channels;
    decltype(radio_data::dialers)& dialer_memory = radio.dialers;
    decltype(radio_data::factory)& factory_data = radio.factory;
    decltype(radio_data::option)& option_data = radio.option;

    document() = default;
    // The parts would name the other document's radio.
    document(const document&) = delete;
    document& operator=(const document&) = delete;
};

class com_ports;

// How this run reaches the radio, and where the program lives.
struct session {
    bool factory_mode = false;
    host::com_port com_port = host::com_port::com1;
    host::com_speed com_speed = host::com_speed::bps9600;
    // The devices behind COM1 and COM2, by com_index.
    std::array<std::string, 2> com_device = {host::builtin_com_devices[0], host::builtin_com_devices[1]};
    // The open COM port, owned by main; nullptr before it is set up.
    com_ports* port = nullptr;
    // "lp:QUEUE", a file path, or empty for the default queue of lp.
    std::string printer;
    std::string title_text;
    std::string program_dir;
};

// The device behind the session's COM port.
inline const std::string& com_device_of(const session& ses) { return ses.com_device[host::com_index(ses.com_port)]; }

// What a load or a read did to the radio edited.
enum class radio_change : uint8_t { replaced, kept };

inline bool model_350(const document& doc) { return doc.radio.model == radio_model::rz350; }

// The start-up radio of the model: the document's radio before any load.
void reset_radio(document& doc, radio_model model);
// A radio loaded or read replaces the one edited, wholesale.
void replace_radio(document& doc, const radio_data& radio);
// The radio as it stands counts as saved.
void snapshot_image(document& doc);
// Whether the radio differs from the one last saved, loaded or read.
bool data_modified(const document& doc);
