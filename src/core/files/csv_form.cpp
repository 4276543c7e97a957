#include "files/csv_form.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "files/value_texts.h"

namespace {

constexpr std::string_view bom = "\xEF\xBB\xBF";
constexpr int32_t largest_shift = 10'000'000;  // Hz; beyond it the pair is written as split
constexpr const char* unused_tone = "88.5";

// ---- the text itself: records of fields ----

struct csv_record {
    int line = 0;  // where the record starts, 1-based
    std::vector<std::string> fields;
};

// Splits the text into records: quoted fields may hold commas, doubled
// quotes and line ends; lines starting with "#" and empty lines are skipped.
std::vector<csv_record> split_records(std::string_view text)
{
    if (text.starts_with(bom)) text.remove_prefix(bom.size());
    std::vector<csv_record> records;
    size_t i = 0;
    int line = 1;
    while (i < text.size()) {
        if (text[i] == '\n' || (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            i += text[i] == '\r' ? 2 : 1;
            ++line;
            continue;
        }
        if (text[i] == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
            continue;
        }
        csv_record r{line, {""}};
        bool quoted = false;
        for (; i < text.size(); ++i) {
            const char c = text[i];
            if (quoted) {
                if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                    r.fields.back() += '"';
                    ++i;
                } else if (c == '"') {
                    quoted = false;
                } else {
                    if (c == '\n') ++line;
                    r.fields.back() += c;
                }
            } else if (c == '"') {
                quoted = true;
            } else if (c == ',') {
                r.fields.emplace_back();
            } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
                break;
            } else {
                r.fields.back() += c;
            }
        }
        records.push_back(std::move(r));
    }
    return records;
}

std::string quoted_field(const std::string& field)
{
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string out = "\"";
    for (char c : field) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// ---- the values of the columns ----

std::string six_decimals(int64_t hz)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld.%06lld", static_cast<long long>(hz / 1'000'000),
                  static_cast<long long>(hz % 1'000'000));
    return buffer;
}

std::string step_khz(uint8_t step)
{
    // The table's BCD word in 100 Hz units: 0x0125 is 12.5 kHz.
    const uint16_t word = tuning_step_table[step < tuning_step_count ? step : 0];
    const int units = (word >> 12) * 1000 + (word >> 8 & 0xF) * 100 + (word >> 4 & 0xF) * 10 + (word & 0xF);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d.%02d", units / 10, units % 10 * 10);
    return buffer;
}

std::string on_off(uint8_t flag) { return flag ? "on" : "off"; }

std::string squelch_cell(const ch_record& r)
{
    if (!r.sqltype) return "Nois";
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%03d", r.sqlcode);
    return buffer;
}

struct tone_columns {
    std::string tone, rtone = unused_tone, ctone = unused_tone, cross_mode = "Tone->Tone";
};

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

std::vector<std::string> row_fields(const ch_record& r, int row, const option_record& option)
{
    std::string duplex, offset = six_decimals(0);
    const int64_t shift = static_cast<int64_t>(r.txfreq) - r.rxfreq;
    if (r.txoff) {
        duplex = "off";
    } else if (shift == 0) {
    } else if (shift >= -largest_shift && shift <= largest_shift) {
        duplex = shift > 0 ? "+" : "-";
        offset = six_decimals(shift > 0 ? shift : -shift);
    } else {
        duplex = "split";
        offset = six_decimals(r.txfreq);
    }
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

// A memory channel as a fresh row at start-up has it.
ch_record startup_row(const factory_record& factory)
{
    ch_record r;
    r.blank = 1;
    r.rxfreq = r.txfreq = permitted_range(factory).min;
    r.prich_ch = vfo_row;
    r.power = 3;
    return r;
}

class row_reader {
public:
    row_reader(const std::vector<std::string>& header, const csv_record& record, const factory_record& factory,
               std::vector<std::string>& faults)
        : header_(header), record_(record), factory_(factory), faults_(faults)
    {
    }

    bool has(std::string_view column) const { return index_of(column) >= 0; }

    // The field under the column name; "" when the column or the field is missing.
    std::string get(std::string_view column) const
    {
        const int i = index_of(column);
        if (i < 0 || i >= static_cast<int>(record_.fields.size())) return "";
        return std::string(trimmed(record_.fields[i]));
    }

    void fault(std::string reason) { faults_.push_back(std::move(reason)); }

    // A frequency that this radio's channels can hold.
    std::optional<int32_t> channel_frequency(std::string_view what, const std::string& text, int64_t hz)
    {
        if (hz < 0 || hz > 999'999'999) {
            fault(std::string(what) + " \"" + text + "\" is not a frequency in MHz");
            return std::nullopt;
        }
        const auto f = static_cast<int32_t>(hz);
        if (!in_permitted_range(f, factory_)) {
            fault(std::string(what) + " " + mhz_text(f) + " is outside the permitted range " +
                  permitted_range_text(factory_));
            return std::nullopt;
        }
        if (!on_raster(f)) {
            fault(std::string(what) + " " + mhz_text(f) + " is off the channel raster (multiples of 5 kHz or 12.5 kHz)");
            return std::nullopt;
        }
        return f;
    }

private:
    int index_of(std::string_view column) const
    {
        const auto it = std::find(header_.begin(), header_.end(), column);
        return it == header_.end() ? -1 : static_cast<int>(it - header_.begin());
    }

    const std::vector<std::string>& header_;
    const csv_record& record_;
    const factory_record& factory_;
    std::vector<std::string>& faults_;
};

std::optional<int> tone_of(row_reader& in, std::string_view column)
{
    const std::string text = in.get(column);
    const int i = tone_index(text.empty() ? unused_tone : text);
    if (i < 0) in.fault(std::string(column) + " " + text + " is not a tone of this radio's list (" + tone_list_text() + ")");
    return i < 0 ? std::nullopt : std::optional<int>(i);
}

void read_tones(row_reader& in, ch_record& r)
{
    const std::string tone = in.get("Tone");
    auto encoder = [&] {
        if (const auto i = tone_of(in, "rToneFreq")) r.encoder = 1, r.encoder_tone = static_cast<uint8_t>(*i);
    };
    auto decoder = [&] {
        if (const auto i = tone_of(in, "cToneFreq")) r.decoder = 1, r.decoder_tone = static_cast<uint8_t>(*i);
    };
    if (tone.empty()) return;
    if (tone == "Tone") {
        encoder();
    } else if (tone == "TSQL") {
        if (const auto i = tone_of(in, "cToneFreq")) {
            r.encoder = r.decoder = 1;
            r.encoder_tone = r.decoder_tone = static_cast<uint8_t>(*i);
        }
    } else if (tone == "Cross") {
        const std::string mode = in.has("CrossMode") ? in.get("CrossMode") : "Tone->Tone";
        if (mode == "Tone->Tone") {
            encoder();
            decoder();
        } else if (mode == "->Tone") {
            decoder();
        } else if (mode == "Tone->") {
            encoder();
        } else {
            in.fault("CrossMode " + mode + " needs DTCS, which this radio lacks");
        }
    } else if (tone == "DTCS" || tone == "DTCS-R") {
        in.fault("Tone " + tone + ": this radio has no DTCS");
    } else {
        in.fault("Tone " + tone + " is a tone mode this radio lacks (allowed: empty, Tone, TSQL, Cross)");
    }
}

// Watts as a spreadsheet writes them ("5.0W", "2.5", "0.5 W"); nullopt when none.
std::optional<double> watts_of(std::string text)
{
    while (!text.empty() && (text.back() == 'W' || text.back() == 'w' || text.back() == ' ')) text.pop_back();
    if (text.empty()) return std::nullopt;
    double whole = 0, scale = 0;
    for (char c : text) {
        if (c == '.' && scale == 0) {
            scale = 1;
        } else if (c >= '0' && c <= '9') {
            if (scale > 0) scale /= 10;
            whole = scale > 0 ? whole + (c - '0') * scale : whole * 10 + (c - '0');
        } else {
            return std::nullopt;
        }
    }
    return whole;
}

void read_rz_columns(row_reader& in, ch_record& r)
{
    auto flag = [&](std::string_view column, uint8_t& field) {
        const std::string text = in.get(column);
        if (text.empty() || same_word(text, "off"))
            field = 0;
        else if (same_word(text, "on"))
            field = 1;
        else
            in.fault(std::string(column) + " " + text + " is not on or off");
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
        in.fault("RZSquelch " + squelch + " is not Nois or a code 000-999");
    }

    const std::string priority = in.get("RZPriority");
    if (priority.empty() || same_word(priority, "off")) {
        r.prich = 0;
    } else if (const int row = row_of_name(priority); row >= 0) {
        r.prich = 1;
        r.prich_ch = static_cast<uint8_t>(row);
    } else {
        in.fault("RZPriority " + priority + " is not off or a row 00-39, CAL, VFO");
    }

    const std::string power = in.get("RZPower");
    if (!power.empty()) {
        const int p = power_of_text(power == "???" ? "none" : power);
        if (p < 0)
            in.fault("RZPower " + power + " is not Hi, Mid or Low");
        else
            r.power = static_cast<uint8_t>(p);
    } else if (const std::string text = in.get("Power"); !text.empty()) {
        if (const auto w = watts_of(text))
            r.power = *w >= 4 ? 3 : *w >= 1 ? 2 : 1;
        else
            in.fault("Power " + text + " is not a power in watts");
    }
}

// The row of a record, with its faults; -1 when the location is unusable.
int read_row(row_reader& in, const factory_record& factory, ch_record& r)
{
    const std::string location = in.get("Location");
    int row = -1;
    if (!location.empty() && location.size() <= 6 &&
        std::all_of(location.begin(), location.end(), [](char c) { return c >= '0' && c <= '9'; }))
        row = std::stoi(location);
    if (row < 0 || row >= memory_channels) {
        in.fault("Location " + location + " is not a memory channel 0-39");
        row = -1;
    }
    r = startup_row(factory);
    r.blank = 0;

    const std::string freq = in.get("Frequency");
    const auto rx_hz = parse_mhz(freq, 6);
    bool rx_ok = false;
    if (!rx_hz) {
        in.fault("Frequency \"" + freq + "\" is not a frequency in MHz");
    } else if (const auto f = in.channel_frequency("Frequency", freq, *rx_hz)) {
        r.rxfreq = r.txfreq = *f;
        rx_ok = true;
    }

    const std::string duplex = in.get("Duplex");
    const std::string offset_text = in.get("Offset");
    const auto offset = offset_text.empty() ? std::optional<int32_t>(0) : parse_mhz(offset_text, 6);
    if (!offset) in.fault("Offset \"" + offset_text + "\" is not a frequency in MHz");
    if (duplex == "off") {
        r.txoff = 1;
    } else if (duplex == "+" || duplex == "-" || duplex == "split") {
        if (rx_ok && offset) {
            const int64_t rx = r.rxfreq;
            const int64_t tx = duplex == "split" ? *offset : duplex == "+" ? rx + *offset : rx - *offset;
            if (const auto f = in.channel_frequency("transmit frequency", offset_text, tx)) r.txfreq = *f;
        }
    } else if (!duplex.empty()) {
        in.fault("Duplex " + duplex + " is not one of: empty, +, -, split, off");
    }

    read_tones(in, r);
    const std::string mode = in.get("Mode");
    if (!mode.empty() && mode != "FM" && mode != "NFM") in.fault("Mode " + mode + " is not FM or NFM");
    const std::string skip = in.get("Skip");
    r.scanskip = skip == "S" ? 1 : 0;
    read_rz_columns(in, r);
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
        if (r.blank) continue;
        const std::vector<std::string> fields = row_fields(r, row, radio.option);
        for (size_t i = 0; i < fields.size(); ++i) out.append(i ? "," : "").append(quoted_field(fields[i]));
        out += "\r\n";
    }
    return out;
}

format_result from_csv(std::string_view text, std::string_view file, const radio_data& base)
{
    format_result result{base, {}};
    auto fail = [&](int line, std::string reason) { result.errors.push_back({std::string(file), line, 0, std::move(reason)}); };

    const std::vector<csv_record> records = split_records(text);
    if (records.empty()) {
        fail(0, "no header line");
        return result;
    }
    std::vector<std::string> header;
    for (const std::string& name : records.front().fields) header.emplace_back(trimmed(name));
    for (std::string_view needed : {"Location", "Frequency"})
        if (std::find(header.begin(), header.end(), needed) == header.end())
            fail(records.front().line, "the header has no " + std::string(needed) + " column");
    if (!result.ok()) return result;

    radio_data radio = base;
    // row_tag is the editor's own, not the list's.
    for (int row = 0; row < memory_channels; ++row) {
        radio.channels[row] = startup_row(base.factory);
        radio.channels[row].row_tag = base.channels[row].row_tag;
    }
    std::array<int, memory_channels> line_of{};
    for (size_t k = 1; k < records.size(); ++k) {
        const csv_record& record = records[k];
        std::vector<std::string> faults;
        row_reader in(header, record, base.factory, faults);
        ch_record r;
        const int row = read_row(in, base.factory, r);
        if (row >= 0 && line_of[row] != 0)
            faults.push_back("Location " + std::to_string(row) + " is given twice (first on line " +
                             std::to_string(line_of[row]) + ")");
        for (std::string& f : faults) fail(record.line, std::move(f));
        if (row >= 0 && faults.empty()) {
            r.row_tag = base.channels[row].row_tag;
            radio.channels[row] = r;
            line_of[row] = record.line;
        }
    }
    if (result.ok()) result.radio = radio;
    return result;
}

bool looks_like_csv(std::string_view text)
{
    const std::vector<csv_record> records = split_records(text.substr(0, 4096));
    if (records.empty()) return false;
    const auto& names = records.front().fields;
    auto named = [&](std::string_view column) {
        return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return trimmed(n) == column; });
    };
    return named("Location") && named("Frequency");
}
