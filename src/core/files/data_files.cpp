// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "files/data_files.h"

#include "files/ch_data_format.h"
#include "radio/codec.h"
#include "host/files.h"

namespace {

// Every failed load starts from base rather than an empty radio, so the caller has a radio and an
// image beside the one error. Line and column stay 0 because the fault is the whole file's, not a
// place in it.
data_file_load refused(const std::string& name, load_problem problem, std::string reason, const radio_data& base)
{
    data_file_load load;
    load.problem = problem;
    load.file = {base, encode_image(base)};
    load.errors.push_back({name, 0, 0, std::move(reason)});
    return load;
}

data_file_load too_large(const std::string& name, int64_t size, const radio_data& base)
{
    return refused(name, load_problem::too_large,
                   std::string("too large for a radio's file (") + std::to_string(size) + " bytes)", base);
}

// The name errors give path by.
std::string name_of(const std::string& path) { return path == "-" ? standard_input_name : path; }

}  // namespace

data_file_load load_data_file(const std::string& path, const format_entry* format, const radio_data& base)
{
    const bool standard_input = path == "-";
    const std::string name = name_of(path);
    host::file_contents contents = standard_input ? host::read_standard_input(largest_data_file)
                                                        : host::read_regular_file(path, largest_data_file);
    switch (contents.status) {
    case host::read_status::not_found:
        // Standard input has no path to look up, so a failure there is given as a read error
        // before host::type_of is asked.
        if (standard_input) return refused(name, load_problem::unreadable, "read error", base);
        // A file that is there but would not open is the user's to mend.
        if (host::type_of(path) == host::file_type::regular)
            return refused(name, load_problem::unreadable, "permission denied", base);
        return refused(name, load_problem::not_found, "no such file", base);
    case host::read_status::not_regular:
        return refused(name, load_problem::not_regular, "not a regular file", base);
    case host::read_status::ok: break;
    }
    // contents.size is what decides and what the message shows. load_data_bytes checks the limit
    // again, since it can also be called directly with bytes.
    if (contents.size > static_cast<int64_t>(largest_data_file)) return too_large(name, contents.size, base);
    return load_data_bytes(path, std::move(contents.bytes), format, base);
}

data_file_load load_data_bytes(const std::string& path, std::vector<uint8_t> bytes, const format_entry* format,
                               const radio_data& base)
{
    const std::string name = name_of(path);
    if (bytes.size() > largest_data_file) return too_large(name, static_cast<int64_t>(bytes.size()), base);
    const format_entry* by_content = format_by_content(bytes);
    // Standard input has no extension to go by, so a null by_name leaves the choice to the
    // argument and the content.
    const format_entry* by_name = path == "-" ? nullptr : format_by_extension(path);
    data_file_load load;
    if (!format && by_content && by_name && by_name != by_content)
        load.extension_note = format_error{name, 0, 0,
                                           "named like " + std::string(by_name->kind) + " but holds " +
                                               std::string(by_content->kind) + ", and is read as one"};
    // A given format beats the content, and the content beats the name. A file named x.csv that
    // looks like YAML is read as YAML and gets the extension note; one that looks like nothing is
    // handed to the CSV reader, whose errors say what is wrong.
    if (!format) format = by_content ? by_content : by_name;
    if (!format)
        return refused(name, load_problem::unknown_content,
                       "not " + std::string(format_entry_of(file_format::ch_data).kind) + ", " +
                           std::string(format_entry_of(file_format::yaml).kind) + " or " +
                           std::string(format_entry_of(file_format::csv).kind),
                       base);

    load.format = format;
    format_result result = format->read(bytes, name, base);
    if (!result.ok()) load.problem = load_problem::content;
    load.errors = std::move(result.errors);
    load.notes = std::move(result.notes);
    // A reader that fails hands back base as its radio, so the image encoded below is base's too
    // and the two members of file agree.
    load.file.radio = std::move(result.radio);
    // The image as the file holds it, where it holds one.
    if (!load.ok() || !parse_ch_data_file(bytes, load.file.image)) load.file.image = encode_image(load.file.radio);
    // bytes is moved last because the reader and parse_ch_data_file above still need it.
    load.bytes = std::move(bytes);
    return load;
}

const format_entry& save_format_for(const std::string& path, const format_entry* format)
{
    if (format) return *format;
    if (const format_entry* by_name = path == "-" ? nullptr : format_by_extension(path)) return *by_name;
    return format_entry_of(file_format::ch_data);
}

// save_status::ok maps to the default data_file_result, whose ok is true. write_error leaves the
// switch for the shared return, which also turns a value outside the listed cases into an error
// instead of a success.
data_file_result save_result(host::save_status status)
{
    switch (status) {
    case host::save_status::ok: return {};
    case host::save_status::write_protected: return {false, "write protected", status};
    case host::save_status::bad_name: return {false, "not a regular file", status};
    case host::save_status::exists: return {false, "file exists", status};
    case host::save_status::foreign_link: return {false, "refusing to follow a link owned by another user", status};
    case host::save_status::name_too_long: return {false, "file name too long", status};
    case host::save_status::no_directory: return {false, "no such directory", status};
    case host::save_status::write_error: break;
    }
    return {false, "write error", host::save_status::write_error};
}

std::vector<data_file_result> save_data_files(const std::vector<data_file_to_save>& files)
{
    std::vector<data_file_result> results(files.size());
    std::vector<std::vector<uint8_t>> bytes;
    std::vector<host::file_to_save> to_disk;
    std::vector<size_t> on_disk;
    for (size_t i = 0; i < files.size(); ++i) {
        const data_file_to_save& f = files[i];
        // One buffer goes in for each file, standard output included, so bytes[i] belongs to
        // files[i]. A format with write_image gets the stored image, which keeps bits the fields
        // do not show; the others are written from the radio's fields.
        bytes.push_back(f.format->write_image ? f.format->write_image(f.file->image) : f.format->write(f.file->radio));
        if (f.path == "-") {
            if (!host::write_standard_output(bytes.back())) results[i] = {false, "write error", host::save_status::write_error};
            continue;
        }
        on_disk.push_back(i);
    }
    // Only now: bytes no longer moves.
    for (const size_t i : on_disk) to_disk.push_back({files[i].path, bytes[i]});
    const std::vector<host::save_status> statuses = host::save_files(to_disk);
    // statuses follows to_disk, which lacks the files sent to standard output, so on_disk[k] leads
    // back to the place in files. With files a, -, b on_disk is {0, 2} and statuses[1] lands in
    // results[2].
    for (size_t k = 0; k < on_disk.size(); ++k) results[on_disk[k]] = save_result(statuses[k]);
    return results;
}

data_file_result save_data_file(const std::string& path, const format_entry& format, const radio_file& file)
{
    // front() is there because the result has one entry for each file passed in, here one.
    return save_data_files({{path, &format, &file}}).front();
}

data_file_result save_check(const std::string& path)
{
    if (path == "-") return {};
    return save_result(host::save_problem(path));
}

