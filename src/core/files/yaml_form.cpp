// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "files/yaml_form.h"

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <sstream>

#include "files/value_texts.h"
#include "radio/image_layout.h"

namespace {

using image_layout::accessor;
using image_layout::at;

constexpr std::string_view model_key = "model";
// The index is the radio_model value: to_yaml looks the name up by it and read_document casts the
// position found back. The order here must therefore follow the enum's values.
constexpr std::array<std::string_view, 2> model_names = {model_name(radio_model::rz351), model_name(radio_model::rz350)};

// How a settings value reads.
enum class shown_as : uint8_t {
    number,  // decimal, min..max
    on_off,  // 0 off, 1 on
    mhz,     // a frequency in MHz text, 0..max_frequency
    choice,  // the index's word from words
};

// One entry serves both directions: emit_settings reads the field through value.get, and
// read_settings checks the text against how, max and words before value.set stores it. A new
// setting is thus one line in a table, with no code of its own.
template <class R>
struct setting {
    std::string_view key;
    shown_as how;
    // It also bounds a frequency in read_settings, in hertz, and is the last index emit_settings
    // clamps a choice to.
    int64_t max;  // number only; the minimum is 0
    // The span owns nothing, so it must point at an array that lasts as long as the table, as the
    // constants below do.
    std::span<const std::string_view> words;
    accessor<R> value;
};

// A number up to the largest the layout lets into the member.
template <auto member>
constexpr auto number(std::string_view key)
{
    using R = typename image_layout::member_of<decltype(member)>::record;
    return setting<R>{key, shown_as::number, image_layout::largest<member>(), {}, at<member>()};
}
template <class R>
constexpr setting<R> on_off(std::string_view key, accessor<R> a)
{
    return {key, shown_as::on_off, 1, {}, a};
}
template <class R>
constexpr setting<R> mhz(std::string_view key, accessor<R> a)
{
    return {key, shown_as::mhz, image_layout::max_frequency, {}, a};
}
template <class R>
constexpr setting<R> choice(std::string_view key, std::span<const std::string_view> words, accessor<R> a)
{
    // The last index follows from the list: four words give a max of 3.
    return {key, shown_as::choice, static_cast<int64_t>(words.size()) - 1, words, a};
}

// In each of these lists a word's position is the stored code, so reordering one changes what
// files already written mean: "5.0 kHz" is 0 and "2.5 kHz" is 1.
constexpr std::array<std::string_view, 2> deviation_words = {"5.0 kHz", "2.5 kHz"};
constexpr std::array<std::string_view, 2> heterodyne_words = {"upper", "lower"};
constexpr std::array<std::string_view, 4> dtmf_time_words = {"60 ms", "80 ms", "160 ms", "200 ms"};
constexpr std::array<std::string_view, 4> burst_delay_words = {"0.1 s", "0.4 s", "0.7 s", "1.0 s"};
constexpr std::array<std::string_view, 2> lcd_words = {"freq", "ch"};
constexpr std::array<std::string_view, 2> lower_ptt_words = {"low ptt", "burst"};
constexpr std::array<std::string_view, 7> step_words = {"5 kHz",  "10 kHz", "12.5 kHz", "15 kHz",
                                                        "20 kHz", "25 kHz", "30 kHz"};
// These are the other way round from on_off: enable is stored as 0 and disable as 1.
constexpr std::array<std::string_view, 2> enable_words = {"enable", "disable"};
constexpr std::array<std::string_view, 4> kl_fl_words = {"normal", "KL", "FL", "error"};
constexpr std::array<std::string_view, 2> range_words = {"default", "expanded"};

using F = factory_record;
using O = option_record;

// The entries are written in this order but read by key, so a file may hold them in another.
// read_settings asks for every one of them and reports each that is missing; a new entry therefore
// makes files written without it fail to load.
const auto factory_settings = std::to_array<setting<F>>({
    number<&F::ref_freq>("ref_freq"),
    number<&F::tx_power_h>("tx_power_h"),
    number<&F::tx_power_l>("tx_power_l"),
    number<&F::volume>("volume"),
    number<&F::squelch>("squelch"),
    number<&F::s_meter_1>("s_meter_1"),
    number<&F::s_meter_f>("s_meter_f"),
    number<&F::max_sens_h>("max_sens_h"),
    number<&F::max_sens_m>("max_sens_m"),
    number<&F::max_sens_l>("max_sens_l"),
    number<&F::adjust_freq_h>("adjust_freq_h"),
    number<&F::adjust_freq_m>("adjust_freq_m"),
    number<&F::adjust_freq_l>("adjust_freq_l"),
    on_off("auto_alignment", at<&F::auto_alignment>()),
    on_off("manual_alignment", at<&F::manual_alignment>()),
    choice("deviation_select", deviation_words, at<&F::deviation_select>()),
    // 0 L, 1 M, 2 H; 3 comes only from a radio and reads as L.
    number<&F::deviation_adjust>("deviation_adjust"),
    number<&F::vco_shift>("vco_shift"),  // MHz
    number<&F::model_no>("model_no"),
    number<&F::version>("version"),
    number<&F::serial_no>("serial_no"),
    number<&F::production_date>("production_date"),
    number<&F::rated_tx_power>("rated_tx_power"),  // tenths of a watt
    mhz("freq_range1_min", at<&F::freq_range1_min>()),
    mhz("freq_range1_max", at<&F::freq_range1_max>()),
    mhz("freq_range2_min", at<&F::freq_range2_min>()),
    mhz("freq_range2_max", at<&F::freq_range2_max>()),
    mhz("freq_range3_min", at<&F::freq_range3_min>()),
    mhz("freq_range3_max", at<&F::freq_range3_max>()),
    on_off("alignment_mode", at<&F::alignment_mode>()),
    choice("heterodyne", heterodyne_words, at<&F::heterodyne>()),
    mhz("if_freq", at<&F::if_freq>()),
});

// The spare_* numbers are written and read like the rest, so that their bits survive a trip
// through the text.
const auto option_settings = std::to_array<setting<O>>({
    number<&O::time_out_timer>("time_out_timer"),  // steps of 30 s, 0 off
    choice("dtmf_1st_digit", dtmf_time_words, at<&O::dtmf_1st_digit>()),
    number<&O::tot_penalty>("tot_penalty"),  // seconds, 0 off
    choice("dtmf_burst_delay", burst_delay_words, at<&O::dtmf_burst_delay>()),
    choice("dtmf_tx_interval", dtmf_time_words, at<&O::dtmf_tx_interval>()),
    number<&O::spare_82_76>("spare_82_76"),
    choice("lcd_display", lcd_words, at<&O::lcd_display>()),
    choice("lower_ptt_key", lower_ptt_words, at<&O::lower_ptt_key>()),
    on_off("auto_power_off", at<&O::auto_power_off>()),
    on_off("batt_low_indicator", at<&O::batt_low_indicator>()),
    number<&O::spare_82_0>("spare_82_0"),
    number<&O::spare_83_86>("spare_83_86"),
    choice("tuning_step", step_words, at<&O::tuning_step>()),
    // 0 and 1 are both Normal, 2 Trunk, 3 Conv.
    number<&O::forced_conv_mode>("forced_conv_mode"),
    choice("kl_fl_key", enable_words, at<&O::kl_fl_key>()),
    choice("moni_key", enable_words, at<&O::moni_key>()),
    choice("power_change", enable_words, at<&O::power_change>()),
    choice("tsq_status_change", enable_words, at<&O::tsq_status_change>()),
    choice("scanning_operation", enable_words, at<&O::scanning_operation>()),
    choice("tone_burst", enable_words, at<&O::tone_burst>()),
    number<&O::spare_90_76>("spare_90_76"),
    number<&O::spare_90_54>("spare_90_54"),
    choice("kl_fl", kl_fl_words, at<&O::kl_fl>()),
    choice("rx_freq_range", range_words, at<&O::rx_freq_range>()),
    choice("tx_rx_freq_range", range_words, at<&O::tx_rx_freq_range>()),
    choice("ch_data_overwrite", enable_words, at<&O::ch_data_overwrite>()),
});

// The keys of a channel row, in the order they are written. The *_tone,
// squelch_code and squelch_type keys carry what no column shows (a tone kept
// while its decoder is off, say) and appear only when they hold something.
constexpr std::array<std::string_view, 19> channel_keys = {
    "row",      "blank",        "rx",           "tx",       "tx_off",      "decoder", "decoder_tone",
    "squelch",  "squelch_code", "squelch_type", "bclo",     "scan_skip",   "battery_save",
    "priority", "priority_ch",  "encoder",      "encoder_tone", "power",   "ani",
};
// A key's index here is also its index in comments.before_section, for section_of_line returns it
// to both with_comments and read_comments. before_section needs a place for each key.
constexpr std::array<std::string_view, 5> top_keys = {"model", "factory", "option", "channels", "dialer"};

std::string on_off_text(int64_t v) { return v ? "on" : "off"; }

std::string code_text(int code)
{
    std::string s = std::to_string(code);
    // Pads to three digits: 7 gives "007". The size test keeps 3 - s.size() from wrapping round
    // for a longer number.
    return std::string(s.size() < 3 ? 3 - s.size() : 0, '0') + s;
}

std::string dialer_key(int k) { return "M" + std::to_string(k + 1); }

// ---- writing ----

void emit_text(YAML::Emitter& out, std::string_view key, const std::string& value, bool quoted)
{
    out << YAML::Key << std::string(key) << YAML::Value;
    // The quoting holds for the next value alone. Frequencies, tones and row names are quoted so
    // that another YAML tool keeps them as text: a bare 145.5000 could come back as 145.5.
    if (quoted) out << YAML::DoubleQuoted;
    out << value;
}

template <class R, size_t N>
void emit_settings(YAML::Emitter& out, std::string_view key, const std::array<setting<R>, N>& table, const R& record)
{
    out << YAML::Key << std::string(key) << YAML::Value << YAML::BeginMap;
    for (const setting<R>& s : table) {
        const int64_t v = s.value.get(record);
        switch (s.how) {
        case shown_as::number: out << YAML::Key << std::string(s.key) << YAML::Value << v; break;
        case shown_as::on_off: emit_text(out, s.key, on_off_text(v), false); break;
        case shown_as::mhz: emit_text(out, s.key, mhz_text(static_cast<int32_t>(v)), true); break;
        case shown_as::choice:
            // A value past the words would not read back; the codec never makes one.
            emit_text(out, s.key, std::string(s.words[std::clamp<int64_t>(v, 0, s.max)]), false);
            break;
        }
    }
    out << YAML::EndMap;
}

void emit_channel(YAML::Emitter& out, const ch_record& r, int row)
{
    out << YAML::BeginMap;
    emit_text(out, "row", row_name(row), true);
    // The cast makes yaml-cpp write true or false; a one-byte integer would go out as a character.
    out << YAML::Key << "blank" << YAML::Value << static_cast<bool>(r.blank);
    emit_text(out, "rx", mhz_text(r.rxfreq), true);
    emit_text(out, "tx", mhz_text(r.txfreq), true);
    emit_text(out, "tx_off", on_off_text(r.txoff), false);
    // A tone that is on is written by value under the main key. While it is off the main key says
    // off, and a tone index other than 0 goes under decoder_tone, so reading the text back
    // restores the stored index.
    emit_text(out, "decoder", r.decoder ? tone_text(r.decoder_tone) : "off", r.decoder != 0);
    if (!r.decoder && r.decoder_tone != 0) emit_text(out, "decoder_tone", tone_text(r.decoder_tone), true);
    // Type and code share the key: type 0 is "noise", type 1 with code 23 is "023". A higher type
    // adds squelch_type, since a code alone is read back as type 1.
    emit_text(out, "squelch", r.sqltype ? code_text(r.sqlcode) : "noise", r.sqltype != 0);
    if (!r.sqltype && r.sqlcode != 0) emit_text(out, "squelch_code", code_text(r.sqlcode), true);
    if (r.sqltype > 1) out << YAML::Key << "squelch_type" << YAML::Value << static_cast<int>(r.sqltype);
    emit_text(out, "bclo", on_off_text(r.bclo), false);
    emit_text(out, "scan_skip", on_off_text(r.scanskip), false);
    emit_text(out, "battery_save", on_off_text(r.btsave), false);
    emit_text(out, "priority", on_off_text(r.prich), false);
    emit_text(out, "priority_ch", row_name(r.prich_ch), true);
    emit_text(out, "encoder", r.encoder ? tone_text(r.encoder_tone) : "off", r.encoder != 0);
    if (!r.encoder && r.encoder_tone != 0) emit_text(out, "encoder_tone", tone_text(r.encoder_tone), true);
    emit_text(out, "power", power_text(r.power), false);
    emit_text(out, "ani", on_off_text(r.pttid), false);
    out << YAML::EndMap;
}

// ---- reading ----

// The document as its events built it: nothing of YAML::Node's tree, so that
// the bounds hold before anything is built, and a node reached through an
// alias carries the alias's position.
struct ynode {
    enum class kind : uint8_t { null, scalar, sequence, map };
    kind type = kind::null;
    YAML::Mark mark;
    std::string value;          // of a scalar
    // These are indexes into tree_builder::nodes, not pointers, because that vector moves its
    // elements as it grows.
    std::vector<size_t> items;  // a sequence's items; a map's keys and values in turn
};

// Both slip_before_parsing and tree_builder keep to this bound, the first for [ and { in the text,
// the second for every list and map.
constexpr int deepest_nesting = 16;
// A radio's document has some 1 500 nodes.
constexpr size_t most_nodes = 20'000;
// The text of all values, aliases' copies counted: twice the largest file.
constexpr size_t most_text_bytes = 8u << 20;

// It is thrown out of the handlers yaml-cpp calls, which have no return value to stop the parser
// with, and returned by the functions that look at the lines. It is no std::exception, so
// from_yaml catches it by its own type.
struct syntax_error {
    YAML::Mark mark;
    std::string reason;
};

// yaml-cpp calls the On... methods in document order. open_ holds the lists and maps not yet
// ended, innermost last, and each new node is appended to the items of the last one; a map thus
// gets key, value, key, value. The first node made is the document's root, which from_yaml reads
// as nodes.front().
class tree_builder : public YAML::EventHandler {
public:
    std::vector<ynode> nodes;

    void OnDocumentStart(const YAML::Mark&) override {}
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override { add(ynode::kind::null, mark, "", anchor); }
    // The tag is dropped, and with it whether the value was quoted, so "on" and on are the same to
    // the reader.
    void OnScalar(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor, const std::string& value) override
    {
        add(ynode::kind::scalar, mark, value, anchor);
    }
    void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override
    {
        const auto it = anchors_.find(anchor);
        if (it == anchors_.end()) throw syntax_error{mark, "an alias of no anchor"};
        // copy makes nodes without attaching them, and the finished copy is attached here once.
        // The open containers are the levels above it, which is where its depth starts.
        attach(copy(it->second, mark, static_cast<int>(open_.size())));
    }
    void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                         YAML::EmitterStyle::value) override
    {
        open(ynode::kind::sequence, mark, anchor);
    }
    void OnSequenceEnd() override { open_.pop_back(); }
    void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor, YAML::EmitterStyle::value) override
    {
        open(ynode::kind::map, mark, anchor);
    }
    void OnMapEnd() override { open_.pop_back(); }

private:
    // Nodes are made here alone, whether from the text or by an alias, so both totals count
    // everything. Each bound is checked before the node is stored.
    size_t make(ynode::kind type, const YAML::Mark& mark, std::string value)
    {
        if (nodes.size() >= most_nodes)
            throw syntax_error{mark, "too many values (more than " + std::to_string(most_nodes) +
                                         "; a radio's file has about 1 500)"};
        // Aliases of one long text would otherwise copy it thousands of times.
        text_bytes_ += value.size();
        if (text_bytes_ > most_text_bytes)
            throw syntax_error{mark, "aliases repeat more text than a radio's file can hold"};
        nodes.push_back({type, mark, std::move(value), {}});
        return nodes.size() - 1;
    }
    void attach(size_t at)
    {
        if (!open_.empty()) nodes[open_.back()].items.push_back(at);
    }
    size_t add(ynode::kind type, const YAML::Mark& mark, std::string value, YAML::anchor_t anchor)
    {
        const size_t at = make(type, mark, std::move(value));
        attach(at);
        // The anchor is noted when the node begins, before its contents are read, so an alias
        // inside that node finds it and copies only the items it holds so far.
        if (anchor != YAML::NullAnchor) anchors_[anchor] = at;
        return at;
    }
    void open(ynode::kind type, const YAML::Mark& mark, YAML::anchor_t anchor)
    {
        if (static_cast<int>(open_.size()) >= deepest_nesting)
            throw syntax_error{mark, "nesting too deep (more than " + std::to_string(deepest_nesting) + " levels)"};
        open_.push_back(add(type, mark, "", anchor));
    }
    // The anchored node again, every part of it at the alias's position;
    // each copy counts against the bounds, so aliases of aliases stay small.
    size_t copy(size_t from, const YAML::Mark& mark, int depth)
    {
        // Only a list or a map adds a level, so a scalar may stand inside the sixteenth.
        const bool container = nodes[from].type == ynode::kind::sequence || nodes[from].type == ynode::kind::map;
        if (container && depth >= deepest_nesting)
            throw syntax_error{mark, "nesting too deep (more than " + std::to_string(deepest_nesting) + " levels)"};
        const size_t at = make(nodes[from].type, mark, nodes[from].value);
        const std::vector<size_t> items = nodes[from].items;  // nodes may move as copies are added
        for (size_t item : items) {
            // The index is taken first and nodes[at] looked up afterwards: the recursive call can
            // move nodes, and a reference held across it would dangle.
            const size_t c = copy(item, mark, depth + 1);
            nodes[at].items.push_back(c);
        }
        return at;
    }

    std::vector<size_t> open_;
    std::map<YAML::anchor_t, size_t> anchors_;
    size_t text_bytes_ = 0;
};

// Looks values up in the finished tree and gathers errors instead of stopping, so one load can
// report several faults. It holds references to the error list and the nodes and a view of the
// file name; all three must outlive it.
class yaml_reader {
public:
    yaml_reader(std::string_view file, std::vector<format_error>& errors, const std::vector<ynode>& nodes)
        : file_(file), errors_(errors), nodes_(nodes)
    {
    }

    void fail(const YAML::Mark& mark, std::string reason)
    {
        // Marks count lines and columns from 0 and format_error from 1. A null mark becomes 0, 0,
        // which format_error::text leaves out.
        const bool known = !mark.is_null();
        errors_.push_back({std::string(file_), known ? mark.line + 1 : 0, known ? mark.column + 1 : 0,
                           std::move(reason)});
    }
    void fail(const ynode& at, std::string reason) { fail(at.mark, std::move(reason)); }

    const ynode& at(size_t index) const { return nodes_[index]; }
    // The key itself in a map, or nullptr; its value follows it.
    const ynode* find_key(const ynode& map, std::string_view key) const
    {
        const size_t k = key_item(map, key);
        return k == no_item ? nullptr : &at(map.items[k]);
    }
    // The value under key in a map, or nullptr.
    const ynode* find(const ynode& map, std::string_view key) const
    {
        const size_t k = key_item(map, key);
        // k + 1 is there, because key_item stops before a key that has no partner.
        return k == no_item ? nullptr : &at(map.items[k + 1]);
    }

    // A map with only the keys allowed; each unknown key is an error.
    bool check_map(const ynode& node, std::string_view what, std::span<const std::string_view> keys)
    {
        if (node.type != ynode::kind::map) {
            // The pieces make two sentences: "factory has no value (it must be a map of keys and
            // values)" for an empty value and "factory must be a map of keys and values" for a
            // scalar or a list.
            fail(node, std::string(what) + (node.type == ynode::kind::null ? " has no value (it" : "") +
                           " must be a map of keys and values" + (node.type == ynode::kind::null ? ")" : ""));
            return false;
        }
        std::vector<std::string> seen;
        for (size_t k = 0; k + 1 < node.items.size(); k += 2) {
            const ynode& name = at(node.items[k]);
            const std::string key = name.type == ynode::kind::scalar ? name.value : "";
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                fail(name, "unknown key \"" + key + "\" in " + std::string(what) + "; allowed: " + joined(keys));
            else if (std::find(seen.begin(), seen.end(), key) != seen.end())
                fail(name, "key \"" + key + "\" is given twice in " + std::string(what));
            seen.push_back(key);
        }
        // True means only that node is a map. Unknown and repeated keys are already in the errors,
        // and the caller goes on to find further faults; of a repeated key find gives the first.
        return true;
    }

    // The scalar under key, or nullopt (with an error) when it is missing or
    // not a scalar.
    std::optional<std::string> scalar(const ynode& map, std::string_view key, std::string_view what)
    {
        // Each way of failing adds its own error here, so a caller that gets nullopt just skips
        // the key.
        const ynode* node = find(map, key);
        if (!node) {
            fail(map, std::string(what) + " has no " + std::string(key));
            return std::nullopt;
        }
        if (node->type == ynode::kind::null) {
            // The parser puts an empty value where the next one starts: the key says where.
            fail(*find_key(map, key), std::string(key) + " has no value");
            return std::nullopt;
        }
        if (node->type != ynode::kind::scalar) {
            fail(*node, std::string(key) + " must be a single value");
            return std::nullopt;
        }
        // Only a success moves last_, so last() must be used before the next call of scalar, or
        // the error would point at another value.
        last_ = node->mark;
        return node->value;
    }

    // The position of the value scalar() returned last.
    const YAML::Mark& last() const { return last_; }

    static std::string joined(std::span<const std::string_view> words)
    {
        std::string out;
        for (std::string_view w : words) out += (out.empty() ? "" : ", ") + std::string(w);
        return out;
    }

private:
    static constexpr size_t no_item = static_cast<size_t>(-1);
    // Where key stands among a map's items (its value next), or no_item.
    size_t key_item(const ynode& map, std::string_view key) const
    {
        if (map.type != ynode::kind::map) return no_item;
        for (size_t k = 0; k + 1 < map.items.size(); k += 2) {
            const ynode& name = at(map.items[k]);
            if (name.type == ynode::kind::scalar && name.value == key) return k;
        }
        return no_item;
    }

    std::string_view file_;
    std::vector<format_error>& errors_;
    const std::vector<ynode>& nodes_;
    YAML::Mark last_ = YAML::Mark::null_mark();
};

std::optional<int64_t> parse_number(std::string_view text, int64_t max)
{
    text = trimmed(text);
    // Ten digits cannot overflow int64_t, so the value can be compared with max afterwards. A
    // sign, a point or a blank inside fails the digit test.
    if (text.empty() || text.size() > 10) return std::nullopt;
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v > max) return std::nullopt;
    return v;
}

std::optional<int64_t> parse_on_off(std::string_view text)
{
    text = trimmed(text);
    // true and false are taken too, since the blank key is written that way and other tools may
    // write on and off so.
    if (same_word(text, "on") || same_word(text, "true")) return 1;
    if (same_word(text, "off") || same_word(text, "false")) return 0;
    return std::nullopt;
}

std::optional<int64_t> parse_word(std::string_view text, std::span<const std::string_view> words)
{
    for (size_t i = 0; i < words.size(); ++i)
        if (same_word(trimmed(text), words[i])) return static_cast<int64_t>(i);
    return std::nullopt;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

template <class R, size_t N>
void read_settings(yaml_reader& in, const ynode& map, std::string_view what, const std::array<setting<R>, N>& table,
                   R& record)
{
    // The allowed keys come from the table itself, so check_map and the loop below cannot disagree
    // about them.
    std::array<std::string_view, N> keys;
    std::transform(table.begin(), table.end(), keys.begin(), [](const setting<R>& s) { return s.key; });
    if (!in.check_map(map, what, keys)) return;
    for (const setting<R>& s : table) {
        const std::optional<std::string> text = in.scalar(map, s.key, what);
        // scalar has reported the fault already; the loop goes on so that the other settings are
        // checked in the same load.
        if (!text) continue;
        std::optional<int64_t> v;
        std::string allowed;
        switch (s.how) {
        case shown_as::number:
            v = parse_number(*text, s.max);
            allowed = "a whole number 0-" + std::to_string(s.max);
            break;
        case shown_as::on_off:
            v = parse_on_off(*text);
            allowed = "on, off";
            break;
        case shown_as::mhz:
            // parse_mhz alone would take anything up to 999.9999, so s.max sets the limit.
            if (const auto hz = parse_mhz(*text); hz && *hz <= s.max) v = *hz;
            allowed = "MHz with at most four decimals, 0.0000-" + mhz_text(static_cast<int32_t>(s.max));
            break;
        case shown_as::choice:
            v = parse_word(*text, s.words);
            allowed = yaml_reader::joined(s.words);
            break;
        }
        if (v)
            s.value.set(record, *v);
        else
            in.fail(in.last(), std::string(s.key) + " " + quoted(*text) + " is not one of: " + allowed);
    }
}

// One channel row; the factory data (already read) gives the permitted range
// and a blank row's start-up contents.
void read_channel(yaml_reader& in, const ynode& map, const factory_record& factory,
                  std::array<ch_record, channel_rows>& rows, std::array<bool, channel_rows>& seen)
{
    if (!in.check_map(map, "a channel", channel_keys)) return;
    const auto row_text = in.scalar(map, "row", "a channel");
    // Without a row there is nowhere to store the rest and no name for its errors, so the item is
    // left here.
    if (!row_text) return;
    const std::optional<int> named = row_of_name(*row_text);
    if (!named) {
        in.fail(in.last(), "row " + quoted(*row_text) + " is not one of: 00-39, CAL, VFO");
        return;
    }
    const int row = *named;
    if (seen[row]) {
        in.fail(in.last(), "row " + quoted(*row_text) + " is given twice");
        return;
    }
    // Set before the other keys are read: a row with a bad value is then not also reported as
    // missing, nor replaced by a blank row in read_document.
    seen[row] = true;
    const std::string what = "channel " + row_name(row);
    // The row starts as a blank one with the tag it already had, and the keys given overwrite it.
    // blank is then cleared, so that a faulty blank value leaves the row checked as one in use.
    ch_record r = start_up_blank_row(factory, rows[row].row_tag);
    r.blank = 0;

    // The key is required of every row, blank or not. Only a memory row may answer true; for CAL
    // and VFO that is an error.
    if (const auto text = in.scalar(map, "blank", what)) {
        if (const auto v = parse_on_off(*text); !v)
            in.fail(in.last(), "blank " + quoted(*text) + " is not one of: true, false");
        else if (*v && row >= memory_channels)
            in.fail(in.last(), "blank: " + row_name(row) + " is never blank");
        else
            r.blank = static_cast<uint8_t>(*v);
    }
    // A blank row needs no other key: what it leaves out is its start-up contents.
    auto given = [&](std::string_view key) { return !r.blank || in.find(map, key); };

    // On a row in use given is true even for an absent key, so scalar reports it as missing; on a
    // blank row the absent key is passed over and the start-up value stays.
    auto flag = [&](std::string_view key, uint8_t& field) {
        if (!given(key)) return;
        const auto text = in.scalar(map, key, what);
        if (!text) return;
        if (const auto v = parse_on_off(*text))
            field = static_cast<uint8_t>(*v);
        else
            in.fail(in.last(), std::string(key) + " " + quoted(*text) + " is not one of: on, off");
    };
    // Absent means the default; present, the value must be allowed.
    auto optional_text = [&](std::string_view key) -> std::optional<std::string> {
        if (!in.find(map, key)) return std::nullopt;
        return in.scalar(map, key, what);
    };
    // tx_off is read before the frequencies because whether tx is checked against the permitted
    // range depends on r.txoff.
    flag("tx_off", r.txoff);

    // The range is checked only on a row in use (and on tx only when it
    // transmits): a blank row's frequencies are inert, as the editors leave them.
    auto frequency = [&](std::string_view key, int32_t& field, bool in_use) {
        if (!given(key)) return;
        const auto text = in.scalar(map, key, what);
        if (!text) return;
        // The first test that fails gives the error, and field keeps its start-up value. The
        // number must parse, lie on the raster and, where in_use, be in range; a blank row is
        // still held to the first two.
        const auto hz = parse_mhz(*text);
        if (!hz || *hz > image_layout::max_frequency)
            in.fail(in.last(), std::string(key) + " " + quoted(*text) + " is not a frequency in MHz (\"145.5000\")");
        else if (!on_raster(*hz))
            in.fail(in.last(), std::string(key) + " " + quoted(*text) +
                                   " is off the channel raster (multiples of 5 kHz or 12.5 kHz)");
        else if (in_use && !in_permitted_range(*hz, factory))
            in.fail(in.last(), std::string(key) + " " + quoted(*text) + " is outside the permitted range " +
                                   permitted_range_text(factory));
        else
            field = *hz;
    };
    frequency("rx", r.rxfreq, !r.blank);
    frequency("tx", r.txfreq, !r.blank && !r.txoff);

    auto tone = [&](std::string_view key, std::string_view kept_key, uint8_t& on, uint8_t& index) {
        // Only a blank row gets into this branch. With neither key there the start-up tone stays
        // as it is; with the kept key alone the tone is read as off.
        if (!given(key)) {
            if (!in.find(map, kept_key)) return;
        } else {
            const auto text = in.scalar(map, key, what);
            if (!text) return;
            // "false" is what a YAML 1.1 tool writes back for off.
            if (parse_on_off(*text) != 0) {
                // Text that is neither on nor off gets here, and so does "on", as an empty
                // optional and 1 both differ from 0. "on" names no tone and is refused below.
                const std::optional<int> i = tone_index(*text);
                if (!i) {
                    in.fail(in.last(), std::string(key) + " " + quoted(*text) + " is not one of: off, " + tone_list_text());
                    return;
                }
                on = 1;
                index = static_cast<uint8_t>(*i);
                // A tone in use carries its own index, so a kept tone beside it has no field to go
                // to and is refused, even with the same value.
                if (const ynode* kept = in.find(map, kept_key))
                    in.fail(*kept, std::string(kept_key) + " is only for a " + std::string(key) + " that is off");
                return;
            }
        }
        // Off clears the index too, whatever the start-up row held, and only the kept key can set
        // it again.
        on = 0;
        index = 0;
        if (const auto kept = optional_text(kept_key)) {
            const std::optional<int> i = tone_index(*kept);
            if (!i)
                in.fail(in.last(), std::string(kept_key) + " " + quoted(*kept) + " is not one of: " + tone_list_text());
            else
                index = static_cast<uint8_t>(*i);
        }
    };
    tone("decoder", "decoder_tone", r.decoder, r.decoder_tone);
    tone("encoder", "encoder_tone", r.encoder, r.encoder_tone);

    // A blank row that leaves the key out is read as if it said noise, so its squelch_code, if
    // given, is still taken.
    if (const auto text = given("squelch") ? in.scalar(map, "squelch", what) : std::optional<std::string>("noise")) {
        auto code_of = [&](std::string_view key, const std::string& t) -> std::optional<int16_t> {
            const auto v = parse_number(t, image_layout::largest<&ch_record::sqlcode>());
            if (!v) in.fail(in.last(), std::string(key) + " " + quoted(t) + " is not one of: noise, a code 000-999");
            return v ? std::optional<int16_t>(static_cast<int16_t>(*v)) : std::nullopt;
        };
        if (same_word(trimmed(*text), "noise")) {
            // Under noise the code is 0 unless squelch_code keeps one, and squelch_type is refused
            // because noise is itself type 0.
            r.sqltype = 0;
            r.sqlcode = 0;
            if (const auto kept = optional_text("squelch_code"))
                if (const auto code = code_of("squelch_code", *kept)) r.sqlcode = *code;
            if (const ynode* type = in.find(map, "squelch_type")) in.fail(*type, "squelch_type is only for a coded squelch");
        } else if (const auto code = code_of("squelch", *text)) {
            // A code alone means type 1, and squelch_type can change it. 0 is refused there
            // because it would turn the coded squelch into noise: "023" with squelch_type 3 gives
            // code 23 and type 3.
            r.sqlcode = *code;
            r.sqltype = 1;
            if (const ynode* kept = in.find(map, "squelch_code")) in.fail(*kept, "squelch_code is only for a noise squelch");
            if (const auto type = optional_text("squelch_type")) {
                const auto v = parse_number(*type, image_layout::largest<&ch_record::sqltype>());
                if (!v || *v == 0)
                    in.fail(in.last(), "squelch_type " + quoted(*type) + " is not one of: 1-7");
                else
                    r.sqltype = static_cast<uint8_t>(*v);
            }
        }
    }

    flag("bclo", r.bclo);
    flag("scan_skip", r.scanskip);
    flag("battery_save", r.btsave);
    flag("priority", r.prich);
    if (given("priority_ch"))
        if (const auto text = in.scalar(map, "priority_ch", what)) {
            // Any row may be named, CAL and VFO too, and its number is what gets stored.
            const std::optional<int> p = row_of_name(*text);
            if (!p)
                in.fail(in.last(), "priority_ch " + quoted(*text) + " is not one of: 00-39, CAL, VFO");
            else
                r.prich_ch = static_cast<uint8_t>(*p);
        }
    if (given("power"))
        if (const auto text = in.scalar(map, "power", what)) {
            const std::optional<int> p = power_of_text(*text);
            if (!p)
                in.fail(in.last(), "power " + quoted(*text) + " is not one of: Hi, Mid, Low, none");
            else
                r.power = static_cast<uint8_t>(*p);
        }
    flag("ani", r.pttid);
    // The row is stored even when some of its keys failed. That does no harm, as from_yaml drops
    // the whole radio once there is an error.
    rows[row] = r;
}

void read_document(yaml_reader& in, const ynode& doc, radio_data& radio)
{
    if (!in.check_map(doc, "the document", top_keys)) return;
    if (const auto text = in.scalar(doc, model_key, "the document")) {
        const auto it = std::find_if(model_names.begin(), model_names.end(),
                                     [&](std::string_view m) { return same_word(trimmed(*text), m); });
        if (it == model_names.end())
            in.fail(in.last(), "model " + quoted(*text) + " is not one of: RZ-350, RZ-351");
        else
            radio.model = static_cast<radio_model>(it - model_names.begin());
    }
    const auto section = [&](std::string_view key) {
        const ynode* node = in.find(doc, key);
        if (!node) in.fail(doc, "the document has no " + std::string(key));
        return node;
    };
    // The order in the file does not matter, as sections are found by key, but the order of these
    // calls does: read_channel takes the permitted range and the start-up contents from
    // radio.factory.
    if (const ynode* n = section("factory")) read_settings(in, *n, "factory", factory_settings, radio.factory);
    if (const ynode* n = section("option")) read_settings(in, *n, "option", option_settings, radio.option);

    if (const ynode* n = section("channels")) {
        if (n->type != ynode::kind::sequence) {
            in.fail(*n, "channels must be a list of rows");
        } else {
            std::array<bool, channel_rows> seen{};
            for (size_t item : n->items) read_channel(in, in.at(item), radio.factory, radio.channels, seen);
            // A memory row left out is blank, as at start-up; CAL and VFO are always in use.
            for (int row = 0; row < memory_channels; ++row)
                if (!seen[row]) radio.channels[row] = start_up_blank_row(radio.factory, radio.channels[row].row_tag);
            std::string missing;
            for (int row = memory_channels; row < channel_rows; ++row)
                if (!seen[row]) missing += (missing.empty() ? "" : ", ") + row_name(row);
            if (!missing.empty()) in.fail(*n, "channels lack the rows " + missing + " (they are never blank)");
        }
    }

    if (const ynode* n = section("dialer")) {
        std::array<std::string_view, dialer_memories> keys;
        std::array<std::string, dialer_memories> names;
        // keys views the strings in names, so names must stay in place while check_map runs.
        for (int k = 0; k < dialer_memories; ++k) keys[k] = names[k] = dialer_key(k);
        if (in.check_map(*n, "dialer", keys)) {
            for (int k = 0; k < dialer_memories; ++k) {
                const auto text = in.scalar(*n, names[k], "dialer");
                // M1: "" is an empty memory and valid, while M1: with nothing after it is reported
                // by scalar.
                if (text && !parse_dialer(trimmed(*text), radio.dialers[k]))
                    in.fail(in.last(), names[k] + " " + quoted(*text) +
                                           " is not at most 16 of the digits 0-9 A-D # * -");
            }
        }
    }
}

// ---- syntax slips, said in plain words ----

struct text_line {
    int number;  // 1-based
    // A view into the text lines_of was given; from_yaml keeps that string unchanged while the
    // lines are in use.
    std::string_view text;
};

std::vector<text_line> lines_of(std::string_view text)
{
    std::vector<text_line> lines;
    int number = 1;
    // The test is <=, so text that ends in a line end gives a last empty line, "a\n" becoming "a"
    // and "", and empty text gives one line.
    for (size_t at = 0; at <= text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back({number++, text.substr(at, end - at)});
        at = end + 1;
    }
    return lines;
}

size_t indent_of(std::string_view line) { return std::min(line.find_first_not_of(' '), line.size()); }

// What a line holds besides its indent, a "- " and a comment.
bool holds_content(std::string_view line)
{
    const size_t at = line.find_first_not_of(" \t");
    return at != std::string_view::npos && line[at] != '#';
}

// line counts from 1 and column from 0, while a mark counts both from 0; yaml_reader::fail adds
// the 1 back.
YAML::Mark mark_at(int line, size_t column)
{
    YAML::Mark m = YAML::Mark::null_mark();
    m.pos = 0;
    m.line = line - 1;
    m.column = static_cast<int>(column);
    return m;
}

// Slips found before the parser runs: a tab in the indent, a quote that
// its line does not close (a radio's file has no value over two lines), and
// [ or { nested past the bound, which yaml-cpp's scanner would otherwise
// read to the end, keeping every token (a gigabyte for 4 MiB of "[").
std::optional<syntax_error> slip_before_parsing(const std::vector<text_line>& lines)
{
    int flow = 0;  // [ and { open; the document's own map is one level more
    for (const text_line& l : lines) {
        const std::string_view t = l.text;
        const size_t content = t.find_first_not_of(" \t");
        if (content == std::string_view::npos || t[content] == '#') continue;
        if (const size_t tab = t.find('\t'); tab < content)
            return syntax_error{mark_at(l.number, tab), "a tab is used for indenting; use spaces"};
        // Where a value may start: the line's start, after "- ", ": ", "[", "{", ",".
        bool may_start = true;
        for (size_t i = content; i < t.size(); ++i) {
            const char c = t[i];
            // An apostrophe within a bare word, as in don't, opens nothing, which is why may_start
            // is asked.
            if ((c == '"' || c == '\'') && may_start) {
                size_t j = i + 1;
                // In double quotes a backslash hides the next character, so \" does not close; in
                // single quotes two in a row stand for one. A j at or past the end of the line
                // means no closing quote was found.
                for (; j < t.size(); ++j) {
                    if (c == '"' && t[j] == '\\') {
                        ++j;
                    } else if (t[j] == c) {
                        if (c == '\'' && j + 1 < t.size() && t[j + 1] == '\'') ++j;
                        else break;
                    }
                }
                if (j >= t.size())
                    return syntax_error{mark_at(l.number, i),
                                        std::string("the quote ") + c + " opened here is not closed on its line"};
                // Scanning resumes after the closing quote, so brackets and # inside the quotes
                // are not counted.
                i = j;
                may_start = false;
                continue;
            }
            if (c == '#' && (i == 0 || t[i - 1] == ' ')) break;
            // A blank leaves may_start as it was, so a quote after several blanks still counts as
            // a value's start.
            if (c == ' ') continue;
            // Fifteen open brackets pass and the sixteenth is refused, for the document's own map
            // takes one of the 16 levels. Outside a flow list a bracket counts only where a value
            // may start; inside, each unquoted one does.
            if ((c == '[' || c == '{') && (may_start || flow > 0) && ++flow >= deepest_nesting)
                return syntax_error{mark_at(l.number, i),
                                    "nesting too deep (more than " + std::to_string(deepest_nesting) + " levels)"};
            if ((c == ']' || c == '}') && flow > 0) --flow;
            // A colon, dash or question mark counts only with a blank or the line's end after it:
            // in a:"b" the quote opens no value.
            may_start = c == '[' || c == '{' || c == ',' ||
                        ((c == ':' || c == '-' || c == '?') && (i + 1 == t.size() || t[i + 1] == ' '));
        }
    }
    return std::nullopt;
}

// The parser's message in plain words, on the line where the slip is.
syntax_error plain_words(const std::vector<text_line>& lines, const YAML::Exception& e)
{
    // A null mark gives 0, below every line number, so before and here both stay null and the
    // advice that needs a line is skipped.
    const int line = e.mark.is_null() ? 0 : e.mark.line + 1;
    // The line with content before the one the parser stopped on.
    const text_line* before = nullptr;
    const text_line* here = nullptr;
    for (const text_line& l : lines) {
        if (l.number > line) break;
        if (!holds_content(l.text)) continue;
        if (l.number < line) before = &l;
        if (l.number == line) here = &l;
    }
    auto has_colon = [](std::string_view t) {
        const size_t c = t.find(':');
        return c != std::string_view::npos && (c + 1 == t.size() || t[c + 1] == ' ');
    };
    // The kind of slip is told by comparing the message with yaml-cpp's own constants; one that
    // matches none ends in the last return, in the library's words.
    const std::string_view message = e.msg;
    const bool block_slip = message == YAML::ErrorMsg::MAP_VALUE || message == YAML::ErrorMsg::END_OF_MAP ||
                            message == YAML::ErrorMsg::END_OF_SEQ;
    // "-row:" for "- row:".
    for (const text_line* l : {before, here}) {
        // The line before is looked at first, because the parser may stop only on the line after
        // the slip.
        if (!block_slip || !l) continue;
        const std::string_view t = std::string_view(l->text).substr(indent_of(l->text));
        if (t.size() > 1 && t[0] == '-' && t[1] != ' ' && t[1] != '-')
            return {mark_at(l->number, indent_of(l->text)), "a list's \"-\" needs a blank after it (\"- row:\")"};
    }
    if (message == YAML::ErrorMsg::MAP_VALUE && before) {
        const std::string_view t = before->text;
        const size_t at = indent_of(t);
        // A key without its colon, alone or as a list's item ("- row \"05\"").
        const size_t key_at = t.substr(at).starts_with("- ") ? at + 2 : at;
        const std::string_view entry = t.substr(key_at);
        // A list item of one word is a plain value and needs no colon, so only an item of several
        // words is taken for a key without one: - row "05" is, - row is not.
        if (!has_colon(t) && (key_at == at || entry.find(' ') != std::string_view::npos))
            return {mark_at(before->number, key_at), "no colon after the key (write it as \"key: value\")"};
        // Both this file's writer and people indent by two: an odd indent is the slip.
        if (here && at % 2 == 1 && indent_of(here->text) % 2 == 0)
            return {mark_at(before->number, at), "the indentation of this line does not line up with the lines above"};
        if (here && indent_of(here->text) > at)
            return {mark_at(line, indent_of(here->text)),
                    "this line is indented more than the one above; keys of one map line up"};
        return {e.mark, "a colon where no key can be (a value with \": \" in it is written in quotes)"};
    }
    // This needs a line with content where the parser stopped; without one the general message at
    // the end is used.
    if ((message == YAML::ErrorMsg::END_OF_MAP || message == YAML::ErrorMsg::END_OF_SEQ) && here)
        return {mark_at(line, indent_of(here->text)),
                "the indentation of this line does not line up with the lines above"};
    if (message == YAML::ErrorMsg::END_OF_MAP_FLOW || message == YAML::ErrorMsg::END_OF_SEQ_FLOW)
        return {e.mark, "a [ or { that is not closed"};
    return {e.mark, "not YAML: " + (message.empty() ? std::string("bad file") : std::string(message))};
}

// Run on the same parser after the first document. If nothing more follows no event comes; if
// something does, the first event throws, and from_yaml turns it into an error. The other methods
// are empty because EventHandler requires them.
struct second_document : YAML::EventHandler {
    void OnDocumentStart(const YAML::Mark& mark) override
    {
        throw syntax_error{mark, "a second document begins here (after \"---\"); a radio's file holds one"};
    }
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark&, YAML::anchor_t) override {}
    void OnAlias(const YAML::Mark&, YAML::anchor_t) override {}
    void OnScalar(const YAML::Mark&, const std::string&, YAML::anchor_t, const std::string&) override {}
    void OnSequenceStart(const YAML::Mark&, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override {}
    void OnSequenceEnd() override {}
    void OnMapStart(const YAML::Mark&, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override {}
    void OnMapEnd() override {}
};

}  // namespace

// to_yaml writes this same text through YAML::Comment, which puts the "# " in front. The two must
// stay alike: read_comments drops only a line equal to this, and a different one would be kept and
// written again below the new header.
constexpr std::string_view header_comment = "# rz35x radio data: the whole memory of one radio";

// The section a line at the left margin opens (its index in top_keys); the
// row a list item "- row: X" opens.
std::optional<size_t> section_of_line(std::string_view line)
{
    // The colon must follow the key at once, so a longer word that begins with a key, such as
    // optional, is not taken for it.
    for (size_t k = 0; k < top_keys.size(); ++k)
        if (line.starts_with(top_keys[k]) && line.substr(top_keys[k].size(), 1) == ":") return k;
    return std::nullopt;
}

std::optional<int> row_of_line(std::string_view line)
{
    line = trimmed(line);
    if (!line.starts_with("- row:")) return std::nullopt;
    // Six is the length of "- row:". The quotes come off only as a matching pair, so - row: '05'
    // and - row: 05 both give row 5.
    std::string_view value = trimmed(line.substr(6));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return row_of_name(value);
}

// The emitted document with the comments put back before their sections
// and rows, indented as those are.
std::string with_comments(const std::string& emitted, const radio_data& radio)
{
    const file_comments& c = radio.comments;
    if (c == file_comments{}) return emitted;
    std::string out;
    std::istringstream in(emitted);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string>* before = nullptr;
        std::string indent;
        if (const std::optional<size_t> k = section_of_line(line)) {
            before = &c.before_section[*k];
        } else if (const std::optional<int> row = line.starts_with("  - ") ? row_of_line(line) : std::nullopt) {
            // The row's number leads to its tag, and the tag to the comments read_comments filed
            // under it.
            const auto found = c.before_row.find(radio.channels[static_cast<size_t>(*row)].row_tag);
            if (found != c.before_row.end()) before = &found->second;
            indent = "  ";
        }
        if (before)
            for (const std::string& comment : *before) out += indent + comment + "\n";
        out += line + "\n";
    }
    return out;
}

// Comments on their own lines before a section or a row are kept in the
// radio's comments (a row's by the tag of the row it reads into); others
// are counted for a note. The writer's own first line is not kept: it
// writes it anew.
void read_comments(const std::vector<text_line>& lines, radio_data& radio, std::string_view file,
                   std::vector<format_error>& notes)
{
    // Comments wait here until the next line with content decides where they belong. Blank lines
    // and "---" do not part them from it.
    std::vector<std::string> pending;
    int first_pending = 0, line_end = 0, first_line_end = 0, elsewhere = 0, first_elsewhere = 0;
    auto lose = [&](int count, int line) {
        if (count > 0 && elsewhere == 0) first_elsewhere = line;
        elsewhere += count;
    };
    for (const text_line& l : lines) {
        const std::string_view t = trimmed(l.text);
        if (t.empty() || t == "---") continue;
        if (t.front() == '#') {
            // Set again for the line after the header, as the header itself is not added to
            // pending.
            if (pending.empty()) first_pending = l.number;
            if (t != header_comment) pending.emplace_back(t);
            continue;
        }
        const std::optional<size_t> k = indent_of(l.text) == 0 ? section_of_line(l.text) : std::nullopt;
        const std::optional<int> row = k ? std::nullopt : row_of_line(l.text);
        if (k)
            for (std::string& p : pending) radio.comments.before_section[*k].push_back(std::move(p));
        else if (row)
            for (std::string& p : pending) radio.comments.before_row[radio.channels[static_cast<size_t>(*row)].row_tag].push_back(std::move(p));
        else
            lose(static_cast<int>(pending.size()), first_pending);
        pending.clear();
        // A "#" after a blank, outside quotes, starts a comment at the line's end.
        char quote = 0;
        // Quotes are followed so that a # in a quoted value is not counted as a comment. Each line
        // counts once, and the text of such comments is dropped.
        for (size_t i = 0; i < t.size(); ++i) {
            if (quote) {
                if (t[i] == quote) quote = 0;
            } else if (t[i] == '"' || t[i] == '\'') {
                quote = t[i];
            } else if (t[i] == '#' && i > 0 && (t[i - 1] == ' ' || t[i - 1] == '\t')) {
                if (line_end++ == 0) first_line_end = l.number;
                break;
            }
        }
    }
    // Comments after the last line with content have no section or row to stand before, so they
    // count as lost.
    lose(static_cast<int>(pending.size()), first_pending);
    auto note = [&](int count, int line, const std::string& what) {
        if (count == 0) return;
        notes.push_back({std::string(file), line, 0,
                         (count == 1 ? std::string("one comment ") : std::to_string(count) + " comments ") + what});
    };
    note(line_end, first_line_end, "at line ends not kept");
    note(elsewhere, first_elsewhere, "not kept: only those on their own lines before a section or a row are");
}

std::string to_yaml(const radio_data& radio)
{
    YAML::Emitter out;
    out << YAML::Comment("rz35x radio data: the whole memory of one radio");
    out << YAML::BeginMap;
    out << YAML::Key << std::string(model_key) << YAML::Value << std::string(model_names[static_cast<size_t>(radio.model)]);
    emit_settings(out, "factory", factory_settings, radio.factory);
    emit_settings(out, "option", option_settings, radio.option);
    out << YAML::Key << "channels" << YAML::Value << YAML::BeginSeq;
    // A blank row as at start-up is left out; the reader puts it back.
    for (int row = 0; row < channel_rows; ++row) {
        // One with a comment before it is written, so that the comment stays.
        if (row < memory_channels && radio.channels[row] == start_up_blank_row(radio.factory, radio.channels[row].row_tag) &&
            !radio.comments.before_row.contains(radio.channels[row].row_tag))
            continue;
        // CAL and VFO always come this far, for only rows below memory_channels can be left out;
        // read_document reports an error when either is missing.
        emit_channel(out, radio.channels[row], row);
    }
    out << YAML::EndSeq;
    out << YAML::Key << "dialer" << YAML::Value << YAML::BeginMap;
    for (int k = 0; k < dialer_memories; ++k)
        emit_text(out, dialer_key(k), dialer_text(radio.dialers[k]), true);
    out << YAML::EndMap << YAML::EndMap;
    return with_comments(std::string(out.c_str()) + "\n", radio);
}

format_result from_yaml(std::string_view text, std::string_view file, const radio_data& base)
{
    format_result result{base, {}, {}};
    // The reading is done on a copy, and result.radio takes it over only at the end, so every
    // early return leaves base in the result.
    radio_data radio = base;
    // Line ends as LF alone, so that CR LF and old CR-only files give positions.
    std::string normal;
    normal.reserve(text.size());
    // "a\r\nb" and "a\rb" both become "a\nb": a CR before LF is dropped and any other turns into
    // LF.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') normal += text[i];
        else if (i + 1 >= text.size() || text[i + 1] != '\n') normal += '\n';
    }
    tree_builder tree;
    // A reader is made just to turn a mark into a format_error; the tree may still be empty or
    // half built, and fail does not look at it.
    auto fail = [&](const YAML::Mark& mark, std::string reason) {
        yaml_reader(file, result.errors, tree.nodes).fail(mark, std::move(reason));
    };
    // The byte order mark goes before lines_of runs, both to keep the first line's columns right
    // and because erasing would shift the text under the views.
    if (normal.starts_with("\xEF\xBB\xBF")) normal.erase(0, 3);
    const std::vector<text_line> lines = lines_of(normal);
    if (const auto slip = slip_before_parsing(lines)) {
        fail(slip->mark, slip->reason);
        return result;
    }
    try {
        std::istringstream stream(normal);
        YAML::Parser parser(stream);
        // The parser calls tree's methods here, and their syntax_error comes out through this
        // call. A text without any node counts as empty.
        if (!parser.HandleNextDocument(tree) || tree.nodes.empty()) {
            fail(mark_at(1, 0), "the document is empty");
            return result;
        }
        second_document second;
        parser.HandleNextDocument(second);
    } catch (const syntax_error& e) {
        // A document that ends without "---" after it is a list or a value
        // at the top, where the sections begin.
        const bool after_dashes = e.mark.line >= 0 && static_cast<size_t>(e.mark.line) < lines.size() &&
                                  trimmed(lines[static_cast<size_t>(e.mark.line)].text).starts_with("---");
        // The test goes by the opening words of second_document's message, so the two texts must
        // be changed together. In this case the error names the list or value at the top, at its
        // own position, instead of a second document.
        if (e.reason.starts_with("a second document") && !after_dashes && !tree.nodes.empty() &&
            tree.nodes.front().type != ynode::kind::map) {
            const bool list = tree.nodes.front().type == ynode::kind::sequence;
            fail(tree.nodes.front().mark,
                 std::string(list ? "a list" : "a value") +
                     " at the top of the file, where the radio's sections belong (model:, factory:, option:, "
                     "channels:, dialer:, each at the start of its line; the rows are a list under channels:)");
            return result;
        }
        fail(e.mark, e.reason);
        return result;
    } catch (const YAML::Exception& e) {
        const syntax_error plain = plain_words(lines, e);
        fail(plain.mark, plain.reason);
        return result;
    }
    yaml_reader in(file, result.errors, tree.nodes);
    // The copy of base brought base's comments along; only those of this text may stay.
    radio.comments = {};
    // A row's comment goes by the row's tag, and the base's tags may repeat
    // (a radio made in code has them all 0), which would give the comment to
    // every row of that tag: the rows read are tagged by their numbers, as a
    // channel data file's are.
    for (int row = 0; row < channel_rows; ++row) radio.channels[row].row_tag = static_cast<uint8_t>(row);
    read_document(in, tree.nodes.front(), radio);
    // This waits until all errors are gathered, since the first one to list the tones keeps the
    // list.
    list_tones_once(result.errors);
    // read_comments runs only on a document that was accepted, so a refused one gives errors and
    // no notes.
    if (!result.ok()) return result;
    read_comments(lines, radio, file, result.notes);
    result.radio = radio;
    return result;
}

std::string to_yaml_row_lines(const radio_data& radio)
{
    std::istringstream in(to_yaml(radio));
    std::string out, row, line;
    auto end_row = [&] {
        if (!row.empty()) out += row + "}\n";
        row.clear();
    };
    // A line "  - row: "05"" opens a row and each line four blanks in is added to it, which gives
    // "  - {row: "05", blank: false}". This relies on the indents to_yaml gives rows and their
    // keys.
    while (std::getline(in, line)) {
        if (line.starts_with("  - ")) {
            end_row();
            row = "  - {" + line.substr(4);
        } else if (!row.empty() && line.starts_with("    ")) {
            row += ", " + line.substr(4);
        } else {
            end_row();
            out += line + "\n";
        }
    }
    // Closes a row still open at the end of the text; otherwise row is empty and this adds
    // nothing.
    end_row();
    return out;
}

bool looks_like_yaml(std::string_view text)
{
    // The first line that is not a comment, a blank or "---" opens with the
    // model key, as to_yaml writes it.
    size_t at = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") at = 3;
    while (at < text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = trimmed(text.substr(at, end - at));
        at = end + 1;
        if (line.empty() || line.front() == '#' || line == "---") continue;
        // The first line that counts decides. Each of the top keys will do, not the model key
        // alone, so a document that starts with channels: is taken too, and one that starts with
        // anything else is not.
        return std::any_of(top_keys.begin(), top_keys.end(),
                           [&](std::string_view key) { return line.starts_with(key) && line.substr(key.size(), 1) == ":"; });
    }
    return false;
}
