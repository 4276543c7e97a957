// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "backups/backups.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <string_view>

#include "files/ch_data_format.h"
#include "host/calendar.h"
#include "host/files.h"
#include "host/process.h"
#include "radio/codec.h"

namespace {

// Reads within one second past this many are not kept apart any more.
constexpr int max_same_second = 1000;
constexpr size_t stamp_length = 15;  // YYYYMMDD-HHMMSS
// What the radio held is the user's alone.
constexpr unsigned private_dir_mode = 0700;
constexpr unsigned private_file_mode = 0600;

// "YYYYMMDD-HHMMSS" of the local time at t; names in this form sort by time.
std::string stamp_at(int64_t t)
{
    // Zero padding to a fixed width is what lets prune_backups compare two stamps as text and get
    // the order of their times.
    const host::local_time lt = host::local_time_at(t);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", lt.year, lt.month, lt.day, lt.hour,
                  lt.minute, lt.second);
    return text;
}

// False for an empty string: callers rely on it to refuse a bare "-" or "sequence=" before they
// look at a first digit or convert a number.
bool all_digits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct backup_name {
    std::string name;
    std::string stamp;
    int number = 1;  // 2, 3... for later reads within the same second
    bool complete = true;
    int64_t sequence = 0;  // from the index; 0 when it has none
};

constexpr std::string_view incomplete_mark = "-incomplete";

// YYYYMMDD-HHMMSS-RZ35M[-incomplete][-N].35M; any other file in the
// directory is left alone.
std::optional<backup_name> parse_backup_name(const std::string& name)
{
    const std::string_view n = name;
    // The shortest name, such as 20240131-093005-RZ351.351, has 15 + 6 + 4 = 25 characters. With
    // that length assured, the fixed offsets below stay inside the string.
    if (n.size() < stamp_length + 10) return std::nullopt;
    if (!all_digits(n.substr(0, 8)) || n[8] != '-' || !all_digits(n.substr(9, 6))) return std::nullopt;
    if (n.substr(stamp_length, 5) != "-RZ35") return std::nullopt;
    const char model = n[stamp_length + 5];
    if (model != '0' && model != '1') return std::nullopt;
    // The extension has to repeat the model digit, so "-RZ351.350" is not taken for a backup.
    const std::string ext = std::string(".35") + model;
    if (n.substr(n.size() - ext.size()) != ext) return std::nullopt;
    // What stands between the model digit and the extension: empty for the shortest name,
    // "-incomplete-3" for "...-RZ351-incomplete-3.351".
    std::string_view middle = n.substr(stamp_length + 6, n.size() - ext.size() - stamp_length - 6);
    backup_name b{name, name.substr(0, stamp_length)};
    if (middle.starts_with(incomplete_mark)) {
        b.complete = false;
        middle.remove_prefix(incomplete_mark.size());
    }
    if (!middle.empty()) {
        const std::string_view digits = middle.substr(1);
        // all_digits comes before digits[0] because digits may be empty. Six digits at most keep
        // stoi in range, and no leading zero means each number has one spelling.
        if (middle[0] != '-' || !all_digits(digits) || digits[0] == '0' || digits.size() > 6)
            return std::nullopt;
        b.number = std::stoi(std::string(digits));
        // The first read of a second carries no number, so "-1" is not a name save_backup gives.
        if (b.number < 2) return std::nullopt;
    }
    return b;
}

// One line of the index: the file's name, then KEY=VALUE fields.
struct index_line {
    // Without the directory, to match the names a directory scan finds.
    std::string name;
    int64_t sequence = 0;
    std::vector<std::string> other_fields;  // kept as they were read
};

constexpr size_t index_limit = 1 << 20;

// An index that cannot be read gives no lines, not an error; the backups are then ordered by their
// names alone.
std::vector<index_line> read_index(const std::string& dir)
{
    std::vector<index_line> lines;
    const host::file_contents file = host::read_regular_file(dir + "/" + backup_index_name, index_limit);
    if (file.status != host::read_status::ok) return lines;
    const std::string text(file.bytes.begin(), file.bytes.end());
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // A last line without a line end is still read; at then passes the end of the text and the
        // loop stops.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line[0] == '#') continue;
        index_line entry;
        size_t field = 0;
        // field becomes npos after the last tab-separated field, which ends the loop. Field 0 is
        // the file's name.
        for (size_t i = 0; field != std::string::npos; i++) {
            const size_t tab = line.find('\t', field);
            const std::string f = line.substr(field, tab == std::string::npos ? tab : tab - field);
            field = tab == std::string::npos ? tab : tab + 1;
            if (i == 0) {
                entry.name = f;
            } else if (f.starts_with("sequence=") && all_digits(std::string_view(f).substr(9)) && f.size() < 28) {
                // Fewer than 28 characters less the 9 of "sequence=" leave at most 18 digits,
                // which fit an int64_t, so stoll cannot overflow. A longer value is kept as an
                // ordinary field.
                entry.sequence = std::stoll(f.substr(9));
            } else {
                // Kept in order for index_bytes to write back, so keys this code does not know
                // survive a rewrite of the index.
                entry.other_fields.push_back(f);
            }
        }
        if (!entry.name.empty()) lines.push_back(std::move(entry));
    }
    return lines;
}

// The index's fields of a backup's kind and port; a port's tabs and line
// ends would break its line.
std::vector<std::string> index_fields(const backup_info& info)
{
    std::vector<std::string> fields;
    // An unknown kind is left out, and a line without the field reads back as unknown.
    if (info.kind != backup_kind::unknown) fields.push_back(std::string("kind=") + backup_kind_word(info.kind));
    if (!info.port.empty()) {
        std::string port = info.port;
        for (char& c : port)
            if (c == '\t' || c == '\n' || c == '\r') c = ' ';
        fields.push_back("port=" + port);
    }
    return fields;
}

// Unknown keys are passed over, and a kind word that matches none leaves info.kind as it was. When
// a key is repeated, the last usable value stands.
void read_fields(const std::vector<std::string>& fields, backup_info& info)
{
    for (const std::string& f : fields) {
        if (f.starts_with("port=")) info.port = f.substr(5);
        if (!f.starts_with("kind=")) continue;
        for (backup_kind k : {backup_kind::read, backup_kind::before_write, backup_kind::read_back})
            if (f.substr(5) == backup_kind_word(k)) info.kind = k;
    }
}

// The counterpart of read_index, which skips the leading '#' line. A field must hold no tab or
// line end, or it would come back as two.
std::vector<uint8_t> index_bytes(const std::vector<index_line>& lines)
{
    std::string text = "# rz35x backups: FILE<TAB>KEY=VALUE...; sequence= gives the order they were made\n";
    for (const index_line& l : lines) {
        text.append(l.name).append("\tsequence=").append(std::to_string(l.sequence));
        for (const std::string& f : l.other_fields) text.append("\t").append(f);
        text += '\n';
    }
    return {text.begin(), text.end()};
}

// The backups in dir, newest first.
std::vector<backup_name> scan_backups(const std::string& dir, const std::vector<index_line>& index)
{
    std::vector<backup_name> found;
    host::list_directory(dir, [&found](const host::dir_item& item) {
        if (!item.directory)
            if (auto b = parse_backup_name(item.name)) found.push_back(*b);
        return true;
    });
    // When the index names a file twice, the highest sequence counts. A file it does not name
    // keeps 0.
    for (backup_name& b : found)
        for (const index_line& l : index)
            if (l.name == b.name) b.sequence = std::max(b.sequence, l.sequence);
    // Sequence 0 sorts after every indexed backup, and those files fall back on their stamps.
    // Numbers are compared as integers, so -10 is newer than -9, which text order would turn
    // round. The name settles what is still equal, such as a whole and an incomplete read of one
    // second.
    std::sort(found.begin(), found.end(), [](const backup_name& a, const backup_name& b) {
        if (a.sequence != b.sequence) return a.sequence > b.sequence;
        if (a.stamp != b.stamp) return a.stamp > b.stamp;
        if (a.number != b.number) return a.number > b.number;
        return a.name > b.name;
    });
    return found;
}

// Removes the old backups, then keeps the index to the backups still there.
bool prune_backups(const std::string& dir, int64_t now, std::vector<index_line>& index)
{
    // Age is judged by the stamp in the name, not by the file's own time.
    const std::string cutoff = stamp_at(now - backup_lifetime_seconds);
    const std::vector<backup_name> found = scan_backups(dir, index);
    std::set<std::string> kept;
    for (size_t i = 0; i < found.size(); ++i) {
        // i counts from the newest, so with 25 backups only indexes 20 to 24 can go, and only when
        // older than the cutoff. remove_file stands last because it acts: it must run only once
        // the other two tests hold. A file that cannot be removed stays in kept and so in the
        // index.
        if (i >= backups_always_kept && found[i].stamp < cutoff && host::remove_file(dir + "/" + found[i].name))
            continue;
        kept.insert(found[i].name);
    }
    std::erase_if(index, [&kept](const index_line& l) { return !kept.count(l.name); });
    // false lets the save replace the index already there, where save_backup passes true for the
    // backups themselves.
    return host::save_file(dir + "/" + backup_index_name, index_bytes(index), false, private_file_mode) ==
           host::save_status::ok;
}

// Every missing directory of the path, from the top down, for the user alone.
bool make_directories(const std::string& dir)
{
    // For "/home/u/x" the parts are "/home", "/home/u" and "/home/u/x"; starting at 1 skips the
    // root's slash. At the last part slash is npos and substr gives the whole path.
    for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        const std::string part = dir.substr(0, slash);
        // Directories already there keep their modes. The result of making one is not looked at,
        // since the check at the end decides, so another program making it first does no harm.
        if (host::type_of(part) == host::file_type::none) host::make_directory(part, private_dir_mode);
        if (slash == std::string::npos) break;
    }
    return host::type_of(dir) == host::file_type::directory;
}

// The texts are literals because backup_result keeps only the pointer.
const char* problem_of(host::save_status status)
{
    switch (status) {
    case host::save_status::write_protected: return "the backup directory is write-protected";
    case host::save_status::foreign_link: return "refusing to follow a link owned by another user";
    case host::save_status::write_error: return "write error (disk full?)";
    default: return "the backup file cannot be made";
    }
}

}  // namespace

std::string backup_dir()
{
    // A relative XDG_DATA_HOME is to be ignored, as the XDG rules say.
    std::string data_home = host::environment("XDG_DATA_HOME").value_or("");
    if (data_home.empty() || data_home[0] != '/') {
        const std::string home = host::home_dir();
        // Without this the path would start at "/.local/share". save_backup turns the empty string
        // into a problem.
        if (home.empty()) return std::string();
        data_home = home + "/.local/share";
    }
    return data_home + "/rz35x/backups";
}

backup_result save_backup(const image_buffer& image, const std::string& dir, int64_t now, radio_model model,
                          const backup_info& info)
{
    if (dir.empty()) return {"", "no home directory for the backups"};
    // The directory has to exist before the lock on it is taken.
    if (!make_directories(dir)) return {"", "the backup directory cannot be made"};
    // Two programs backing up at once take turns, so no sequence number is given twice.
    const host::directory_lock lock(dir);
    // Read under the lock, which is held until the function returns and so covers the rewritten
    // index too.
    std::vector<index_line> index = read_index(dir);
    int64_t sequence = 0;
    // The highest number counts, not the last line's: 3, 7 and 5 give the new backup 8.
    for (const index_line& l : index) sequence = std::max(sequence, l.sequence);
    const std::vector<uint8_t> bytes = ch_data_file_bytes(image);
    const char model_digit = model == radio_model::rz350 ? '0' : '1';
    std::string base = dir + "/" + stamp_at(now) + "-RZ35" + model_digit;
    if (!info.complete) base += incomplete_mark;
    const std::string ext = std::string(".35") + model_digit;
    for (int n = 1; n <= max_same_second; ++n) {
        std::string path = base;
        if (n > 1) path.append("-").append(std::to_string(n));  // not "-" + ...: GCC 12's false -Wrestrict
        path += ext;
        // true makes an existing file come back as exists, and the next number is tried. Any other
        // failure would meet the next name as well, so it ends the loop.
        const host::save_status status = host::save_file(path, bytes, true, private_file_mode);
        if (status == host::save_status::exists) continue;
        if (status != host::save_status::ok) return {"", problem_of(status)};
        // Entered before pruning: with the highest sequence the new backup sorts first and is
        // among those kept, even when the clock was set back.
        index.push_back({path.substr(dir.size() + 1), sequence + 1, index_fields(info)});
        // Path and problem are both set here: the image is saved and only the index failed. A
        // caller must look at path to know whether there is a backup.
        if (!prune_backups(dir, now, index)) return {path, "the backups' index cannot be written"};
        return {path, nullptr};
    }
    return {"", "too many backups within one second"};
}

backup_result back_up_read(const image_buffer& image, radio_model model, const backup_info& info)
{
    return save_backup(image, backup_dir(), host::calendar_seconds(), model, info);
}

std::vector<backup_entry> list_backups(const std::string& dir)
{
    std::vector<backup_entry> entries;
    const std::vector<index_line> index = read_index(dir);
    for (const backup_name& b : scan_backups(dir, index)) {
        backup_entry e;
        e.name = b.name;
        e.path = dir + "/" + b.name;
        e.info.sequence = b.sequence;
        e.info.complete = b.complete;
        // Matching the sequence as well picks the line that scan_backups took when a name is
        // listed twice.
        for (const index_line& l : index)
            if (l.name == b.name && l.sequence == b.sequence) read_fields(l.other_fields, e.info);
        const host::file_contents file = host::read_regular_file(e.path, ch_data_file_size);
        image_buffer image;
        // A file that does not load stays in the list with channels at -1. One that loads but has
        // no channel in use gets 0 and can still be restored.
        if (file.status == host::read_status::ok && parse_ch_data_file(file.bytes, image)) {
            const std::vector<int32_t> freqs = channels_in_use(image);
            e.channels = static_cast<int>(freqs.size());
            // The smaller of the two counts keeps the range inside freqs when fewer than four
            // channels are in use.
            e.first_freqs.assign(freqs.begin(), freqs.begin() + std::min<size_t>(freqs.size(), backup_freqs_listed));
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

const char* backup_kind_text(backup_kind kind)
{
    switch (kind) {
    case backup_kind::read: return "a read";
    case backup_kind::before_write: return "before a write";
    case backup_kind::read_back: return "a write's read-back";
    case backup_kind::unknown: break;
    }
    return "";
}

// index_fields writes these words and read_fields looks for them, so a changed word would make the
// lines of existing indexes read as unknown.
const char* backup_kind_word(backup_kind kind)
{
    switch (kind) {
    case backup_kind::read: return "read";
    case backup_kind::before_write: return "before-write";
    case backup_kind::read_back: return "read-back";
    case backup_kind::unknown: break;
    }
    return "unknown";
}

// The first match is the newest only if the list is in list_backups' order. The pointer is into
// the caller's vector and lasts only as long as that is left unchanged.
const backup_entry* backup_to_restore(const std::vector<backup_entry>& newest_first)
{
    for (const backup_entry& e : newest_first)
        if (e.info.complete && e.channels >= 0) return &e;
    return nullptr;
}
