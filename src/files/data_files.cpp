/*
 * Loads and saves a radio memory image as a channel data file, turning failures into a short
 * reason for the caller to show. The two public functions hand straight over to a private pair
 * that does the work. Loading checks the read status, then the length, the signature and the
 * contents, and stops at the first that fails.
 */
#include "files/data_files.h"

#include <algorithm>
#include <cstdio>

#include "files/ch_data_format.h"
#include "host/files.h"

namespace {

data_file_result failed(std::string reason) { return {false, std::move(reason)}; }

data_file_result load_ch_data_file(const std::string& path, image_buffer& image)
{
    const host::file_contents file = host::read_regular_file(path, ch_data_file_size);
    switch (file.status) {
    case host::read_status::not_found:
        // A file that is there but would not open is the user's to mend.
        if (host::type_of(path) == host::file_type::regular) return failed("permission denied");
        return failed("no such file");
    case host::read_status::not_regular: return failed("not a regular file");
    case host::read_status::ok: break;
    }
    if (file.size != ch_data_file_size) {
        char text[96];
        std::snprintf(text, sizeof text, "wrong length %lld (a channel data file is %lld bytes)",
                      static_cast<long long>(file.size), static_cast<long long>(ch_data_file_size));
        return failed(text);
    }
    // The length test above guarantees enough bytes for this comparison. Testing the signature
    // separately lets a foreign file be told from a damaged one.
    if (!std::equal(ch_data_signature.begin(), ch_data_signature.end(), file.bytes.begin()))
        return failed("not a channel data file (it does not begin with KT407)");
    if (!parse_ch_data_file(file.bytes, image)) return failed("bad checksum");
    // A default result has ok set to true and no reason.
    return {};
}

data_file_result save_ch_data_file(const std::string& path, const image_buffer& image)
{
    switch (host::save_file(path, ch_data_file_bytes(image))) {
    case host::save_status::ok: return {};
    case host::save_status::write_protected: return failed("write protected");
    case host::save_status::bad_name: return failed("not a regular file");
    case host::save_status::exists: return failed("file exists");
    case host::save_status::write_error: break;
    }
    // Reached through write_error, and through any status the switch does not name.
    return failed("write error");
}

}  // namespace

data_file_result load_data_file(const std::string& path, image_buffer& image)
{
    return load_ch_data_file(path, image);
}

data_file_result save_data_file(const std::string& path, const image_buffer& image)
{
    return save_ch_data_file(path, image);
}
