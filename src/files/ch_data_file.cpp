#include "files/ch_data_file.h"

#include <string>

#include "files/ch_data_format.h"
#include "files/file_selector.h"
#include "host/files.h"
#include "radio/codec.h"
#include "ui/toolkit.h"

namespace {

constexpr const char* not_found_text = "File not found. Appoint an appropriate file.";
constexpr const char* unusable_text = "Unable to use data in the appointed file.";
constexpr const char* overwrite_question = "The same file name already exists. Overwrite?";
constexpr const char* bad_name_text = "Error in the file name. Unable to save.";
constexpr const char* write_error_text = "Write error in file.";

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
    const path_parts p = split_path(path);
    return "*" + (p.ext.empty() ? std::string(".") : p.ext);
}

// The message for a file that cannot be loaded, or nullptr when its image
// is now in radio_image.
const char* read_into_image(const std::string& path)
{
    const host::file_contents file = host::read_regular_file(path, ch_data_file_size);
    if (file.status == host::read_status::not_found) return not_found_text;
    if (file.status != host::read_status::ok || file.size != ch_data_file_size) return unusable_text;
    image_buffer image;
    if (!parse_ch_data_file(file.bytes, image)) return unusable_text;
    radio_image = image;
    return nullptr;
}

}  // namespace

int load_ch_data(int from_command_line)
{
    auto window = open_file_window();
    std::string path = file_name;
    for (bool first = true;; first = false) {
        if (!(first && from_command_line)) path = wild_card_of(path);
        if (file_dialog(" Load CH Data", path, 0) != 0) break;
        if (const char* fault = read_into_image(path)) {
            message_box(fault, 0);
            continue;
        }
        if (data_modified() && message_box(load_question, 2) != 1) break;
        decode_image(radio_image);
        file_name = path;
        snapshot_image();
        saved_window_close(window);
        return 0;
    }
    saved_window_close(window);
    return 1;
}

void save_ch_data()
{
    auto window = open_file_window();
    std::string path = file_name;
    while (file_dialog(" Save CH Data", path, 1) == 0) {
        // Whether the file exists is asked of the file system, not by opening it.
        const host::file_type type = host::type_of(path);
        if (type == host::file_type::directory || type == host::file_type::other) {
            message_box(bad_name_text, 0);
            continue;
        }
        if (type == host::file_type::regular && message_box(overwrite_question, 1) != 1) continue;
        image_buffer image;
        encode_image(image);
        const host::save_status status = host::save_file(path, ch_data_file_bytes(image));
        // An existing file that cannot be replaced stops the save before the
        // data is encoded, so radio_image keeps what it held.
        if (!(type == host::file_type::regular && status == host::save_status::write_protected)) radio_image = image;
        switch (status) {
        case host::save_status::ok:
            file_name = path;
            snapshot_image();
            saved_window_close(window);
            return;
        case host::save_status::write_protected: message_box(write_protect_text, 0); break;
        case host::save_status::write_error: message_box(write_error_text, 0); break;
        default: message_box(bad_name_text, 0); break;
        }
    }
    saved_window_close(window);
}
