#include "backups/backups.h"

#include <algorithm>
#include <cstdio>
#include <optional>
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

// "YYYYMMDD-HHMMSS" of the local time at t; names in this form sort by time.
std::string stamp_at(int64_t t)
{
    const host::local_time lt = host::local_time_at(t);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", lt.year, lt.month, lt.day, lt.hour,
                  lt.minute, lt.second);
    return text;
}

bool all_digits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct backup_name {
    std::string name;
    std::string stamp;
    int number = 1;  // 2, 3... for later reads within the same second
};

// YYYYMMDD-HHMMSS-RZ35M[-N].35M; any other file in the directory is left alone.
std::optional<backup_name> parse_backup_name(const std::string& name)
{
    const std::string_view n = name;
    if (n.size() < stamp_length + 10) return std::nullopt;
    if (!all_digits(n.substr(0, 8)) || n[8] != '-' || !all_digits(n.substr(9, 6))) return std::nullopt;
    if (n.substr(stamp_length, 5) != "-RZ35") return std::nullopt;
    const char model = n[stamp_length + 5];
    if (model != '0' && model != '1') return std::nullopt;
    const std::string ext = std::string(".35") + model;
    if (n.substr(n.size() - ext.size()) != ext) return std::nullopt;
    const std::string_view middle = n.substr(stamp_length + 6, n.size() - ext.size() - stamp_length - 6);
    backup_name b{name, name.substr(0, stamp_length)};
    if (!middle.empty()) {
        const std::string_view digits = middle.substr(1);
        if (middle[0] != '-' || !all_digits(digits) || digits[0] == '0' || digits.size() > 6)
            return std::nullopt;
        b.number = std::stoi(std::string(digits));
        if (b.number < 2) return std::nullopt;
    }
    return b;
}

// The backups in dir, newest first.
std::vector<backup_name> scan_backups(const std::string& dir)
{
    std::vector<backup_name> found;
    host::list_directory(dir, [&found](const host::dir_item& item) {
        if (!item.directory)
            if (auto b = parse_backup_name(item.name)) found.push_back(*b);
        return true;
    });
    std::sort(found.begin(), found.end(), [](const backup_name& a, const backup_name& b) {
        if (a.stamp != b.stamp) return a.stamp > b.stamp;
        if (a.number != b.number) return a.number > b.number;
        return a.name > b.name;
    });
    return found;
}

void prune_backups(const std::string& dir, int64_t now)
{
    const std::string cutoff = stamp_at(now - backup_lifetime_seconds);
    const std::vector<backup_name> found = scan_backups(dir);
    for (size_t i = backups_always_kept; i < found.size(); ++i)
        if (found[i].stamp < cutoff) host::remove_file(dir + "/" + found[i].name);
}

// Every missing directory of the path, from the top down.
bool make_directories(const std::string& dir)
{
    for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        const std::string part = dir.substr(0, slash);
        if (host::type_of(part) == host::file_type::none) host::make_directory(part);
        if (slash == std::string::npos) break;
    }
    return host::type_of(dir) == host::file_type::directory;
}

// A port's name in the index: one field of one line.
std::string index_field(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return out;
}

struct backup_label {
    backup_kind kind = backup_kind::unknown;
    std::string port;
};

// The index's lines by the backup's name; a later line for a name wins.
std::vector<std::pair<std::string, backup_label>> read_index(const std::string& dir)
{
    std::vector<std::pair<std::string, backup_label>> labels;
    const host::file_contents file = host::read_regular_file(dir + "/" + backup_index_name, 1 << 22);
    if (file.status != host::read_status::ok) return labels;
    const std::string text(file.bytes.begin(), file.bytes.end());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) break;  // a line being written
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const size_t tab1 = line.find('\t');
        const size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string::npos) continue;
        backup_label l;
        const std::string word = line.substr(tab1 + 1, tab2 - tab1 - 1);
        for (backup_kind k : {backup_kind::read, backup_kind::before_write, backup_kind::read_back})
            if (word == backup_kind_word(k)) l.kind = k;
        l.port = line.substr(tab2 + 1);
        labels.emplace_back(line.substr(0, tab1), l);
    }
    return labels;
}

const char* problem_of(host::save_status status)
{
    switch (status) {
    case host::save_status::write_protected: return "the backup directory is write-protected";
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
        if (home.empty()) return std::string();
        data_home = home + "/.local/share";
    }
    return data_home + "/rz35x/backups";
}

backup_result save_backup(const image_buffer& image, const std::string& dir, int64_t now, bool model_350)
{
    if (dir.empty()) return {"", "no home directory for the backups"};
    if (!make_directories(dir)) return {"", "the backup directory cannot be made"};
    const std::vector<uint8_t> bytes = ch_data_file_bytes(image);
    const char model = model_350 ? '0' : '1';
    const std::string base = dir + "/" + stamp_at(now) + "-RZ35" + model;
    const std::string ext = std::string(".35") + model;
    for (int n = 1; n <= max_same_second; ++n) {
        std::string path = base;
        if (n > 1) path.append("-").append(std::to_string(n));  // not "-" + ...: GCC 12's false -Wrestrict
        path += ext;
        const host::save_status status = host::save_file(path, bytes, true);
        if (status == host::save_status::exists) continue;
        if (status != host::save_status::ok) return {"", problem_of(status)};
        prune_backups(dir, now);
        return {path, nullptr};
    }
    return {"", "too many backups within one second"};
}

backup_result back_up_read(const image_buffer& image, bool model_350)
{
    return save_backup(image, backup_dir(), host::calendar_seconds(), model_350);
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

bool label_backup(const std::string& path, backup_kind kind, const std::string& port)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return false;
    const std::string line =
        path.substr(slash + 1) + "\t" + backup_kind_word(kind) + "\t" + index_field(port) + "\n";
    return host::append_to_file(path.substr(0, slash) + "/" + backup_index_name, line, 0600);
}

backup_result back_up(const image_buffer& image, bool model_350, backup_kind kind, const std::string& port)
{
    backup_result r = back_up_read(image, model_350);
    if (!r.problem && !label_backup(r.path, kind, port)) r.problem = "its kind and port could not be noted";
    return r;
}

std::vector<backup_entry> list_backups(const std::string& dir)
{
    std::vector<backup_entry> entries;
    const auto labels = read_index(dir);
    for (const backup_name& b : scan_backups(dir)) {
        backup_entry e;
        e.name = b.name;
        e.path = dir + "/" + b.name;
        for (const auto& [name, label] : labels)
            if (name == b.name) {
                e.kind = label.kind;
                e.port = label.port;
            }
        const host::file_contents file = host::read_regular_file(e.path, ch_data_file_size);
        image_buffer image;
        if (file.status == host::read_status::ok && parse_ch_data_file(file.bytes, image)) {
            const std::vector<int32_t> freqs = channels_in_use(image);
            e.channels = static_cast<int>(freqs.size());
            e.first_freqs.assign(freqs.begin(), freqs.begin() + std::min<size_t>(freqs.size(), backup_freqs_listed));
        }
        entries.push_back(std::move(e));
    }
    return entries;
}
