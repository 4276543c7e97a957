/*
 * Writes changed radio data to a new file and returns its path, or an empty string when nothing
 * was changed or nothing could be written. It tries beside the current file first and then in the
 * home directory.
 */
#include "files/hangup_save.h"

#include <vector>

#include "files/ch_data_format.h"
#include "files/file_selector.h"
#include "host/files.h"
#include "radio/codec.h"

namespace {

constexpr int max_numbered_saves = 1000;

// Tries base, base.1, base.2 ...; never replaces a file that is there.
std::string save_beside(const std::string& base, const std::vector<uint8_t>& bytes)
{
    for (int n = 0; n < max_numbered_saves; ++n) {
        const std::string path = n == 0 ? base : base + "." + std::to_string(n);
        // With true, a taken name comes back as exists, the only status that moves on to the next
        // number. Any other failure ends the attempt in this place.
        switch (host::save_file(path, bytes, true)) {
        case host::save_status::ok: return path;
        case host::save_status::exists: continue;
        default: return std::string();
        }
    }
    return std::string();
}

}  // namespace

std::string save_on_hangup()
{
    if (!data_modified()) return std::string();
    image_buffer image;
    encode_image(image);
    const std::vector<uint8_t> bytes = ch_data_file_bytes(image);
    const std::string name = file_name.empty() ? std::string("noname.351") : file_name;
    std::string written = save_beside(name + ".save", bytes);
    const std::string home = host::home_dir();
    if (written.empty() && !home.empty()) {
        const path_parts p = split_path(name);
        written = save_beside(home + "/" + p.name + p.ext + ".save", bytes);
    }
    return written;
}
