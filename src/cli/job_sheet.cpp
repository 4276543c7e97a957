// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "job_sheet.h"

#include <algorithm>
#include <cstdio>

#include "cli.h"
#include "files/escape_text.h"

namespace cli {

namespace {

// May leave i at the end of the text, so callers check the bound before they read s[i].
void skip_blanks(std::string_view s, size_t& i)
{
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
}

// Reads exactly four hexadecimal digits and leaves the position to the caller: "00e9" gives 0xE9.
// Too few characters or any other character gives nothing.
std::optional<unsigned> hex4(std::string_view s, size_t i)
{
    if (i + 4 > s.size()) return std::nullopt;
    unsigned value = 0;
    for (size_t k = i; k < i + 4; ++k) {
        const char c = s[k];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return std::nullopt;
        value = value << 4 | static_cast<unsigned>(digit);
    }
    return value;
}

// A JSON string from s[i], the opening quote; i then after the closing one.
std::optional<std::string> json_string(std::string_view s, size_t& i)
{
    if (i >= s.size() || s[i] != '"') return std::nullopt;
    std::string out;
    // Each turn ends with i on the last character consumed, and the loop's own step moves past it.
    // The escapes below keep to this.
    for (++i; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            ++i;
            return out;
        }
        // JSON allows no raw control characters in a string. The cast keeps the bytes of UTF-8
        // text, 0x80 and up, from counting as negative and being refused.
        if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= s.size()) return std::nullopt;
        switch (s[i]) {
        case '"': case '\\': case '/': out += s[i]; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
            std::optional<unsigned> code = hex4(s, i + 1);
            if (!code) return std::nullopt;
            // Now on the last of the four digits, not past it.
            i += 4;
            if (*code >= 0xD800 && *code < 0xDC00) {
                // The high half of a pair; a lone one stands as U+FFFD.
                const std::optional<unsigned> low =
                    i + 2 < s.size() && s[i + 1] == '\\' && s[i + 2] == 'u' ? hex4(s, i + 3) : std::nullopt;
                if (low && *low >= 0xDC00 && *low < 0xE000) {
                    // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) +
                    // 0x200 = 0x1F600.
                    code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
                    // Passes over the second escape as well: backslash, u and four digits.
                    i += 6;
                } else {
                    // Only the first escape is used up here. Whatever follows it is read on its
                    // own in the next turn, so no text is lost.
                    code = 0xFFFD;
                }
            } else if (*code >= 0xDC00 && *code < 0xE000) {
                // A low half that no high half came before.
                code = 0xFFFD;
            }
            append_utf8(out, *code);
            break;
        }
        default: return std::nullopt;
        }
    }
    // The text ended before the closing quote.
    return std::nullopt;
}

// Skips an array (of strings, numbers and literals, as the log writes them).
bool skip_array(std::string_view s, size_t& i)
{
    // Expects i on the opening bracket and leaves it after the closing one; on false the position
    // means nothing and the whole record is given up.
    ++i;
    skip_blanks(s, i);
    if (i < s.size() && s[i] == ']') return ++i, true;
    while (i < s.size()) {
        skip_blanks(s, i);
        // Strings are parsed, not scanned, so that a comma or a bracket inside quotes does not end
        // the element.
        if (i < s.size() && s[i] == '"') {
            if (!json_string(s, i)) return false;
        } else {
            const size_t start = i;
            while (i < s.size() && s[i] != ',' && s[i] != ']' && s[i] != ' ') ++i;
            // An empty element, as in "[1,,2]" or "[1,]", is refused.
            if (i == start) return false;
        }
        skip_blanks(s, i);
        if (i >= s.size()) return false;
        if (s[i] == ']') return ++i, true;
        if (s[i++] != ',') return false;
    }
    return false;
}

// The lower-case letters cover true, false, null and the exponent's e. A brace is not among them,
// so a nested object yields an empty value and the line is refused.
bool plain_value_char(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-' || c == '+' || c == '.' || c == 'E';
}

// A missing key reads as "", the same as an empty value; where the two must be told apart,
// sheet_plans uses count().
std::string field(const log_record& r, const char* key)
{
    const auto it = r.find(key);
    return it == r.end() ? std::string() : it->second;
}

// What a sheet says of a text that came from the log: nothing a printer or
// a terminal acts on.
std::string shown(const std::string& text) { return escape_text(text); }

// The columns a text takes: its characters (the escaped texts are UTF-8).
size_t utf8_width(const std::string& text)
{
    // Counts the bytes that do not continue a character (10xxxxxx): C3 A9, one accented letter,
    // counts once.
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

}  // namespace

// Reads the line in one pass, with i shared by the helpers, each of which leaves it after what it
// read. Any failure drops the whole record, so a line cut off in the middle of being written gives
// nothing and not half a record.
std::optional<log_record> parse_log_record(std::string_view line)
{
    log_record record;
    size_t i = 0;
    skip_blanks(line, i);
    if (i >= line.size() || line[i++] != '{') return std::nullopt;
    skip_blanks(line, i);
    if (i < line.size() && line[i] == '}') ++i;
    else
        for (;;) {
            skip_blanks(line, i);
            const std::optional<std::string> key = json_string(line, i);
            if (!key) return std::nullopt;
            skip_blanks(line, i);
            if (i >= line.size() || line[i++] != ':') return std::nullopt;
            skip_blanks(line, i);
            if (i >= line.size()) return std::nullopt;
            if (line[i] == '"') {
                std::optional<std::string> value = json_string(line, i);
                if (!value) return std::nullopt;
                // A key that comes twice keeps its later value.
                record[*key] = std::move(*value);
            } else if (line[i] == '[') {
                if (!skip_array(line, i)) return std::nullopt;
            } else {
                const size_t start = i;
                while (i < line.size() && plain_value_char(line[i])) ++i;
                const std::string_view value = line.substr(start, i - start);
                if (value.empty()) return std::nullopt;
                // Leaving null out makes it the same as a missing key to every reader of the
                // record.
                if (value != "null") record[*key] = std::string(value);
            }
            skip_blanks(line, i);
            if (i >= line.size()) return std::nullopt;
            if (line[i] == '}') {
                ++i;
                break;
            }
            // After a comma the loop demands another key, so a comma before the closing brace is
            // refused.
            if (line[i++] != ',') return std::nullopt;
        }
    skip_blanks(line, i);
    // Only blanks may follow the object; two objects on one line are refused.
    if (i != line.size()) return std::nullopt;
    return record;
}

// Parses the date and writes it out again at fixed width with leading zeros. That is what makes
// the order of the texts the order of the times.
std::optional<std::string> since_time(std::string_view date)
{
    if (!date.empty() && date.back() == 'Z') date.remove_suffix(1);
    const std::optional<date_time> t = parse_date_time(date);
    if (!t) return std::nullopt;
    char time[32];
    std::snprintf(time, sizeof time, "%04d-%02d-%02dT%02d:%02d:%02dZ", t->year, t->month, t->day, t->hour, t->minute,
                  t->second);
    return time;
}

// Takes the records in the order given, so the log must be oldest first for a later try to replace
// an earlier one.
std::vector<sheet_plan> sheet_plans(const std::vector<log_record>& records, const std::string& since,
                                    const std::vector<std::string>& labels)
{
    std::vector<sheet_plan> plans;
    for (const log_record& r : records) {
        const std::string command = field(r, "command");
        if (command != "write" && command != "verify" && command != "station") continue;
        // A record without an outcome or a file has nothing to show. One without a time sorts
        // before any since and is left out, unless since is empty, which lets all through.
        if (!r.count("outcome") || !r.count("file") || field(r, "time") < since) continue;
        // A record without a label matches only if "" is among the labels.
        if (!labels.empty() && std::find(labels.begin(), labels.end(), field(r, "label")) == labels.end()) continue;
        const std::string file = field(r, "file"), sha = field(r, "sha256");
        // File and hash together make a plan: a file that was changed between two runs gets a
        // sheet for each content.
        auto plan = std::find_if(plans.begin(), plans.end(),
                                 [&](const sheet_plan& p) { return p.file == file && p.sha256 == sha; });
        // Inserting may move the vector's elements, so the iterator is taken anew from insert().
        if (plan == plans.end()) plan = plans.insert(plans.end(), {file, sha, {}});
        // Without a known serial, radios cannot be told apart, so each such record gets a line of
        // its own.
        const std::string serial = field(r, "radio_serial");
        // Only a try that did not succeed gives way: two radios that both
        // went well stay two, whatever their factory data say.
        auto same = serial.empty() || serial == "unknown"
                        ? plan->radios.end()
                        : std::find_if(plan->radios.begin(), plan->radios.end(), [&](const log_record& o) {
                              return field(o, "radio_serial") == serial && field(o, "status") != "0";
                          });
        // The new record takes the failed one's place in the order. Serial 12 with status 4 and
        // then 0 makes one line; a further record for serial 12 then adds a second, since the
        // first is now a success.
        if (same != plan->radios.end()) *same = r;
        else plan->radios.push_back(r);
    }
    return plans;
}

// Builds all cells first, then measures the columns, then writes, because a column's width depends
// on its widest row.
std::string sheet_head(const sheet_plan& plan)
{
    // Starting values for the text comparison: "9" sorts after any date of a year beginning with 0
    // to 8, and "" before every date, so the first record replaces both.
    std::string first = "9", last;
    for (const log_record& r : plan.radios) {
        // The ten characters of the date: "2027-01-01T09:30:00Z" gives "2027-01-01".
        const std::string day = field(r, "time").substr(0, 10);
        first = std::min(first, day);
        last = std::max(last, day);
    }
    const std::vector<std::string> heads = {"Time", "Port", "Radio", "Label", "Outcome", "Seconds"};
    std::vector<std::vector<std::string>> rows;
    int good = 0;
    for (const log_record& r : plan.radios) {
        const std::string outcome = field(r, "outcome");
        // The count goes by the exit status, not by the outcome's wording.
        if (field(r, "status") == "0") ++good;
        const std::string serial = field(r, "radio_serial");
        const std::string seconds = field(r, "seconds");
        // Cells are escaped before they are measured, as escaping can lengthen a text. The port's
        // name is preferred, with the port itself when there is none.
        rows.push_back({field(r, "time"), shown(field(r, "name").empty() ? field(r, "port") : field(r, "name")),
                        serial.empty() ? "unknown" : shown(serial), shown(field(r, "label")), shown(outcome),
                        seconds.empty() ? "" : shown(seconds) + " s"});
    }
    std::vector<size_t> widths(heads.size());
    for (size_t c = 0; c < heads.size(); ++c) {
        // The heading sets the least width. Its size in bytes is its width, as the headings are
        // plain ASCII.
        widths[c] = heads[c].size();
        for (const auto& row : rows) widths[c] = std::max(widths[c], utf8_width(row[c]));
    }
    const auto line = [&](const std::vector<std::string>& cells) {
        std::string text;
        for (size_t c = 0; c < cells.size(); ++c) {
            text += cells[c];
            // Pads to the column's width and two more: "COM1" in a column of 5 gets 3 blanks. The
            // subtraction is unsigned but cannot wrap, since widths covers the heading and every
            // row. The last cell is not padded, so lines have no trailing blanks.
            if (c + 1 < cells.size()) text += std::string(widths[c] - utf8_width(cells[c]) + 2, ' ');
        }
        return text + "\r\n";
    };
    std::string text = "Job sheet, " + (first == last ? first : first + " to " + last) + "\r\n";
    text += "Plan: " + shown(plan.file) + "\r\n";
    text += "SHA-256: " + (plan.sha256.empty() ? std::string("unknown") : shown(plan.sha256)) + "\r\n\r\n";
    text += line(heads);
    for (const auto& row : rows) text += line(row);
    // The total counts lines, so a radio whose failed try was replaced counts once. The blank line
    // at the end separates the head from what is printed after it.
    text += "\r\n" + std::to_string(good) + " of " + std::to_string(rows.size()) +
            (rows.size() == 1 ? " radio" : " radios") + " programmed\r\n\r\n";
    return text;
}

}  // namespace cli
