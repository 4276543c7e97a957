// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "file_dialogs/ch_data_file.h"

#include <string>

#include "files/ch_data_format.h"
#include "file_dialogs/file_selector.h"
#include "files/file_formats.h"
#include "terminal/cp437.h"
#include "host/files.h"
#include "host/paths.h"
#include "radio/codec.h"
#include "ui/toolkit.h"
#include "document/document.h"

namespace {

constexpr const char* not_found_text = "File not found. Appoint an appropriate file.";
constexpr const char* unusable_text = "Unable to use data in the appointed file.";
constexpr const char* overwrite_question = "The same file name already exists. Overwrite?";
constexpr const char* bad_name_text = "Error in the file name. Unable to save.";
constexpr const char* write_error_text = "Write error in file.";
constexpr const char* exported_text =
    "The channel table was exported as CSV. The channel data itself is not saved.";

// The selector's area, covered for the whole operation.
saved_window_handle open_file_window()
{
    key_bar(cancel_key_bar);
    return saved_window_open(10, 7, 71, 20);
}

// "*" and the extension of the path tried last, so that the selector lists
// the current directory with the same kind of file.
std::string wild_card_of(const std::string& path)
{
    const host::path_parts p = host::split_path(path);
    return "*" + (p.ext.empty() ? std::string(".") : p.ext);
}

// Text files are read whole up to this size; a channel list is far smaller.
constexpr size_t largest_text_file = 4 << 20;

// A radio read from a file by the format its content shows, or the message
// that says why it cannot be loaded.
struct loaded_file {
    const format_entry* format = nullptr;
    format_result result;
    image_buffer image{};  // the file's image as it stands, for the hex dump
    std::string fault;
    bool fault_is_text = false;  // a reader's words, not one of the system's messages
};

// What the box after a channel list's load says: what came from the list,
// what stayed, and what of the list the radio cannot keep.
std::string list_loaded_text(const std::string& name, const format_result& result)
{
    std::string text = "Loaded the memory channels 00-39 from " + name +
                       ". The option, dialer, factory, CAL and VFO data are kept as they were.";
    for (const format_error& note : result.notes) text += "\nLine " + std::to_string(note.line) + ": " + note.reason + ".";
    return cp437::from_utf8(text);
}

loaded_file read_radio_file(editor& ed, const std::string& path)
{
    loaded_file f;
    const host::file_contents file = host::read_regular_file(path, largest_text_file);
    if (file.status == host::read_status::not_found) {
        f.fault = not_found_text;
        return f;
    }
    f.format = file.status == host::read_status::ok ? format_by_content(file.bytes) : nullptr;
    if (!f.format || static_cast<int64_t>(file.bytes.size()) != file.size) {
        f.fault = unusable_text;
        return f;
    }
    f.result = f.format->read(file.bytes, host::base_part(path), ed.doc.radio);
    if (!f.result.ok()) {
        // A broken channel data file keeps its own message; a text file says
        // where it went wrong, its name and values in the screen's characters.
        f.fault_is_text = f.format->format != file_format::ch_data;
        f.fault = f.fault_is_text ? cp437::from_utf8(f.result.errors.front().text()) : unusable_text;
        return f;
    }
    if (!parse_ch_data_file(file.bytes, f.image)) f.image = encode_image(f.result.radio);
    return f;
}

}  // namespace

int load_ch_data(editor& ed, int from_command_line)
{
    auto window = open_file_window();
    std::string path = ed.doc.file_name;
    for (bool first = true;; first = false) {
        if (!(first && from_command_line)) path = wild_card_of(path);
        const std::optional<std::string> chosen = file_dialog(" Load CH Data", path, dialog_mode::load);
        if (!chosen) break;
        path = *chosen;
        const loaded_file f = read_radio_file(ed, path);
        if (!f.fault.empty()) {
            if (f.fault_is_text)
                text_message_box(f.fault, box_kind::ok);
            else
                message_box(f.fault, box_kind::ok);
            continue;
        }
        if (data_modified(ed.doc) && message_box(load_question, box_kind::yes_no) != box_answer::yes) break;
        replace_radio(ed.doc, f.result.radio);
        if (f.format->whole_radio) {
            ed.doc.radio_image = f.image;
            ed.doc.file_name = path;
            snapshot_image(ed.doc);
        } else {
            // Only the channel table came from the file: the model is now
            // unsaved, under a name a Save cannot mistake for the list's.
            ed.doc.file_name = default_file_name(ed.doc.radio.model);
            text_message_box(list_loaded_text(host::base_part(path), f.result), box_kind::ok);
        }
        saved_window_close(window);
        return 0;
    }
    saved_window_close(window);
    return 1;
}

void save_ch_data(editor& ed)
{
    auto window = open_file_window();
    std::string path = ed.doc.file_name;
    for (;;) {
        const std::optional<std::string> chosen = file_dialog(" Save CH Data", path, dialog_mode::save);
        if (!chosen) break;
        path = *chosen;
        // Whether the file exists is asked of the file system, not by opening it.
        const host::file_type type = host::type_of(path);
        if (type == host::file_type::directory || type == host::file_type::other) {
            message_box(bad_name_text, box_kind::ok);
            continue;
        }
        if (type == host::file_type::regular && message_box(overwrite_question, box_kind::yes_no) != box_answer::yes) continue;
        const format_entry* format = format_by_extension(path);
        if (!format) format = &format_entry_of(file_format::ch_data);
        const radio_data radio = ed.doc.radio;
        const host::save_status status = host::save_file(path, format->write(radio));
        // An existing file that cannot be replaced stops the save before the
        // data is encoded, so radio_image keeps what it held.
        const bool refused =
            status == host::save_status::write_protected || status == host::save_status::foreign_link;
        if (format->whole_radio && !(type == host::file_type::regular && refused)) ed.doc.radio_image = encode_image(radio);
        switch (status) {
        case host::save_status::ok:
            if (format->whole_radio) {
                ed.doc.file_name = path;
                snapshot_image(ed.doc);
            } else {
                message_box(exported_text, box_kind::ok);
            }
            saved_window_close(window);
            return;
        // A link another user planted is to be left alone as a protected file is.
        case host::save_status::write_protected:
        case host::save_status::foreign_link: message_box(write_protect_text, box_kind::ok); break;
        case host::save_status::write_error: message_box(write_error_text, box_kind::ok); break;
        default: message_box(bad_name_text, box_kind::ok); break;
        }
    }
    saved_window_close(window);
}
