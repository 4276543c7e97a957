// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "file_dialogs/ch_data_file.h"

#include <string>

#include "file_dialogs/file_selector.h"
#include "files/data_files.h"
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
saved_window_handle open_file_window(screen& scr)
{
    key_bar(scr, cancel_key_bar);
    return saved_window_open(scr, 10, 7, 71, 20);
}

// "*" and the extension of the path tried last, so that the selector lists
// the current directory with the same kind of file.
std::string wild_card_of(const std::string& path)
{
    const host::path_parts p = host::split_path(path);
    return "*" + (p.ext.empty() ? std::string(".") : p.ext);
}

// A radio read from a file, or the message that says why it cannot be
// loaded.
struct loaded_file {
    data_file_load load;
    std::string fault;
    bool fault_is_text = false;  // a reader's words, not one of the system's messages
};

// A reader's notes, each on a line of its own.
std::string notes_text(const std::vector<format_error>& notes)
{
    std::string text;
    for (const format_error& note : notes) text += "\nLine " + std::to_string(note.line) + ": " + note.reason + ".";
    return text;
}

// What the box after a channel list's load says: what came from the list,
// what stayed, and what of the list the radio cannot keep.
std::string list_loaded_text(const std::string& name, const std::vector<format_error>& notes)
{
    return "Loaded the memory channels 00-39 from " + name +
           ". The option, dialer, factory, CAL and VFO data are kept as they were." + notes_text(notes);
}

loaded_file read_radio_file(const document& doc, const std::string& path)
{
    loaded_file f{load_data_file(path, nullptr, doc.radio), {}, false};
    switch (f.load.problem) {
    case load_problem::none: break;
    // A file that will not open is, to the user, not there.
    case load_problem::not_found:
    case load_problem::unreadable: f.fault = not_found_text; break;
    case load_problem::content:
        // A broken channel data file keeps its own message; a text file says
        // where it went wrong, under the name the screen shows (the text box
        // shows it in the screen's characters).
        if (f.load.format->format != file_format::ch_data) {
            format_error first = f.load.errors.front();
            first.file = host::base_part(path);
            f.fault = first.text();
            f.fault_is_text = true;
            break;
        }
        [[fallthrough]];
    default: f.fault = unusable_text; break;
    }
    return f;
}

}  // namespace

radio_change load_ch_data(screen& scr, help_library& library, document& doc, load_from from)
{
    auto window = open_file_window(scr);
    std::string path = doc.file_name;
    for (bool first = true;; first = false) {
        if (!(first && from == load_from::command_line)) path = wild_card_of(path);
        const std::optional<std::string> chosen = file_dialog(scr, library, " Load CH Data", path, dialog_mode::load);
        if (!chosen) break;
        path = *chosen;
        const loaded_file f = read_radio_file(doc, path);
        if (!f.fault.empty()) {
            if (f.fault_is_text)
                text_message_box(scr, f.fault, box_kind::ok);
            else
                message_box(scr, f.fault, box_kind::ok);
            continue;
        }
        if (data_modified(doc) && message_box(scr, load_question, box_kind::yes_no) != box_answer::yes) break;
        replace_radio(doc, f.load.file.radio);
        if (f.load.format->whole_radio) {
            doc.radio_image = f.load.file.image;
            doc.file_name = path;
            snapshot_image(doc);
            // What a Save would not write back (comments at line ends) is
            // said now, while the file still holds it.
            if (!f.load.notes.empty())
                text_message_box(scr, "Loaded " + host::base_part(path) + "." + notes_text(f.load.notes), box_kind::ok);
        } else {
            // Only the channel table came from the file: the model is now
            // unsaved, under a name a Save cannot mistake for the list's.
            doc.file_name = default_file_name(doc.radio.model);
            text_message_box(scr, list_loaded_text(host::base_part(path), f.load.notes), box_kind::ok);
        }
        saved_window_close(scr, window);
        return radio_change::replaced;
    }
    saved_window_close(scr, window);
    return radio_change::kept;
}

void save_ch_data(screen& scr, help_library& library, document& doc)
{
    auto window = open_file_window(scr);
    std::string path = doc.file_name;
    for (;;) {
        const std::optional<std::string> chosen = file_dialog(scr, library, " Save CH Data", path, dialog_mode::save);
        if (!chosen) break;
        path = *chosen;
        // Whether the file exists is asked of the file system, not by opening it.
        const host::file_type type = host::type_of(path);
        if (type == host::file_type::directory || type == host::file_type::other) {
            message_box(scr, bad_name_text, box_kind::ok);
            continue;
        }
        if (type == host::file_type::regular && message_box(scr, overwrite_question, box_kind::yes_no) != box_answer::yes) continue;
        const format_entry& format = save_format_for(path, nullptr);
        const radio_data radio = doc.radio;
        const data_file_result saved = save_data_file(path, format, {radio, encode_image(radio)});
        const host::save_status status = saved.status;
        // An existing file that cannot be replaced stops the save before the
        // data is encoded, so radio_image keeps what it held.
        const bool refused =
            status == host::save_status::write_protected || status == host::save_status::foreign_link;
        if (format.whole_radio && !(type == host::file_type::regular && refused)) doc.radio_image = encode_image(radio);
        switch (status) {
        case host::save_status::ok:
            if (format.whole_radio) {
                doc.file_name = path;
                snapshot_image(doc);
            } else {
                message_box(scr, exported_text, box_kind::ok);
            }
            saved_window_close(scr, window);
            return;
        // A link another user planted is to be left alone as a protected file is.
        case host::save_status::write_protected:
        case host::save_status::foreign_link: message_box(scr, write_protect_text, box_kind::ok); break;
        case host::save_status::write_error: message_box(scr, write_error_text, box_kind::ok); break;
        default: message_box(scr, bad_name_text, box_kind::ok); break;
        }
    }
    saved_window_close(scr, window);
}
