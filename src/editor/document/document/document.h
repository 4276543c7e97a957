// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// What the editor works on: the document (the radio being edited and the
// images and file around it) and the session (how this run reaches the
// radio, and where the program lives).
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
};

class com_ports;

struct session {
    int16_t factory_mode = 0;
    int16_t com_port = 0;   // 0 COM1, 1 COM2
    int16_t com_speed = 0;  // 0 9600 bps, 1 2400 bps
    // The devices behind COM1 and COM2.
    std::array<std::string, 2> com_device = {host::builtin_com_devices[0], host::builtin_com_devices[1]};
    // The open COM port, owned by main; nullptr before it is set up.
    com_ports* port = nullptr;
    // "lp:QUEUE", a file path, or empty for the default queue of lp.
    std::string printer;
    std::string title_text;
    std::string program_dir;
};

// The run's one document and session. main sets them up (run_editor); every
// screen reaches them here, not through an argument threaded through each
// modal key loop.
document& edited();
session& this_session();

// The parts by the names the screens know them by.
inline auto& ch_table = edited().radio.channels;
inline auto& dialer_memory = edited().radio.dialers;
inline auto& factory_data = edited().radio.factory;
inline auto& option_data = edited().radio.option;
inline auto& radio_image = edited().radio_image;
inline auto& saved_image = edited().saved_image;
inline auto& file_name = edited().file_name;
inline auto& factory_mode = this_session().factory_mode;
inline auto& com_port = this_session().com_port;
inline auto& com_speed = this_session().com_speed;
inline auto& title_text = this_session().title_text;
inline auto& program_dir = this_session().program_dir;

inline bool model_350() { return edited().radio.model == radio_model::rz350; }

// The start-up radio of the model: the document's radio before any load.
void reset_radio(radio_model model);
// A radio loaded or read replaces the one edited, wholesale.
void replace_radio(const radio_data& radio);
// The radio as it stands counts as saved.
void snapshot_image();
// Whether the radio differs from the one last saved, loaded or read.
bool data_modified();
