// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "file_dialogs/hangup_save.h"

#include <vector>

#include "files/ch_data_format.h"
#include "file_dialogs/file_selector.h"
#include "host/files.h"
#include "host/paths.h"
#include "radio/codec.h"
#include "document/document.h"

namespace {

constexpr int max_numbered_saves = 1000;

// name + suffix, with name cut so that the whole fits in max bytes: the
// extension and the start of the name are kept, and a character is never
// split. Where the extension alone is too long, the name is cut at its end.
std::string fitted_name(const std::string& name, const std::string& ext, const std::string& suffix,
                        size_t max)
{
    const auto cut = [](std::string text, size_t bytes) {
        if (text.size() <= bytes) return text;
        while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
        text.resize(bytes);
        return text;
    };
    if (name.size() + ext.size() + suffix.size() <= max) return name + ext + suffix;
    if (ext.size() + suffix.size() < max) {
        const std::string shortened = cut(name, max - ext.size() - suffix.size());
        if (!shortened.empty()) return shortened + ext + suffix;
    }
    return cut(name + ext, max - suffix.size()) + suffix;
}

// Tries NAME.save, NAME.save.1, NAME.save.2 ... in dir ("" or ending in
// "/"); never replaces a file that is there.
std::string save_beside(const std::string& dir, const host::path_parts& p, unsigned mode,
                        const std::vector<uint8_t>& bytes)
{
    const size_t max = host::max_name_length(dir.empty() ? "." : dir);
    for (int n = 0; n < max_numbered_saves; ++n) {
        const std::string suffix = n == 0 ? std::string(".save") : ".save." + std::to_string(n);
        const std::string path = dir + fitted_name(p.name, p.ext, suffix, max);
        switch (host::save_file(path, bytes, true, mode)) {
        case host::save_status::ok: return path;
        case host::save_status::exists: continue;
        default: return std::string();
        }
    }
    return std::string();
}

}  // namespace

std::string save_on_hangup(const document& doc)
{
    if (!data_modified(doc)) return std::string();
    const std::vector<uint8_t> bytes = ch_data_file_bytes(encode_image(doc.radio));
    const std::string name = doc.file_name.empty() ? default_file_name(doc.radio.model) : doc.file_name;
    // No more readable than the file it stands for.
    const unsigned mode = host::file_mode(name).value_or(0600);
    const host::path_parts p = host::split_path(name);
    std::string written = save_beside(p.dir, p, mode, bytes);
    const std::string home = host::home_dir();
    if (written.empty() && !home.empty()) written = save_beside(home + "/", p, mode, bytes);
    return written;
}
