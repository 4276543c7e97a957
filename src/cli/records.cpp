// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "records.h"

#include <nettle/sha2.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "files/escape_text.h"
#include "transfer.h"
#include "host/files.h"
#include "host/job_log.h"
#include "host/serial_ports.h"

namespace cli {

namespace {

// A JSON string: valid UTF-8 as it is, U+FFFD for each byte that is not
// (the caller keeps the bytes beside it in hex), and every control, the C1
// ones too, as \u, so that a line holds nothing a terminal acts on. False
// when text was not valid UTF-8.
bool append_json_string(std::string& out, std::string_view text)
{
    bool valid = true;
    out += '"';
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const size_t length = utf8_length(text.substr(i));
        const unsigned code = length == 2 ? (byte & 0x1Fu) << 6 | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu)
                                          : byte;
        if (length == 0) {
            out += "\ufffd";
            valid = false;
            ++i;
            continue;
        }
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
        } else if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
            out += escaped;
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    out += '"';
    return valid;
}

std::string hex_of(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 0x0F];
    }
    return hex;
}

// Days since 1970-01-01 as a proleptic Gregorian date.
void civil_from_days(int64_t z, int& y, int& m, int& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

}  // namespace

json_line& json_line::add(const char* key, const std::string& value)
{
    add_key(key);
    if (append_json_string(text_, value)) return *this;
    add_key((std::string(key) + "_hex").c_str());
    append_json_string(text_, hex_of(value));
    return *this;
}

json_line& json_line::add_or_null(const char* key, const std::string& value)
{
    if (value.empty()) {
        add_key(key);
        text_ += "null";
        return *this;
    }
    return add(key, value);
}

json_line& json_line::add(const char* key, double value)
{
    add_key(key);
    char number[32];
    std::snprintf(number, sizeof number, "%.1f", value);
    text_ += number;
    return *this;
}

json_line& json_line::add(const char* key, long long value)
{
    add_key(key);
    text_ += std::to_string(value);
    return *this;
}

json_line& json_line::add(const char* key, bool value)
{
    add_key(key);
    text_ += value ? "true" : "false";
    return *this;
}

json_line& json_line::add(const char* key, const std::vector<std::string>& values)
{
    add_key(key);
    bool valid = true;
    text_ += '[';
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) text_ += ',';
        valid = append_json_string(text_, values[i]) && valid;
    }
    text_ += ']';
    if (valid) return *this;
    // The bytes of every item, in the same order.
    std::vector<std::string> hex;
    for (const std::string& v : values) hex.push_back(hex_of(v));
    return add((std::string(key) + "_hex").c_str(), hex);
}

void json_line::add_key(const char* key)
{
    text_ += text_.empty() ? "{" : ",";
    append_json_string(text_, key);
    text_ += ':';
}

std::string json_line::text() const { return text_.empty() ? "{}" : text_ + "}"; }

namespace {

// emit of many records, texts[i] with jsons[i]: a fleet's lines reach the
// job log in a few writes.
void emit_all(const common_options& options, const std::vector<std::string>& texts,
              const std::vector<json_line>& jsons, record kind, bool stdout_taken)
{
    std::vector<std::string> lines;
    for (size_t i = 0; i < texts.size(); ++i) {
        // A file's or a port's name may hold bytes a terminal would act on.
        lines.push_back(options.json ? jsons[i].text() : escape_text(texts[i]));
        if (options.json || !options.quiet || kind == record::listing) {
            std::FILE* out = stdout_taken ? stderr : stdout;
            std::fprintf(out, "%s\n", lines.back().c_str());
            std::fflush(out);
        }
    }
    if (!options.job_log || kind != record::summary) return;
    // A job log that cannot take a line is no reason to stop a fleet.
    for (const std::optional<std::string>& warning : options.job_log->append(lines))
        if (warning) report_error("warning: " + options.job_log->path(), *warning);
}

}  // namespace

void emit(const common_options& options, const std::string& text, const json_line& json, record kind,
          bool stdout_taken)
{
    emit_all(options, {text}, {json}, kind, stdout_taken);
}

std::string utc_time_text(int64_t t)
{
    const int64_t days = (t >= 0 ? t : t - 86399) / 86400;
    const int64_t second_of_day = t - days * 86400;
    int y = 0, m = 0, d = 0;
    civil_from_days(days, y, m, d);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", y, m, d,
                  static_cast<int>(second_of_day / 3600), static_cast<int>(second_of_day / 60 % 60),
                  static_cast<int>(second_of_day % 60));
    return text;
}

std::string sha256_hex(const std::vector<uint8_t>& bytes)
{
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, bytes.size(), bytes.data());
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, digest);
    return hex_of({reinterpret_cast<const char*>(digest), sizeof digest});
}

std::optional<std::vector<uint8_t>> whole_file(const std::string& path)
{
    if (path.empty() || path == "-") return std::nullopt;
    host::file_contents file = host::read_regular_file(path, 1 << 24);
    if (file.status != host::read_status::ok || static_cast<int64_t>(file.bytes.size()) != file.size)
        return std::nullopt;
    return std::move(file.bytes);
}

std::string file_sha256(const std::string& path)
{
    const std::optional<std::vector<uint8_t>> bytes = whole_file(path);
    return bytes ? sha256_hex(*bytes) : "";
}

void print_summary(const common_options& options, const std::vector<port_job>& jobs, const char* command,
                   bool stdout_taken)
{
    size_t width = 0, file_width = 0, label_width = 0;
    for (const port_job& job : jobs) {
        width = std::max(width, job.name.size());
        file_width = std::max(file_width, job.file.size());
        label_width = std::max(label_width, job.label.size());
    }
    std::map<std::string, std::string> sums;
    std::vector<std::string> lines;
    std::vector<json_line> jsons;
    for (const port_job& job : jobs) {
        const std::string outcome = job.failed() ? job.failure : !job.note.empty() ? job.note : "done";
        const std::string time = utc_time_text(job.ended);
        char text[64];
        std::snprintf(text, sizeof text, "%.1f s", job.seconds);
        // "unknown" is the widest a serial is said.
        std::string serial = serial_text(job.radio_serial);
        serial.resize(std::max<size_t>(serial.size(), 7), ' ');
        std::string line = time + "  " + job.name + std::string(width - job.name.size(), ' ') + "  " + serial + "  ";
        if (label_width) line += job.label + std::string(label_width - job.label.size(), ' ') + "  ";
        if (file_width) line += job.file + std::string(file_width - job.file.size(), ' ') + "  ";
        line += outcome + "  " + text;
        json_line json;
        // The text line holds no hash or serial number: neither is looked up for it.
        if (options.json) {
            std::string sha = job.sha256;
            if (sha.empty() && !job.file.empty()) {
                if (!sums.count(job.file)) sums[job.file] = file_sha256(job.file);
                sha = sums[job.file];
            }
            json.add("time", time)
            .add("command", command)
            .add("port", job.port)
            .add("name", job.name)
            .add_or_null("label", job.label)
            .add("device", job.device)
            .add_or_null("serial", host::adapter_serial_number(job.device))
            .add_or_null("radio_serial", job.radio_serial)
            .add_or_null("file", job.file)
            .add_or_null("sha256", sha)
            .add("outcome", outcome)
            .add("status", static_cast<long long>(job.status))
            .add("seconds", job.seconds)
            .add_or_null("backup", job.backup)
            .add("differences", job.differences);
        }
        lines.push_back(line);
        jsons.push_back(json);
    }
    emit_all(options, lines, jsons, record::summary, stdout_taken);
}

namespace {

// A word a shell takes as it is, else the word in single quotes.
std::string shell_word(const std::string& word)
{
    const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("_@%+=:,./-{}", c);
    });
    if (plain) return word;
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// What a radio that went well is said to be, when no radio did.
std::string done_word(const std::vector<port_job>& jobs, const char* command)
{
    for (const port_job& job : jobs)
        if (!job.failed() && job.status == status_ok) return job.note;
    const bool dry_run = std::any_of(jobs.begin(), jobs.end(), [](const port_job& j) { return j.note == "would change"; });
    if (dry_run) return "nothing to change";
    if (std::strcmp(command, "read") == 0) return "read";
    if (std::strcmp(command, "verify") == 0) return "same";
    return !jobs.empty() && jobs.front().verify ? "written and verified" : "written";
}

// The command line of options with its ports (-p, --port, --job) replaced
// by the -p of jobs, quoted for a shell.
std::string rerun_command(const common_options& options, const std::vector<const port_job*>& jobs,
                          const char* command)
{
    // The options before the command that take a value, so that a value
    // that is the command's name is not taken for it.
    static const std::set<std::string> valued = {"--model", "--com1", "--com2", "--trace", "--log"};
    const std::vector<std::string>& args = options.command_line;
    std::string text = "rz35xc";
    size_t i = 0;
    for (; i < args.size() && args[i] != command; ++i) {
        text += " " + shell_word(args[i]);
        if (valued.count(args[i]) && i + 1 < args.size()) text += " " + shell_word(args[++i]);
    }
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-p" || a == "--port" || a == "--job") {
            ++i;
            continue;
        }
        if (a.starts_with("--port=") || a.starts_with("--job=") || (a.starts_with("-p") && !a.starts_with("--")))
            continue;
        text += " " + shell_word(a);
    }
    for (const port_job* job : jobs) text += " -p " + shell_word(job->given.empty() ? job->port : job->given);
    return text;
}

}  // namespace

void print_tally(const common_options& options, const std::vector<port_job>& jobs, const char* command,
                 bool stdout_taken, bool day)
{
    if (jobs.size() < 2 && !day) return;
    int succeeded = 0, failed = 0, cancelled = 0;
    std::vector<std::pair<std::string, int>> others;  // "differs", "would change": by note, in order met
    std::vector<const port_job*> again;
    const bool verifying = std::strcmp(command, "verify") == 0;
    for (const port_job& job : jobs) {
        if (job.failed()) {
            ++(job.outcome.result == transfer_result::cancelled ? cancelled : failed);
            again.push_back(&job);
        } else if (job.status == status_ok) {
            ++succeeded;
        } else {
            auto it = std::find_if(others.begin(), others.end(), [&](const auto& o) { return o.first == job.note; });
            if (it == others.end()) others.emplace_back(job.note, 1);
            else ++it->second;
            // A radio that differs from what was written into it is to be written again.
            if (job.note == "differs" && !verifying) again.push_back(&job);
        }
    }
    std::string done = done_word(jobs, command);
    if (done == "nothing to change") done = "with nothing to change";
    else if (done == "same") done = "the same";
    std::string text = std::to_string(succeeded) + " of " + std::to_string(jobs.size()) + " radios " + done;
    for (const auto& [note, count] : others)
        text += "; " + std::to_string(count) + " " + (note == "differs" && count > 1 ? std::string("differ") : note);
    if (failed) text += "; " + std::to_string(failed) + " failed";
    if (cancelled) text += "; " + std::to_string(cancelled) + " cancelled";
    const std::string rerun = again.empty() || day ? "" : rerun_command(options, again, command);
    // The command to run again goes with the errors, under --quiet too.
    if (!options.quiet) print_line(stderr, text);
    if (!rerun.empty())
        print_line(stderr, "To rerun the " + (again.size() == 1 ? std::string("one") : std::to_string(again.size())) +
                               " that did not succeed: " + rerun);
    std::fflush(stderr);
    if (!options.json) return;
    json_line json;
    json.add("tally", text)
        .add("command", command)
        .add("radios", static_cast<long long>(jobs.size()))
        .add("succeeded", static_cast<long long>(succeeded))
        .add("failed", static_cast<long long>(failed))
        .add("cancelled", static_cast<long long>(cancelled))
        .add("other", static_cast<long long>(jobs.size()) - succeeded - failed - cancelled)
        .add_or_null("rerun", rerun);
    emit(options, "", json, record::listing, stdout_taken);
}

void print_differences(const common_options& options, const std::vector<port_job>& jobs, bool name_one)
{
    if (options.json) return;  // the JSON objects hold them
    if (jobs.size() == 1) {
        for (const std::string& d : jobs.front().differences)
            print_line(stdout, name_one ? jobs.front().name + ": " + d : d);
        return;
    }
    // A fleet programmed alike differs alike: each set once, under its ports.
    std::vector<std::pair<const std::vector<std::string>*, std::vector<std::string>>> sets;
    for (const port_job& job : jobs) {
        if (job.differences.empty()) continue;
        auto it = std::find_if(sets.begin(), sets.end(), [&](const auto& set) { return *set.first == job.differences; });
        // The radio's serial beside its port: a port's radio may be another tomorrow.
        const std::string who = job.name + " (" + serial_text(job.radio_serial) + ")";
        if (it == sets.end()) sets.push_back({&job.differences, {who}});
        else it->second.push_back(who);
    }
    for (const auto& [lines, names] : sets) {
        std::string header;
        for (const std::string& n : names) header += (header.empty() ? "" : ", ") + n;
        print_line(stdout, header + ":");
        for (const std::string& d : *lines) print_line(stdout, "  " + d);
    }
}

}  // namespace cli
