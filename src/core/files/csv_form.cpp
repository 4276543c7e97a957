// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "files/csv_form.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <utility>

#include "files/escape_text.h"
#include "files/value_texts.h"

namespace {

constexpr std::string_view bom = "\xEF\xBB\xBF";
constexpr int32_t largest_shift = 10'000'000;  // Hz; beyond it the pair is written as split
constexpr const char* unused_tone = "88.5";
constexpr size_t most_errors = 100;
// A frequency in MHz text past nine digits of Hz is none of a radio's.
constexpr int64_t largest_hz_text = 999'999'999;

// ---- the text itself: records of fields ----

struct csv_field {
    std::string text;
    int column = 1;  // where the field starts, 1-based, in characters
};

struct csv_record {
    int line = 0;        // where the record starts, 1-based
    int end_column = 1;  // one past its last character, for a field it lacks
    std::vector<csv_field> fields;
    // Fields past the scanner's keep limit count here too, so a row whose text lies wholly beyond
    // the header's last column is not blank.
    bool blank = true;  // every field empty or blanks

    bool empty() const { return blank; }
};

// The most columns a header may name; the common layout has 27.
constexpr size_t most_columns = 256;

// The text as UTF-8: a UTF-16 file (as a spreadsheet's "Unicode text"
// saves it) by its byte order mark; nullopt when its halves do not pair.
std::optional<std::string> as_utf8(std::string_view text)
{
    // The mark has to go, or it would stick to the first header name and that name would no longer
    // compare equal to Location.
    if (text.starts_with(bom)) return std::string(text.substr(bom.size()));
    const bool little = text.starts_with("\xFF\xFE");
    if (!little && !text.starts_with("\xFE\xFF")) return std::string(text);
    // An even size also guarantees that unit(at) can read its second byte at every even position
    // below the size.
    if (text.size() % 2) return std::nullopt;
    auto unit = [&](size_t at) {
        const auto a = static_cast<uint8_t>(text[at]), b = static_cast<uint8_t>(text[at + 1]);
        return static_cast<uint32_t>(little ? a | b << 8 : b | a << 8);
    };
    std::string out;
    for (size_t at = 2; at < text.size(); at += 2) {
        uint32_t c = unit(at);
        if (c >= 0xD800 && c < 0xDC00) {
            // The low half occupies bytes at+2 and at+3, so both must exist before it is read.
            if (at + 3 >= text.size()) return std::nullopt;
            const uint32_t low = unit(at + 2);
            if (low < 0xDC00 || low >= 0xE000) return std::nullopt;
            // Each half carries ten bits above the 0x10000 base. Example: D83D DE00 gives 0x10000
            // + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            // Steps over the low half; the loop's own increment then passes the other unit.
            at += 2;
        } else if (c >= 0xDC00 && c < 0xE000) {
            return std::nullopt;
        }
        append_utf8(out, c);
    }
    return out;
}

// Excel's first line "sep=;" (quoted or not, perhaps followed by empty
// fields) names the separator; its length with the line end, else 0.
size_t separator_line(std::string_view text, char& sep)
{
    const size_t end = std::min(text.find_first_of("\r\n"), text.size());
    std::string_view line = text.substr(0, end);
    const bool quoted = line.starts_with("\"sep=");
    if (quoted) line.remove_prefix(1);
    if (!line.starts_with("sep=") || line.size() < 5 + (quoted ? 1 : 0)) return 0;
    const char named = line[4];
    line.remove_prefix(5);
    if (quoted && !line.starts_with('"')) return 0;
    if (quoted) line.remove_prefix(1);
    if (line.find_first_not_of(std::string(1, named) + " ") != std::string_view::npos) return 0;
    if (named != ',' && named != ';' && named != '\t' && named != '|') return 0;
    sep = named;
    if (end == text.size()) return end;
    return end + (text.substr(end).starts_with("\r\n") ? 2 : 1);
}

// The separator is the header's: the first comma, semicolon or tab outside
// quotes on the first line.
char separator_of(std::string_view text)
{
    bool quoted = false;
    for (char c : text) {
        // A doubled quote flips the state twice and so leaves it unchanged. A line end inside
        // quotes does not end the search, because the test for it comes after the quoted check.
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n' || c == '\r') break;
        if (c == ',' || c == ';' || c == '\t') return c;
    }
    // A header with a single column has no separator to find, and comma is then as good as any.
    return ',';
}

// Reads the text a record at a time, so that a list near the size limit is
// never held as fields all at once. Quoted fields may hold separators,
// doubled quotes and line ends; a line ends at LF, CR LF or a lone CR. Every
// line is a record: there are no comment lines. Quotes that do not pair
// are errors at their line and column.
class record_scanner {
public:
    record_scanner(std::string_view text, std::string_view file, std::vector<format_error>& errors)
        : text_(text), file_(file), errors_(errors), sep_(separator_of(text))
    {
        if (const size_t skip = separator_line(text, sep_); skip > 0) {
            i_ = skip;
            line_ = 2;
        }
    }

    char separator() const { return sep_; }

    // The next record with its first keep fields (the rest are read, not
    // kept); false at the end of the text.
    bool next(csv_record& r, size_t keep)
    {
        // Text that ends with a line end yields no extra empty record, because the position is
        // already at the end. After a quote that never closes, ended_ stops the reading.
        if (ended_ || i_ >= text_.size()) return false;
        // Starts the record afresh, so a caller can pass the same csv_record in a loop without
        // fields of the last row remaining.
        r = csv_record{line_, 1, {}, true};
        for (size_t index = 0;; ++index) {
            csv_field f{"", column_};
            // Fields past keep are still scanned in full, because quotes, columns and line counts
            // depend on them. With keep 0 the scan is purely a check of the quotes.
            const bool kept = index < keep;
            auto add = [&](char c) {
                if (kept) f.text += c;
                if (!std::isspace(static_cast<unsigned char>(c))) r.blank = false;
            };
            // Blanks before an opening quote, as some tools write ", \"x\"".
            size_t look = i_;
            while (look < text_.size() && text_[look] == ' ') ++look;
            // The look ahead moves nothing by itself. When no quote follows the blanks, they stay
            // part of the unquoted field.
            if (look < text_.size() && text_[look] == '"') {
                while (i_ < look) step();
                // Taken again after the blanks, so that the field's column is that of its opening
                // quote.
                f.column = column_;
                const int open_line = line_, open_column = column_;
                step();
                bool closed = false;
                while (i_ < text_.size()) {
                    // A doubled quote must be tested before a single one, or the first of the two
                    // would close the field.
                    if (text_[i_] == '"' && i_ + 1 < text_.size() && text_[i_ + 1] == '"') {
                        add('"');
                        step();
                        step();
                    } else if (text_[i_] == '"') {
                        step();
                        closed = true;
                        break;
                    } else if (at_line_end()) {
                        // LF, CR LF and a lone CR inside quotes all become one LF in the field.
                        // skip_line_end still counts the line, so later records report their true
                        // line while this one keeps its starting line.
                        add('\n');
                        skip_line_end();
                    } else {
                        add(text_[i_]);
                        step();
                    }
                }
                // By now the field has swallowed the rest of the text. The partial record is still
                // delivered with true, and the next call returns false.
                if (!closed) {
                    fail(open_line, open_column, "the quote opened here is never closed");
                    ended_ = true;
                    if (kept) r.fields.push_back(std::move(f));
                    return true;
                }
                while (i_ < text_.size() && text_[i_] == ' ') step();
                // Blanks after the closing quote are accepted, anything else is one error for the
                // field. The text up to the separator or line end is skipped, so reading goes on
                // at the next field.
                if (i_ < text_.size() && text_[i_] != sep_ && !at_line_end()) {
                    fail(line_, column_, "text after a closing quote (a quote inside a quoted field is doubled: \"\")");
                    while (i_ < text_.size() && text_[i_] != sep_ && !at_line_end()) step();
                }
            } else {
                // Limits the complaint to the first stray quote of a field. The quote itself stays
                // in the text.
                bool quote_seen = false;
                while (i_ < text_.size() && text_[i_] != sep_ && !at_line_end()) {
                    if (text_[i_] == '"' && !std::exchange(quote_seen, true))
                        fail(line_, column_,
                             "a quote inside a field that does not begin with one (quote the whole field and double "
                             "the quote)");
                    add(text_[i_]);
                    step();
                }
            }
            if (kept) r.fields.push_back(std::move(f));
            if (i_ < text_.size() && text_[i_] == sep_) {
                // Moving past the separator before the next round makes a trailing one count:
                // "a,b," gives three fields, the last of them empty.
                step();
                continue;
            }
            // Taken before the line end is skipped, which would set the column back to 1.
            // row_reader::column_of uses it to place an error about a field the row lacks.
            r.end_column = column_;
            if (i_ < text_.size()) skip_line_end();
            return true;
        }
    }

private:
    void fail(int line, int column, std::string reason) { errors_.push_back({std::string(file_), line, column, std::move(reason)}); }
    // One character on; UTF-8 continuation bytes take no column.
    void step()
    {
        if ((static_cast<uint8_t>(text_[i_]) & 0xC0) != 0x80) ++column_;
        ++i_;
    }
    // Reads without a bounds check, as step and skip_line_end do, so callers first make sure that
    // i_ is below the size.
    bool at_line_end() const { return text_[i_] == '\n' || text_[i_] == '\r'; }
    void skip_line_end()
    {
        // The conditional binds weaker than the tests before it: the position moves by 2 for CR LF
        // and by 1 otherwise, and either way one line is counted.
        i_ += text_[i_] == '\r' && i_ + 1 < text_.size() && text_[i_ + 1] == '\n' ? 2 : 1;
        ++line_;
        column_ = 1;
    }

    // The text and the file name are views and the error list is a reference, so all three must
    // outlive the scanner.
    std::string_view text_;
    std::string_view file_;
    std::vector<format_error>& errors_;
    char sep_;
    int line_ = 1, column_ = 1;
    size_t i_ = 0;
    bool ended_ = false;
};

std::string quoted_field(const std::string& field)
{
    // Quotes are added just where the comma-separated output needs them. Example: a"b becomes
    // "a""b", which record_scanner reads back as a"b.
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string out = "\"";
    for (char c : field) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// ---- the values of the columns ----

std::string six_decimals(int64_t hz)
{
    char buffer[32];
    // Whole and fraction come from integer division, so nothing is rounded: 146012500 gives
    // 146.012500. The value should not be negative; row_fields passes the size of a shift and puts
    // its sign in Duplex.
    std::snprintf(buffer, sizeof buffer, "%lld.%06lld", static_cast<long long>(hz / 1'000'000),
                  static_cast<long long>(hz % 1'000'000));
    return buffer;
}

// A step index beyond the table falls back to the table's first entry instead of reading past its
// end.
std::string step_khz(uint8_t step)
{
    // The table's BCD word in 100 Hz units: 0x0125 is 12.5 kHz.
    const uint16_t word = tuning_step_table[step < tuning_step_count ? step : 0];
    // Takes the four decimal digits out of their nibbles. 0x0125 gives 0 + 100 + 20 + 5 = 125
    // units of 100 Hz, printed as 12 and 5 * 10, that is 12.50.
    const int units = (word >> 12) * 1000 + (word >> 8 & 0xF) * 100 + (word >> 4 & 0xF) * 10 + (word & 0xF);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d.%02d", units / 10, units % 10 * 10);
    return buffer;
}

std::string on_off(uint8_t flag) { return flag ? "on" : "off"; }

// A squelch type of 0 is written as Nois, any other as the code padded to three digits, so code 7
// becomes 007. read_rz_columns accepts both forms.
std::string squelch_cell(const ch_record& r)
{
    if (!r.sqltype) return "Nois";
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%03d", r.sqlcode);
    return buffer;
}

// The defaults are the cells of a channel without tones. A tone column that does not apply holds
// the filler tone instead of staying empty.
struct tone_columns {
    std::string tone, rtone = unused_tone, ctone = unused_tone, cross_mode = "Tone->Tone";
};

// Maps the encoder and decoder flags to the Tone cell: encoder alone is Tone, both with the same
// tone TSQL, both with different tones Cross with Tone->Tone, decoder alone Cross with ->Tone,
// neither an empty cell. read_tones is the inverse, so the two must change together.
tone_columns tones_of(const ch_record& r)
{
    tone_columns t;
    const std::string enc = tone_text(r.encoder_tone);
    const std::string dec = tone_text(r.decoder_tone);
    if (r.encoder && !r.decoder) {
        t.tone = "Tone";
        t.rtone = enc;
    } else if (r.encoder && r.decoder && r.encoder_tone == r.decoder_tone) {
        t.tone = "TSQL";
        t.rtone = t.ctone = enc;
    } else if (r.encoder) {
        // The branches above took the encoder alone and the equal pair, so here both are on and
        // their tones differ.
        t.tone = "Cross";
        t.rtone = enc;
        t.ctone = dec;
    } else if (r.decoder) {
        t.tone = "Cross";
        t.cross_mode = "->Tone";
        t.ctone = dec;
    }
    return t;
}

// The cells must stay in the order and number of csv_columns, 27 of them, because to_csv joins
// them by position without names. The DTCS and call sign cells are constants, as the channel has
// no values for them.
std::vector<std::string> row_fields(const ch_record& r, int row, const option_record& option)
{
    std::string duplex, offset = six_decimals(0);
    const int64_t shift = static_cast<int64_t>(r.txfreq) - r.rxfreq;
    // Transmit off is tested before the shift, so such a channel is written with offset 0.000000
    // whatever its transmit frequency is.
    if (r.txoff) {
        duplex = "off";
    } else if (shift == 0) {
    } else if (shift >= -largest_shift && shift <= largest_shift) {
        // Example: receive 145950000 and transmit 145350000 give a shift of -600000, written as
        // "-" and 0.600000.
        duplex = shift > 0 ? "+" : "-";
        offset = six_decimals(shift > 0 ? shift : -shift);
    } else {
        duplex = "split";
        // For split the Offset cell holds the transmit frequency itself, not a difference;
        // read_row takes it the same way.
        offset = six_decimals(r.txfreq);
    }
    // Indexed by the power level 0 to 3; the caller's check keeps a larger level from reading past
    // the end. The thresholds in read_power must turn these texts back into the same levels.
    static constexpr const char* watts[] = {"", "0.5W", "2.5W", "5.0W"};
    const tone_columns t = tones_of(r);
    return {std::to_string(row),   "",
            six_decimals(r.rxfreq), duplex,
            offset,                t.tone,
            t.rtone,               t.ctone,
            "023",                 "NN",
            "023",                 t.cross_mode,
            "FM",                  step_khz(option.tuning_step),
            r.scanskip ? "S" : "", r.power <= 3 ? watts[r.power] : "",
            "",                    "",
            "",                    "",
            "",                    squelch_cell(r),
            on_off(r.bclo),        on_off(r.btsave),
            r.prich ? row_name(r.prich_ch) : "off", on_off(r.pttid),
            r.power >= 1 && r.power <= 3 ? power_text(r.power) : "???"};
}

// ---- reading one row ----

// A number as a spreadsheet writes it: in a file whose separator is not
// the comma (";", a tab), a decimal comma is a point.
std::string with_point(std::string text, char separator)
{
    if (separator != ',') std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

// Hz of MHz with any number of decimals ("146.0125000"); exact is false
// when a digit past the sixth decimal is not 0 (no whole hertz). nullopt
// for no number.
struct hz_value {
    int64_t hz;
    bool exact;
};
// Works on digits rather than floating point, so whole hertz come out exactly. A second point
// lands among the decimals and fails the digit test there.
std::optional<hz_value> mhz_of(std::string_view text)
{
    text = trimmed(text);
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view decimals = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    // Four digits before the point keep the result below 10^10, which fits int64_t but not
    // int32_t. Callers therefore check against 999'999'999 before they narrow it.
    if (whole.empty() || whole.size() > 4) return std::nullopt;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    int64_t hz = 0;
    for (char c : whole) {
        if (!digit(c)) return std::nullopt;
        hz = hz * 10 + (c - '0');
    }
    bool exact = true;
    // Runs at least six times, filling missing decimals with 0: "146.5" gives 146500000. Digits
    // past the sixth do not change hz: "146.0125001" gives 146012500 with exact false.
    for (size_t i = 0; i < std::max<size_t>(6, decimals.size()); ++i) {
        const char c = i < decimals.size() ? decimals[i] : '0';
        if (!digit(c)) return std::nullopt;
        if (i < 6)
            hz = hz * 10 + (c - '0');
        else if (c != '0')
            exact = false;
    }
    return hz_value{hz, exact};
}

// Values the radio has no place for, named once per column.
struct dropped_value {
    std::string_view column;
    std::string value, what;  // "Mode NFM", "read as FM: ..."
    // The line and column are those of the first row that had the value, while rows counts all
    // such rows.
    int line = 0, column_at = 0, rows = 0;
};

class row_reader {
public:
    row_reader(const std::vector<std::string>& header, const csv_record& record, const factory_record& factory,
               char separator, std::string_view file, std::vector<format_error>& errors)
        : header_(header), record_(record), factory_(factory), separator_(separator), file_(file), errors_(errors)
    {
    }

    // Tells a missing column from an empty cell, which get cannot do because it returns "" for
    // both.
    bool has(std::string_view column) const { return index_of(column) >= 0; }

    // The field under the column name; "" when the column or the field is missing.
    std::string get(std::string_view column) const
    {
        const int i = index_of(column);
        if (i < 0 || i >= static_cast<int>(record_.fields.size())) return "";
        return std::string(trimmed(record_.fields[i].text));
    }
    // A number's field, its decimal comma a point.
    std::string number(std::string_view column) const { return with_point(get(column), separator_); }

    // Where the field under the column starts (the record's end when it has none).
    int column_of(std::string_view column) const
    {
        const int i = index_of(column);
        if (i < 0 || i >= static_cast<int>(record_.fields.size())) return record_.end_column;
        return record_.fields[i].column;
    }
    int line() const { return record_.line; }
    int faults() const { return faults_; }

    void fault(std::string_view column, std::string reason)
    {
        // Counted before the limit is looked at, so a row is known to be faulty even when its
        // fault is no longer listed.
        ++faults_;
        // A list of thousands of faulty rows is named by its first ones.
        if (errors_.size() < most_errors)
            errors_.push_back({std::string(file_), record_.line, column_of(column), std::move(reason)});
        else if (errors_.size() == most_errors)
            errors_.push_back({std::string(file_), record_.line, column_of(column),
                               "more faults from here on are not listed"});
    }

    // A frequency that this radio's channels can hold; text is the field as written.
    std::optional<int32_t> channel_frequency(std::string_view column, std::string_view what, const std::string& text,
                                             std::optional<hz_value> value)
    {
        const std::string named = std::string(what) + " " + text;
        if (!value || value->hz > largest_hz_text) {
            fault(column, std::string(what) + " \"" + text + "\" is not a frequency in MHz");
            return std::nullopt;
        }
        const auto f = static_cast<int32_t>(value->hz);
        if (value->exact && !in_permitted_range(f, factory_)) {
            fault(column, named + " is outside the permitted range " + permitted_range_text(factory_));
            return std::nullopt;
        }
        if (!value->exact || !on_raster(f)) {
            fault(column, named + " is off the channel raster (multiples of 5 kHz or 12.5 kHz)");
            return std::nullopt;
        }
        return f;
    }

private:
    int index_of(std::string_view column) const
    {
        // Gives the first match, which is unambiguous because from_csv stops at a header that
        // repeats a name.
        const auto it = std::find(header_.begin(), header_.end(), column);
        return it == header_.end() ? -1 : static_cast<int>(it - header_.begin());
    }

    const std::vector<std::string>& header_;
    const csv_record& record_;
    const factory_record& factory_;
    char separator_;
    std::string_view file_;
    std::vector<format_error>& errors_;
    int faults_ = 0;
};

std::optional<int> tone_of(row_reader& in, std::string_view column)
{
    const std::string text = in.number(column);
    const std::optional<int> i = tone_index(text.empty() ? unused_tone : text);
    if (!i)
        in.fault(column, std::string(column) + " " + in.get(column) + " is not a tone of this radio's list (" +
                             tone_list_text() + ")");
    return i;
}

void read_tones(row_reader& in, ch_record& r)
{
    const std::string tone = in.get("Tone");
    // Flag and tone are set together and only when the tone is in the list; a faulty cell leaves
    // the encoder as it was.
    auto encoder = [&] {
        if (const auto i = tone_of(in, "rToneFreq")) r.encoder = 1, r.encoder_tone = static_cast<uint8_t>(*i);
    };
    auto decoder = [&] {
        if (const auto i = tone_of(in, "cToneFreq")) r.decoder = 1, r.decoder_tone = static_cast<uint8_t>(*i);
    };
    // Without a tone mode the tone columns are not looked at, so whatever they hold is no fault.
    if (tone.empty()) return;
    if (tone == "Tone") {
        encoder();
    } else if (tone == "TSQL") {
        // TSQL takes both tones from cToneFreq and does not look at rToneFreq.
        if (const auto i = tone_of(in, "cToneFreq")) {
            r.encoder = r.decoder = 1;
            r.encoder_tone = r.decoder_tone = static_cast<uint8_t>(*i);
        }
    } else if (tone == "Cross") {
        // A file without the CrossMode column is read as Tone->Tone, the same default that
        // tone_columns writes.
        const std::string mode = in.has("CrossMode") ? in.get("CrossMode") : "Tone->Tone";
        if (mode == "Tone->Tone") {
            encoder();
            decoder();
        } else if (mode == "->Tone") {
            decoder();
        } else if (mode == "Tone->") {
            encoder();
        } else {
            in.fault("CrossMode", "CrossMode " + mode + " needs DTCS, which this radio lacks");
        }
    } else if (tone == "DTCS" || tone == "DTCS-R") {
        in.fault("Tone", "Tone " + tone + ": this radio has no DTCS");
    } else {
        in.fault("Tone", "Tone " + tone + " is a tone mode this radio lacks (allowed: empty, Tone, TSQL, Cross)");
    }
}

// Watts as a spreadsheet writes them ("5.0W", "2.5", "0.5 W"); nullopt when none.
std::optional<double> watts_of(std::string text)
{
    while (!text.empty() && (text.back() == 'W' || text.back() == 'w' || text.back() == ' ')) text.pop_back();
    if (text.empty()) return std::nullopt;
    // scale is 0 until the point and then shrinks tenfold per digit. "2.5" gives 2, then scale 0.1
    // and 2 + 5 * 0.1. As scale is no longer 0, a second point ends in nullopt.
    double whole = 0, scale = 0;
    bool digits = false;
    for (char c : text) {
        if (c == '.' && scale == 0) {
            scale = 1;
        } else if (c >= '0' && c <= '9') {
            if (scale > 0) scale /= 10;
            whole = scale > 0 ? whole + (c - '0') * scale : whole * 10 + (c - '0');
            digits = true;
        } else {
            return std::nullopt;
        }
    }
    // Without this a lone point would count as 0 watts.
    if (!digits) return std::nullopt;
    return whole;
}

// True when the level comes from the Power column's watts.
bool read_power(row_reader& in, ch_record& r)
{
    const std::string rz_text = in.get("RZPower");
    const std::string watts_text = in.get("Power");
    std::optional<int> rz, watts;
    if (!rz_text.empty()) {
        rz = power_of_text(rz_text == "???" ? "none" : rz_text);
        if (!rz) in.fault("RZPower", "RZPower " + rz_text + " is not Hi, Mid or Low");
    }
    if (!watts_text.empty()) {
        if (const auto w = watts_of(in.number("Power")))
            watts = *w >= 4 ? 3 : *w >= 1 ? 2 : 1;
        else
            in.fault("Power", "Power " + watts_text + " is not a power in watts");
    }
    // Power 0 ("???") is what only a radio gives; its Power cell is empty.
    if (rz && watts && *rz > 0 && *watts > 0 && *rz != *watts) {
        in.fault("Power", "Location " + in.get("Location") + ": Power " + watts_text + " (" + power_text(*watts) +
                              ") and RZPower " + rz_text +
                              " disagree; delete one of the two columns and the other one counts");
        return false;
    }
    if (rz)
        r.power = static_cast<uint8_t>(*rz);
    else if (watts)
        r.power = static_cast<uint8_t>(*watts);
    return !rz && watts;
}

// True when the power level comes from watts.
bool read_rz_columns(row_reader& in, ch_record& r)
{
    auto flag = [&](std::string_view column, uint8_t& field) {
        const std::string text = in.get(column);
        if (text.empty() || same_word(text, "off"))
            field = 0;
        else if (same_word(text, "on"))
            field = 1;
        else
            in.fault(column, std::string(column) + " " + text + " is not on or off");
    };
    flag("RZBCLO", r.bclo);
    flag("RZBatterySave", r.btsave);
    flag("RZANI", r.pttid);

    const std::string squelch = in.get("RZSquelch");
    if (squelch.empty() || same_word(squelch, "Nois") || same_word(squelch, "noise")) {
        r.sqltype = 0;
    } else if (squelch.size() <= 3 && std::all_of(squelch.begin(), squelch.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        r.sqltype = 1;
        r.sqlcode = static_cast<int16_t>(std::stoi(squelch));
    } else {
        in.fault("RZSquelch", "RZSquelch " + squelch + " is not Nois or a code 000-999");
    }

    const std::string priority = in.get("RZPriority");
    if (priority.empty() || same_word(priority, "off")) {
        r.prich = 0;
    } else if (const std::optional<int> row = row_of_name(priority)) {
        r.prich = 1;
        r.prich_ch = static_cast<uint8_t>(*row);
    } else {
        in.fault("RZPriority", "RZPriority " + priority + " is not off or a row 0-39, CAL, VFO");
    }
    return read_power(in, r);
}

// The row of a record, with its faults; nothing when the location is unusable.
std::optional<int> read_row(row_reader& in, const factory_record& factory, ch_record& r,
                            std::vector<dropped_value>& dropped)
{
    const std::string location = in.get("Location");
    // CAL and VFO name rows too, but a record of the list is a memory channel.
    std::optional<int> row = location.empty() ? std::nullopt : row_of_name(location);
    if (row && *row >= memory_channels) row.reset();
    if (location.empty())
        in.fault("Location", "Location is empty (a memory channel 0-39)");
    else if (!row)
        in.fault("Location", "Location " + location + " is not a memory channel 0-39");
    r = start_up_blank_row(factory);
    r.blank = 0;

    const std::string freq = in.get("Frequency");
    bool rx_ok = false;
    if (freq.empty()) {
        in.fault("Frequency", "Frequency is empty");
    } else if (const auto f = in.channel_frequency("Frequency", "Frequency", freq, mhz_of(in.number("Frequency")))) {
        r.rxfreq = r.txfreq = *f;
        rx_ok = true;
    }

    const std::string duplex = in.get("Duplex");
    const std::string offset_text = in.get("Offset");
    const auto offset = offset_text.empty() ? std::optional<hz_value>(hz_value{0, true}) : mhz_of(in.number("Offset"));
    if (!offset || offset->hz > largest_hz_text)
        in.fault("Offset", "Offset \"" + offset_text + "\" is not a frequency in MHz");
    if (duplex == "off") {
        r.txoff = 1;
    } else if (duplex == "split") {
        if (offset && offset->hz <= largest_hz_text)
            if (const auto f = in.channel_frequency("Offset", "Offset (the transmit frequency)", offset_text, offset))
                r.txfreq = *f;
    } else if (duplex == "+" || duplex == "-") {
        if (rx_ok && offset && offset->hz <= largest_hz_text) {
            const int64_t rx = r.rxfreq;
            const hz_value tx{duplex == "+" ? rx + offset->hz : rx - offset->hz, offset->exact};
            if (tx.hz < 0)
                in.fault("Offset", "Offset " + offset_text + " is larger than the receive frequency");
            else if (const auto f = in.channel_frequency("Offset", "transmit frequency", mhz_text(static_cast<int32_t>(tx.hz)), tx))
                r.txfreq = *f;
        }
    } else if (!duplex.empty()) {
        in.fault("Duplex", "Duplex " + duplex + " is not one of: empty, +, -, split, off");
    }

    read_tones(in, r);
    auto drop = [&](size_t which, std::string value, std::string what) {
        dropped_value& d = dropped[which];
        if (d.rows++ == 0) {
            d.value = std::move(value);
            d.what = std::move(what);
            d.line = in.line();
            d.column_at = in.column_of(d.column);
        }
    };
    const std::string mode = in.get("Mode");
    if (mode == "NFM")
        drop(2, "Mode NFM", "read as FM: the radio has one deviation for all channels, in its factory data");
    else if (!mode.empty() && mode != "FM")
        in.fault("Mode", "Mode " + mode + " is not FM or NFM");
    const std::string skip = in.get("Skip");
    if (skip == "P")
        drop(3, "Skip P", "read as no skip: the radio's priority scan is the RZPriority column");
    else if (!skip.empty() && skip != "S")
        in.fault("Skip", "Skip " + skip + " is not one of: empty, S, P");
    r.scanskip = skip == "S" ? 1 : 0;
    if (!in.get("Name").empty()) drop(0, "Name", "left out: the radio keeps no channel names");
    if (!in.get("Comment").empty()) drop(1, "Comment", "left out: the radio keeps no comments");
    if (read_rz_columns(in, r)) {
        // The level a power in watts became, said once for each value.
        const std::string value = "Power " + in.get("Power");
        const auto same =
            std::find_if(dropped.begin(), dropped.end(), [&](const dropped_value& d) { return d.value == value; });
        const auto which = static_cast<size_t>(same - dropped.begin());
        if (same == dropped.end()) dropped.push_back({"Power", "", "", 0, 0, 0});
        drop(which, value, "read as " + std::string(power_text(r.power)) + " (4 W and more Hi, 1 W and more Mid, less Low)");
    }
    return row;
}

}  // namespace

std::string to_csv(const radio_data& radio)
{
    std::string out;
    // Appended, not "," + ...: GCC 12 at -O3 warns falsely (-Wrestrict) on that.
    for (size_t i = 0; i < csv_columns.size(); ++i) out.append(i ? "," : "").append(csv_columns[i]);
    out += "\r\n";
    for (int row = 0; row < memory_channels; ++row) {
        const ch_record& r = radio.channels[row];
        // Leaving out blank rows loses nothing, since from_csv makes rows the list does not name
        // blank again.
        if (r.blank) continue;
        const std::vector<std::string> fields = row_fields(r, row, radio.option);
        for (size_t i = 0; i < fields.size(); ++i) out.append(i ? "," : "").append(quoted_field(fields[i]));
        out += "\r\n";
    }
    return out;
}

format_result from_csv(std::string_view text, std::string_view file, const radio_data& base)
{
    format_result result{base, {}, {}};
    auto fail = [&](int line, int column, std::string reason) {
        result.errors.push_back({std::string(file), line, column, std::move(reason)});
    };

    const std::optional<std::string> decoded = as_utf8(text);
    if (!decoded) {
        fail(1, 1, "not UTF-16 text although it begins with a byte order mark");
        return result;
    }
    // Quotes first, over the whole text: a list with one that does not pair
    // is read no further.
    {
        record_scanner quotes(*decoded, file, result.errors);
        csv_record r;
        while (quotes.next(r, 0)) {
        }
        if (!result.ok()) return result;
    }
    record_scanner records(*decoded, file, result.errors);
    // Empty rows are what a spreadsheet leaves, before the header too.
    csv_record head;
    bool has_header = false;
    while (!has_header && records.next(head, most_columns + 1)) has_header = !head.empty();
    if (!has_header) {
        fail(1, 1, "no header line (the first line names the columns: Location, Frequency, ...)");
        return result;
    }
    if (head.fields.size() > most_columns) {
        fail(head.line, head.fields[most_columns].column,
             "more than " + std::to_string(most_columns) + " columns in the header");
        return result;
    }
    std::vector<std::string> header;
    for (const csv_field& f : head.fields) {
        const std::string name(trimmed(f.text));
        const auto first = std::find(header.begin(), header.end(), name);
        if (!name.empty() && first != header.end())
            fail(head.line, f.column,
                 "column " + name + " is given twice (first at column " +
                     std::to_string(head.fields[first - header.begin()].column) + ")");
        header.push_back(name);
    }
    std::string found;
    for (const std::string& name : header)
        if (!name.empty()) found += (found.empty() ? "" : ", ") + name;
    for (std::string_view needed : {"Location", "Frequency"})
        if (std::find(header.begin(), header.end(), needed) == header.end())
            fail(head.line, 1, "the header has no " + std::string(needed) + " column (found: " +
                                   (found.empty() ? std::string("none") : found) + ")");
    if (!result.ok()) return result;

    radio_data radio = base;
    // The rows are the list's now: a YAML radio's comments on them go.
    radio.comments.before_row.clear();
    // row_tag is the editor's own, not the list's.
    for (int row = 0; row < memory_channels; ++row) {
        radio.channels[row] = start_up_blank_row(base.factory, base.channels[row].row_tag);
    }
    std::vector<dropped_value> dropped(4);
    dropped[0].column = "Name", dropped[1].column = "Comment", dropped[2].column = "Mode", dropped[3].column = "Skip";
    std::array<int, memory_channels> line_of{};
    bool any_row = false;
    for (csv_record record; records.next(record, header.size());) {
        if (record.empty()) continue;
        any_row = true;
        row_reader in(header, record, base.factory, records.separator(), file, result.errors);
        ch_record r;
        const std::optional<int> row = read_row(in, base.factory, r, dropped);
        if (!row) continue;
        if (line_of[*row] != 0) {
            in.fault("Location", "Location " + in.get("Location") + " is given twice (first on line " +
                                     std::to_string(line_of[*row]) + ")");
            continue;
        }
        line_of[*row] = record.line;
        if (in.faults() == 0) {
            r.row_tag = base.channels[*row].row_tag;
            radio.channels[*row] = r;
        }
    }
    if (!any_row) fail(head.line, 1, "no channel rows under the header");
    // The errors of a row in the order of its columns, rows in order.
    std::stable_sort(result.errors.begin(), result.errors.end(), [](const format_error& a, const format_error& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    list_tones_once(result.errors);
    if (!result.ok()) return result;
    result.radio = radio;
    for (const dropped_value& d : dropped) {
        if (d.rows == 0) continue;
        const std::string rows = d.rows == 1 ? std::string("one row") : std::to_string(d.rows) + " rows";
        result.notes.push_back({std::string(file), d.line, d.column_at, d.value + " in " + rows + " " + d.what});
    }
    return result;
}

// Decides by the first record that is not blank and looks at no other. Errors are collected and
// thrown away, since cutting the text short may leave a quote open that closes further on.
bool looks_like_csv(std::string_view text)
{
    // The header is near the start. The look may end between the two halves
    // of a UTF-16 character, so a short look is had a unit earlier.
    constexpr size_t look = 4096;
    std::optional<std::string> decoded = as_utf8(text.substr(0, look));
    // Dropping one 16-bit unit leaves out a high half whose partner lay just past the cut. If
    // decoding still fails, the text itself is broken.
    if (!decoded && text.size() > look) decoded = as_utf8(text.substr(0, look - 2));
    if (!decoded) return false;
    std::vector<format_error> ignored;
    record_scanner records(*decoded, "", ignored);
    for (csv_record r; records.next(r, most_columns);) {
        if (r.empty()) continue;
        auto named = [&](std::string_view column) {
            return std::any_of(r.fields.begin(), r.fields.end(), [&](const csv_field& f) { return trimmed(f.text) == column; });
        };
        return named("Location") && named("Frequency");
    }
    return false;
}

std::vector<csv_line> csv_lines(std::string_view text, std::string_view file, std::vector<format_error>& errors,
                                size_t keep)
{
    std::vector<csv_line> lines;
    const std::optional<std::string> decoded = as_utf8(text);
    if (!decoded) {
        errors.push_back({std::string(file), 1, 1, "a UTF-16 text whose halves do not pair"});
        return lines;
    }
    record_scanner records(*decoded, file, errors);
    for (csv_record r; records.next(r, keep);) {
        if (r.empty()) continue;
        csv_line l{r.line, {}};
        for (csv_field& f : r.fields) l.fields.push_back(std::move(f.text));
        lines.push_back(std::move(l));
    }
    return lines;
}
