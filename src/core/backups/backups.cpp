// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "backups/backups.h"

#include <algorithm>
#include <map>
#include <cstdio>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "files/ch_data_format.h"
#include "host/calendar.h"
#include "host/files.h"
#include "host/paths.h"
#include "host/read_file.h"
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

// A line longer than this is no line of ours: the index is damaged.
constexpr size_t longest_index_line = 1 << 16;

std::string index_path(const std::string& dir) { return dir + "/" + backup_index_name; }

// One line of the index; false when it is not one (no name, no sequence).
bool parse_index_line(const std::string& line, index_line& entry)
{
    bool sequenced = false;
    size_t field = 0;
    for (size_t i = 0; field != std::string::npos; i++) {
        const size_t tab = line.find('\t', field);
        const std::string f = line.substr(field, tab == std::string::npos ? tab : tab - field);
        field = tab == std::string::npos ? tab : tab + 1;
        if (i == 0) {
            entry.name = f;
        } else if (f.starts_with("sequence=") && all_digits(std::string_view(f).substr(9)) && f.size() < 28) {
            entry.sequence = std::stoll(f.substr(9));
            sequenced = true;
        } else {
            entry.other_fields.push_back(f);
        }
    }
    return sequenced && !entry.name.empty() && entry.name.find('\0') == std::string::npos;
}

struct index_read {
    std::vector<index_line> lines;  // those that could be read
    bool damaged = false;           // there is an index, and not all of it could be read
};

// The index line by line, however long it is, never held whole.
index_read read_index(const std::string& dir)
{
    index_read out;
    const std::string path = index_path(dir);
    if (host::type_of(path) == host::file_type::none) return out;
    host::read_file file;
    if (!file.open(path)) {
        out.damaged = true;
        return out;
    }
    std::string line;
    bool overlong = false;  // the line in hand passed the longest a line may be
    auto take = [&] {
        if (overlong) {
            out.damaged = true;
        } else if (!line.empty() && line[0] != '#') {
            index_line entry;
            if (parse_index_line(line, entry))
                out.lines.push_back(std::move(entry));
            else
                out.damaged = true;
        }
        line.clear();
        overlong = false;
    };
    char chunk[65536];
    for (int64_t at = 0;;) {
        const long n = file.read_at(at, chunk, sizeof chunk);
        if (n < 0) out.damaged = true;
        if (n <= 0) break;
        at += n;
        for (long i = 0; i < n; ++i) {
            if (chunk[i] == '\n')
                take();
            else if (line.size() < longest_index_line)
                line += chunk[i];
            else
                overlong = true;
        }
    }
    take();
    return out;
}

// The index's fields of a backup's kind and port; a port's tabs and line
// ends would break its line.
std::vector<std::string> index_fields(const backup_info& info)
{
    std::vector<std::string> fields;
    if (info.kind != backup_kind::unknown) fields.push_back(std::string("kind=") + backup_kind_word(info.kind));
    if (!info.port.empty()) {
        std::string port = info.port;
        for (char& c : port)
            if (c == '\t' || c == '\n' || c == '\r') c = ' ';
        fields.push_back("port=" + port);
    }
    if (!info.radio_serial.empty()) fields.push_back("radio=" + info.radio_serial);
    return fields;
}

void read_fields(const std::vector<std::string>& fields, backup_info& info)
{
    for (const std::string& f : fields) {
        if (f.starts_with("port=")) info.port = f.substr(5);
        if (f.starts_with("radio=")) info.radio_serial = f.substr(6);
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

// The highest sequence the index gives each name.
std::unordered_map<std::string, int64_t> sequences_of(const std::vector<index_line>& index)
{
    std::unordered_map<std::string, int64_t> sequences;
    for (const index_line& l : index) {
        int64_t& s = sequences[l.name];
        s = std::max(s, l.sequence);
    }
    return sequences;
}

// What one look at the backup directory finds: its backups, and every
// name in it, which no new backup may take.
struct dir_look {
    std::vector<backup_name> backups;
    std::unordered_set<std::string> taken;
};

dir_look look_at(const std::string& dir)
{
    dir_look look;
    for (host::dir_name& n : host::list_names(dir).value_or(std::vector<host::dir_name>{})) {
        if (n.type == host::file_type::regular)
            if (auto b = parse_backup_name(n.name)) look.backups.push_back(std::move(*b));
        look.taken.insert(std::move(n.name));
    }
    return look;
}

// The backups newest first.
std::vector<backup_name> newest_first(std::vector<backup_name> found, const std::vector<index_line>& index)
{
    const std::unordered_map<std::string, int64_t> sequences = sequences_of(index);
    for (backup_name& b : found)
        if (const auto s = sequences.find(b.name); s != sequences.end()) b.sequence = s->second;
    std::sort(found.begin(), found.end(), [](const backup_name& a, const backup_name& b) {
        if (a.sequence != b.sequence) return a.sequence > b.sequence;
        if (a.stamp != b.stamp) return a.stamp > b.stamp;
        if (a.number != b.number) return a.number > b.number;
        return a.name > b.name;
    });
    return found;
}

// The backups that go with a new one (older than a year, and not among the
// newest 20), and those that stay.
struct prune_plan {
    std::vector<std::string> old;
    std::set<std::string> kept;
};

prune_plan plan_pruning(int64_t now, const std::vector<backup_name>& found)
{
    const std::string cutoff = stamp_at(now - backup_lifetime_seconds);
    prune_plan plan;
    for (size_t i = 0; i < found.size(); ++i) {
        if (i >= backups_always_kept && found[i].stamp < cutoff)
            plan.old.push_back(found[i].name);
        else
            plan.kept.insert(found[i].name);
    }
    return plan;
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

// Why a directory that holds the backups cannot be trusted with them: one
// that another user owns or that others may write could have its files
// swapped or read. "" when it is fine or not there (it is then made).
std::string untrusted_directory(const std::string& what, const std::string& dir)
{
    const std::optional<host::file_owner> owner = host::owner_of(dir);
    if (!owner) return "";
    if (!owner->users_own) return what + " " + dir + " is not yours (it belongs to " + owner->name + ")";
    if (owner->mode & 022) {
        char mode[16];
        std::snprintf(mode, sizeof mode, "%04o", owner->mode);
        return what + " " + dir + " can be written by others (mode " + mode + ")";
    }
    return "";
}

std::string problem_of(host::save_status status)
{
    switch (status) {
    case host::save_status::write_protected: return "the backup directory is write-protected";
    case host::save_status::foreign_link: return "refusing to follow a link owned by another user";
    case host::save_status::write_error: return "write error (disk full?)";
    default: return "the backup file cannot be made";
    }
}

// The index that cannot be read goes aside, .rz35x-backups.damaged (-2,
// -3... when there is one), so that nothing in it is lost and the backups
// go on with a new one; what it says of it, for a warning.
std::string set_index_aside(const std::string& dir)
{
    const std::string from = index_path(dir);
    for (int n = 1; n <= max_same_second; ++n) {
        std::string to = from + ".damaged";
        if (n > 1) to.append("-").append(std::to_string(n));
        if (host::rename_without_replacing(from, to))
            return "the backups' index could not be read: it is kept as " + to + " and a new one is started";
        if (host::type_of(to) == host::file_type::none) break;
    }
    return "the backups' index could not be read, nor put aside: a new one is started";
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

std::vector<backup_result> save_backups(const std::vector<backup_request>& requests, const std::string& dir,
                                       int64_t now)
{
    std::vector<backup_result> results(requests.size());
    auto fail_all = [&results](const std::string& why) {
        for (backup_result& r : results) r.problem = why;
        return results;
    };
    if (requests.empty()) return results;
    if (dir.empty()) return fail_all("no home directory for the backups");
    if (!host::resolve_for_writing(dir)) return fail_all(problem_of(host::save_status::foreign_link));
    if (!make_directories(dir)) return fail_all("the backup directory cannot be made");
    if (std::string why = untrusted_directory("the backup directory", dir); !why.empty()) return fail_all(why);
    // Two programs backing up at once take turns, so no sequence number is given twice.
    const host::directory_lock lock(dir);
    index_read read = read_index(dir);
    std::vector<index_line>& index = read.lines;
    if (read.damaged) {
        // Said once for the whole batch. What could be read carries on in the new one.
        results.front().warning = set_index_aside(dir);
        host::save_file(index_path(dir), index_bytes(index), false, private_file_mode, true);
    }
    int64_t sequence = 0;
    for (const index_line& l : index) sequence = std::max(sequence, l.sequence);
    dir_look look = look_at(dir);

    const std::string stamp = stamp_at(now);
    std::vector<std::vector<uint8_t>> bytes;
    for (const backup_request& r : requests) bytes.push_back(ch_data_file_bytes(r.image));
    std::vector<std::string> names(requests.size());
    std::vector<int> number(requests.size(), 1);  // the "-N" each tries next
    std::vector<size_t> pending(requests.size());
    for (size_t i = 0; i < pending.size(); ++i) pending[i] = i;
    // A name that turns out taken all the same (by a program that does not
    // take turns) sends its backup round again, to its next name.
    while (!pending.empty()) {
        std::vector<host::file_to_save> files;
        std::vector<size_t> saved;
        for (const size_t i : pending) {
            const backup_request& r = requests[i];
            const char model_digit = r.model == radio_model::rz350 ? '0' : '1';
            for (; number[i] <= max_same_second; ++number[i]) {
                names[i] = stamp + "-RZ35" + model_digit;
                if (!r.info.complete) names[i] += incomplete_mark;
                // Appended, not "-" + ...: GCC 12's false -Wrestrict.
                if (number[i] > 1) names[i].append("-").append(std::to_string(number[i]));
                names[i].append(".35").push_back(model_digit);
                if (look.taken.insert(names[i]).second) break;
            }
            if (number[i] > max_same_second) {
                results[i].problem = "too many backups within one second";
                continue;
            }
            files.push_back({dir + "/" + names[i], bytes[i]});
            saved.push_back(i);
        }
        const std::vector<host::save_status> statuses = host::save_files(files, true, private_file_mode);
        pending.clear();
        for (size_t k = 0; k < saved.size(); ++k) {
            if (statuses[k] == host::save_status::exists) pending.push_back(saved[k]);
            else if (statuses[k] != host::save_status::ok) results[saved[k]].problem = problem_of(statuses[k]);
            else results[saved[k]].path = files[k].path;
        }
    }

    // Numbered in the order asked for, whatever order the files were written in.
    std::vector<size_t> made;
    for (size_t i = 0; i < requests.size(); ++i) {
        if (results[i].path.empty()) continue;
        made.push_back(i);
        index.push_back({names[i], ++sequence, index_fields(requests[i].info)});
        look.backups.push_back(*parse_backup_name(names[i]));
    }
    if (made.empty()) return results;
    const prune_plan plan = plan_pruning(now, newest_first(std::move(look.backups), index));
    std::erase_if(index, [&plan](const index_line& l) { return !plan.kept.count(l.name); });
    // A backup counts only with its line in the index, which says whose
    // it is and which is the newest: without one the file would stand
    // unknown behind older backups.
    const host::save_status indexed =
        host::save_file(index_path(dir), index_bytes(index), false, private_file_mode, true);
    if (indexed != host::save_status::ok) {
        for (const size_t i : made) {
            host::remove_file(results[i].path);
            results[i].path.clear();
            results[i].problem = "the backups' index cannot be written";
            if (indexed == host::save_status::write_error) results[i].problem += " (disk full?)";
        }
        return results;
    }
    for (const std::string& name : plan.old) host::remove_file(dir + "/" + name);
    return results;
}

backup_result save_backup(const image_buffer& image, const std::string& dir, int64_t now, radio_model model,
                          const backup_info& info)
{
    return save_backups({{image, model, info}}, dir, now).front();
}

std::vector<backup_result> back_up_reads(const std::vector<backup_request>& requests)
{
    const std::string dir = backup_dir();
    if (!dir.empty())
        if (std::string why = untrusted_directory("the data directory", host::dir_part(dir)); !why.empty())
            return std::vector<backup_result>(requests.size(), backup_result{"", why, ""});
    return save_backups(requests, dir, host::calendar_seconds());
}

backup_result back_up_read(const image_buffer& image, radio_model model, const backup_info& info)
{
    return back_up_reads({{image, model, info}}).front();
}

std::vector<backup_entry> list_backups(const std::string& dir, std::string* warning)
{
    std::vector<backup_entry> entries;
    const index_read read = read_index(dir);
    if (read.damaged && warning) *warning = "the backups' index could not be read whole: the order shown may be wrong";
    // The line of each name with its highest sequence says what it is.
    std::unordered_map<std::string, const index_line*> line_of;
    for (const index_line& l : read.lines) {
        const index_line*& known = line_of[l.name];
        if (!known || known->sequence < l.sequence) known = &l;
    }
    for (const backup_name& b : newest_first(look_at(dir).backups, read.lines)) {
        backup_entry e;
        e.name = b.name;
        e.path = dir + "/" + b.name;
        e.info.sequence = b.sequence;
        e.info.complete = b.complete;
        if (const auto l = line_of.find(b.name); l != line_of.end()) read_fields(l->second->other_fields, e.info);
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

const backup_entry* backup_to_restore(const std::vector<backup_entry>& newest_first, const std::string& radio_serial)
{
    for (const backup_entry& e : newest_first)
        if (e.info.complete && e.channels && (radio_serial.empty() || e.info.radio_serial == radio_serial))
            return &e;
    return nullptr;
}

std::vector<const backup_entry*> backups_to_prune(const std::vector<backup_entry>& newest_first, int64_t now)
{
    const std::string cutoff = stamp_at(now - prune_keep_all_seconds);
    std::map<std::string, int> seen;  // radio and kind: how many kept before the cutoff
    std::set<std::string> has_complete;  // radios whose newest complete backup is passed already
    std::vector<const backup_entry*> out;
    for (const backup_entry& e : newest_first) {
        const std::string radio = !e.info.radio_serial.empty() ? "radio " + e.info.radio_serial : "port " + e.info.port;
        const bool newest_complete = e.info.complete && e.channels && has_complete.insert(radio).second;
        if (newest_complete || e.name.substr(0, stamp_length) >= cutoff) continue;
        if (++seen[radio + "\t" + backup_kind_word(e.info.kind)] <= prune_keep_each) continue;
        out.push_back(&e);
    }
    return out;
}

prune_outcome prune_backups(const std::string& dir, int64_t now, bool dry_run)
{
    prune_outcome out;
    const host::directory_lock lock(dir);
    const std::vector<backup_entry> found = list_backups(dir);
    std::set<std::string> gone;
    for (const backup_entry* e : backups_to_prune(found, now)) {
        if (!dry_run && !host::remove_file(e->path)) {
            out.problem = "some backups could not be removed";
            continue;
        }
        out.removed.push_back(e->name);
        gone.insert(e->name);
    }
    out.kept = found.size() - out.removed.size();
    if (dry_run || gone.empty()) return out;
    index_read read = read_index(dir);
    // A damaged index is the next backup's to set aside; its lines of files gone are passed over.
    if (read.damaged) return out;
    std::erase_if(read.lines, [&gone](const index_line& l) { return gone.count(l.name) > 0; });
    if (host::save_file(index_path(dir), index_bytes(read.lines), false, private_file_mode, true) !=
        host::save_status::ok)
        out.problem = "the backups' index cannot be written (the backups removed stay out of every listing)";
    return out;
}
