// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "terminal/input_decoder.h"

#include <algorithm>
#include <array>
#include <vector>

#include "host/files.h"
#include "terminal/cp437.h"
#include "terminal/keycodes.h"
#include "terminal/keys.h"

namespace host {

namespace {

constexpr char esc = '\x1b';
constexpr size_t longest_sequence = 64;  // past this a sequence is noise

// Modifier bits as the xterm and kitty encodings number them, less one.
constexpr int mod_shift = 1;
constexpr int mod_alt = 2;
constexpr int mod_ctrl = 4;
constexpr int mod_meta = 32;  // reported by some terminals for Alt

// The keys that have no character, with their BIOS codes plain and with a
// modifier. Alt+Ins, Alt+Del and Alt+Home stand in for Shift+Ins/Del/Home,
// which many terminals keep for pasting.
enum class named : uint8_t {
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
    home, up, pgup, left, right, end, down, pgdn, ins, del,
};

struct named_codes {
    key plain, shifted, ctrl, alt;
    bool alt_is_shift;
};

constexpr std::array<named_codes, 22> named_table = {{
    {key::f1, key::shift_f1, key::ctrl_f1, key::alt_f1, false},
    {key::f2, key::shift_f2, key::ctrl_f2, key::alt_f2, false},
    {key::f3, key::shift_f3, key::ctrl_f3, key::alt_f3, false},
    {key::f4, key::shift_f4, key::ctrl_f4, key::alt_f4, false},
    {key::f5, key::shift_f5, key::ctrl_f5, key::alt_f5, false},
    {key::f6, key::shift_f6, key::ctrl_f6, key::alt_f6, false},
    {key::f7, key::shift_f7, key::ctrl_f7, key::alt_f7, false},
    {key::f8, key::shift_f8, key::ctrl_f8, key::alt_f8, false},
    {key::f9, key::shift_f9, key::ctrl_f9, key::alt_f9, false},
    {key::f10, key::shift_f10, key::ctrl_f10, key::alt_f10, false},
    {key::f11, key::shift_f11, key::ctrl_f11, key::alt_f11, false},
    {key::f12, key::shift_f12, key::ctrl_f12, key::alt_f12, false},
    // Shift with a cursor key is the key itself, the Shift flag set.
    {key::home, key::home, key::ctrl_home, key::home, true},
    {key::up, key::up, key::ctrl_up, key::alt_up, false},
    {key::pgup, key::pgup, key::ctrl_pgup, key::alt_pgup, false},
    {key::left, key::left, key::ctrl_left, key::alt_left, false},
    {key::right, key::right, key::ctrl_right, key::alt_right, false},
    {key::end, key::end, key::ctrl_end, key::alt_end, false},
    {key::down, key::down, key::ctrl_down, key::alt_down, false},
    {key::pgdn, key::pgdn, key::ctrl_pgdn, key::alt_pgdn, false},
    {key::ins, key::ins, key::ctrl_ins, key::ins, true},
    {key::del, key::del, key::ctrl_del, key::del, true},
}};

// Keys with a character whose BIOS codes with a modifier are their own.
struct char_codes {
    char32_t cp;
    key plain, shifted, ctrl, alt;
};

constexpr std::array<char_codes, 6> char_table = {{
    {'\r', key::enter, key::enter, key::ctrl_enter, key::alt_enter},
    {'\t', key::tab, key::shift_tab, key::ctrl_tab, key::alt_tab},
    {0x7F, key::backspace, key::backspace, key::ctrl_backspace, key::alt_backspace},
    {'\b', key::backspace, key::backspace, key::ctrl_backspace, key::alt_backspace},
    {0x1B, key::esc, key::esc, key::esc, key::alt_esc},
    {' ', key::space, key::space, key::space, key::space},
}};

// CSI n ~ : the number of each key.
struct tilde_key {
    int number;
    named k;
};

constexpr std::array<tilde_key, 20> tilde_table = {{
    {1, named::home}, {2, named::ins}, {3, named::del}, {4, named::end}, {5, named::pgup},
    {6, named::pgdn}, {7, named::home}, {8, named::end}, {11, named::f1}, {12, named::f2},
    {13, named::f3}, {14, named::f4}, {15, named::f5}, {17, named::f6}, {18, named::f7},
    {19, named::f8}, {20, named::f9}, {21, named::f10}, {23, named::f11}, {24, named::f12},
}};

// CSI 1;m X and SS3 X : the final letter of each key.
struct letter_key {
    char final;
    named k;
};

constexpr std::array<letter_key, 10> letter_table = {{
    {'A', named::up}, {'B', named::down}, {'C', named::right}, {'D', named::left},
    {'H', named::home}, {'F', named::end}, {'P', named::f1}, {'Q', named::f2},
    {'R', named::f3}, {'S', named::f4},
}};

// The keypad in application mode (SS3) and in the kitty protocol: the
// character each key types.
constexpr std::string_view ss3_keypad_finals = "jklmnopqrstuvwxyX";
constexpr std::string_view keypad_chars = "*+,-./0123456789=";

// Kitty's private-use code points of the keypad, from KP_0.
constexpr char32_t kitty_kp_0 = 57399;
constexpr std::string_view kitty_keypad_chars = "0123456789./*-+\r=,";  // 57399..57416
struct kitty_named {
    char32_t cp;
    named k;
};
constexpr std::array<kitty_named, 10> kitty_keypad_named = {{
    {57417, named::left}, {57418, named::right}, {57419, named::up}, {57420, named::down},
    {57421, named::pgup}, {57422, named::pgdn}, {57423, named::home}, {57424, named::end},
    {57425, named::ins}, {57426, named::del},
}};

int modifier_bits(long m)
{
    if (m < 1) return 0;
    int bits = static_cast<int>((m - 1) & 0xFF);
    if (bits & mod_meta) bits |= mod_alt;
    return bits;
}

std::optional<key_event> named_key(named k, int bits)
{
    const named_codes& c = named_table[static_cast<size_t>(k)];
    key_event e;
    e.shift = (bits & mod_shift) != 0;
    if (bits & mod_ctrl) {
        e.code = code_of(c.ctrl);
    } else if (bits & mod_alt) {
        e.code = code_of(c.alt);
        if (c.alt_is_shift) e.shift = true;
    } else if (e.shift) {
        e.code = code_of(c.shifted);
    } else {
        e.code = code_of(c.plain);
    }
    return e;
}

// BIOS Alt code of an ASCII character: the scan code alone, the top row's
// digits with their own codes.
uint16_t alt_code(uint8_t c)
{
    if (c >= '1' && c <= '9') return static_cast<uint16_t>(code_of(key::alt_1) + ((c - '1') << 8));
    if (c == '0') return code_of(key::alt_0);
    if (c == '-') return code_of(key::alt_minus);
    if (c == '=') return code_of(key::alt_equals);
    return static_cast<uint16_t>(bios_code_for_char(c) & 0xFF00);
}

std::optional<key_event> finished(key_event e)
{
    if (e.code == 0) return std::nullopt;  // 0 means "no key" to everything above
    return e;
}

// A key that types a character (a Unicode code point), with modifiers.
std::optional<key_event> char_key(char32_t cp, int bits)
{
    const bool shift = (bits & mod_shift) != 0;
    for (const char_codes& c : char_table) {
        if (c.cp != cp) continue;
        const key k = (bits & mod_ctrl) ? c.ctrl : (bits & mod_alt) ? c.alt : shift ? c.shifted : c.plain;
        return finished({code_of(k), shift, false});
    }
    if (cp >= kitty_kp_0 && cp < kitty_kp_0 + kitty_keypad_chars.size())
        return char_key(static_cast<uint8_t>(kitty_keypad_chars[cp - kitty_kp_0]), bits);
    for (const kitty_named& n : kitty_keypad_named)
        if (n.cp == cp) return named_key(n.k, bits);
    if (cp < 0x20) return finished({bios_code_for_char(static_cast<uint8_t>(cp)), shift, false});
    if (cp < 0x7F) {
        uint8_t c = static_cast<uint8_t>(cp);
        if (bits & mod_ctrl) {
            if (c == '2') return finished({code_of(key::ctrl_2), shift, false});
            if (c >= '@' && c <= 0x7E && c != '`') {
                return finished({bios_code_for_char(static_cast<uint8_t>(c & 0x1F)), shift, false});
            }
            return finished({bios_code_for_char(c), shift, false});
        }
        if (bits & mod_alt) return finished({alt_code(c), shift, false});
        // Kitty reports a letter by its unshifted key.
        if (shift && c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
        return finished({bios_code_for_char(c), shift, false});
    }
    const auto glyph = cp437::from_code_point(cp);
    if (!glyph) return std::nullopt;  // nothing on the PC screen types it
    return finished({bios_code_for_char(*glyph), shift, false});
}

// One step of decoding at the front of the buffer.
struct step {
    enum class kind { need_more, consumed } what = kind::need_more;
    size_t length = 0;
    std::optional<key_event> key;
    bool paste_starts = false;
    bool skip_rest = false;  // an overlong sequence: drop until its final byte
};

step need_more() { return {}; }
step consumed(size_t n, std::optional<key_event> k = std::nullopt)
{
    step s;
    s.what = step::kind::consumed;
    s.length = n;
    s.key = k;
    return s;
}

uint8_t byte_at(std::string_view b, size_t i) { return static_cast<uint8_t>(b[i]); }

// Numbers of a CSI parameter string: fields split at ";", the first
// sub-field of each (kitty adds ":"-separated ones). Empty fields are 0.
std::vector<long> csi_fields(std::string_view params)
{
    std::vector<long> fields(1, 0);
    bool in_sub = false;
    for (char c : params) {
        if (c == ';') {
            fields.push_back(0);
            in_sub = false;
        } else if (c == ':') {
            in_sub = true;
        } else if (c >= '0' && c <= '9' && !in_sub) {
            long& f = fields.back();
            if (f < 10000000) f = f * 10 + (c - '0');
        }
    }
    return fields;
}

std::optional<key_event> csi_key(std::string_view params, char final, bool& paste_starts)
{
    if (!params.empty() && (params[0] == '<' || params[0] == '=' || params[0] == '>' || params[0] == '?'))
        return std::nullopt;  // replies and mouse reports, not keys
    const std::vector<long> f = csi_fields(params);
    const int bits = f.size() >= 2 ? modifier_bits(f[1]) : 0;
    switch (final) {
    case '~':
        if (f[0] == 27 && f.size() >= 3) return char_key(static_cast<char32_t>(f[2]), modifier_bits(f[1]));
        if (f[0] == 200) {
            paste_starts = true;
            return std::nullopt;
        }
        for (const tilde_key& t : tilde_table)
            if (t.number == f[0]) return named_key(t.k, bits);
        return std::nullopt;
    case 'u':
        if (params.empty()) return std::nullopt;  // a cursor restore echoed back
        return char_key(static_cast<char32_t>(f[0]), bits);
    case 'Z':
        return key_event{code_of(key::shift_tab), true, false};
    default:
        break;
    }
    // CSI y;x R is a cursor position report, not F3.
    if (final == 'R' && f.size() >= 2 && f[0] != 1) return std::nullopt;
    for (const letter_key& l : letter_table)
        if (l.final == final) return named_key(l.k, bits);
    return std::nullopt;
}

// At b[start]: the bytes after ESC [.
step parse_csi(std::string_view b, size_t start)
{
    if (start < b.size() && b[start] == '[') {
        // The Linux console's F1..F5: ESC [ [ A .. ESC [ [ E.
        if (start + 1 >= b.size()) return need_more();
        const char c = b[start + 1];
        if (c >= 'A' && c <= 'E') return consumed(start + 2, named_key(static_cast<named>(c - 'A'), 0));
        return consumed(start + 1);
    }
    size_t i = start;
    while (i < b.size() && byte_at(b, i) >= 0x30 && byte_at(b, i) <= 0x3F) ++i;
    const size_t params_end = i;
    while (i < b.size() && byte_at(b, i) >= 0x20 && byte_at(b, i) <= 0x2F) ++i;
    if (i >= b.size()) {
        if (i > longest_sequence) {
            step s = consumed(i);
            s.skip_rest = true;
            return s;
        }
        return need_more();
    }
    const uint8_t final = byte_at(b, i);
    if (final < 0x40 || final > 0x7E) return consumed(i);  // broken off: drop what came
    if (params_end != i) return consumed(i + 1);  // intermediates: nothing we asked for
    step s = consumed(i + 1);
    s.key = csi_key(b.substr(start, params_end - start), static_cast<char>(final), s.paste_starts);
    return s;
}

// At b[start]: the bytes after ESC O.
step parse_ss3(std::string_view b, size_t start)
{
    size_t i = start;
    while (i < b.size() && i < start + 4 && ((b[i] >= '0' && b[i] <= '9') || b[i] == ';')) ++i;
    if (i >= b.size()) return need_more();
    const uint8_t final = byte_at(b, i);
    if (final < 0x40 || final > 0x7E) return consumed(i);
    const std::vector<long> f = csi_fields(b.substr(start, i - start));
    const int bits = modifier_bits(f.back());
    if (final == 'M') return consumed(i + 1, char_key(13, bits));
    if (const size_t k = ss3_keypad_finals.find(static_cast<char>(final)); k != std::string_view::npos)
        return consumed(i + 1, char_key(static_cast<uint8_t>(keypad_chars[k]), bits));
    for (const letter_key& l : letter_table)
        if (l.final == final) return consumed(i + 1, named_key(l.k, bits));
    return consumed(i + 1);
}

// UTF-8 at b[at]: the length of a whole character, 0 when more bytes are
// needed, or -1 when the lead byte is not the start of one.
int utf8_length(std::string_view b, size_t at)
{
    const uint8_t lead = byte_at(b, at);
    int n = 0;
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) n = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) n = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) n = 4;
    else return -1;
    for (int i = 1; i < n; ++i) {
        if (at + i >= b.size()) return 0;
        if ((byte_at(b, at + i) & 0xC0) != 0x80) return -1;
    }
    return n;
}

// A character (ASCII or UTF-8) at b[at]; Alt when Esc came before it.
step parse_char(std::string_view b, size_t at, bool alt)
{
    const int n = utf8_length(b, at);
    if (n == 0) return need_more();
    if (n < 0) return consumed(at + 1);
    size_t pos = at;
    const char32_t cp = cp437::next_code_point(b.substr(0, at + n), pos);
    // An Alt+character beyond ASCII has no BIOS code: the character alone.
    return consumed(at + n, char_key(cp, alt && cp < 0x80 ? mod_alt : 0));
}

step parse_key(std::string_view b)
{
    if (b[0] != esc) return parse_char(b, 0, false);
    if (b.size() < 2) return need_more();
    switch (b[1]) {
    case '[': return parse_csi(b, 2);
    case 'O': return parse_ss3(b, 2);
    case esc: {
        // ESC ESC [ ... : Alt with a key sequence, as rxvt sends it.
        if (b.size() < 3) return need_more();
        if (b[2] != '[' && b[2] != 'O') return consumed(1, char_key(27, 0));
        step inner = b[2] == '[' ? parse_csi(b.substr(1), 2) : parse_ss3(b.substr(1), 2);
        if (inner.what == step::kind::need_more) return inner;
        inner.length += 1;
        if (inner.key) {
            const uint16_t code = inner.key->code;
            for (const named_codes& c : named_table) {
                if (code != code_of(c.plain)) continue;
                inner.key->code = code_of(c.alt);
                if (c.alt_is_shift) inner.key->shift = true;
            }
        }
        return inner;
    }
    default: return parse_char(b, 1, true);
    }
}

// Inside a bracketed paste: characters until ESC [ 201 ~.
constexpr std::string_view paste_end = "\x1b[201~";

step parse_pasted(std::string_view b, bool& paste_ended)
{
    if (b[0] == esc) {
        const size_t n = std::min(b.size(), paste_end.size());
        if (b.substr(0, n) != paste_end.substr(0, n)) return consumed(1);
        if (n < paste_end.size()) return need_more();
        paste_ended = true;
        return consumed(paste_end.size());
    }
    step s = parse_char(b, 0, false);
    // Control characters in a paste are dropped, so that a paste can never
    // confirm, cancel or move anything.
    if (s.key && (s.key->code & 0xFF) < 0x20) s.key.reset();
    if (s.key && (s.key->code & 0xFF) == 0x7F) s.key.reset();
    if (s.key) {
        s.key->pasted = true;
        s.key->shift = false;
    }
    return s;
}

}  // namespace

size_t input_decoder::max_pasted_chars() { return max_path_length(); }

void input_decoder::feed(std::string_view bytes, int64_t now_ms)
{
    if (bytes.empty()) return;
    if (in_paste_ && now_ms - last_input_ms_ >= paste_idle_ms) {
        in_paste_ = false;
        buffer_.clear();  // a cut-off end marker
    }
    buffer_.append(bytes);
    last_input_ms_ = now_ms;
    decode(false);
}

std::optional<key_event> input_decoder::next(int64_t now_ms)
{
    if (ready_.empty() && !buffer_.empty() && now_ms - last_input_ms_ >= esc_delay_ms) decode(true);
    if (ready_.empty()) return std::nullopt;
    const key_event k = ready_.front();
    ready_.pop_front();
    return k;
}

std::optional<int> input_decoder::pending_ms(int64_t now_ms) const
{
    if (!ready_.empty()) return 0;
    if (buffer_.empty()) return std::nullopt;
    const int64_t left = last_input_ms_ + esc_delay_ms - now_ms;
    return left > 0 ? static_cast<int>(left) : 0;
}

void input_decoder::decode(bool give_up_waiting)
{
    size_t pos = 0;
    while (pos < buffer_.size()) {
        const std::string_view rest = std::string_view(buffer_).substr(pos);
        if (skipping_) {
            const uint8_t c = byte_at(rest, 0);
            if (c >= 0x40 && c <= 0x7E) skipping_ = false;
            if (c < 0x20 || c > 0x7E) skipping_ = false;
            else ++pos;
            continue;
        }
        bool paste_ended = false;
        step s = in_paste_ ? parse_pasted(rest, paste_ended) : parse_key(rest);
        if (s.what == step::kind::need_more) {
            if (!give_up_waiting) break;
            // Nothing more came: a lone Esc is the Esc key, ESC [ and ESC O
            // are Alt+[ and Alt+O; anything longer was cut off and is dropped.
            if (!in_paste_ && rest[0] == esc) {
                if (rest.size() == 1) {
                    ready_.push_back({code_of(key::esc), false, false});
                } else if (rest.size() == 2 && (rest[1] == '[' || rest[1] == 'O')) {
                    if (auto k = char_key(static_cast<uint8_t>(rest[1]), mod_alt)) ready_.push_back(*k);
                } else if (rest.size() == 2 && rest[1] == esc) {
                    ready_.push_back({code_of(key::esc), false, false});
                    ready_.push_back({code_of(key::esc), false, false});
                }
            }
            pos = buffer_.size();
            break;
        }
        pos += s.length;
        if (s.key && s.key->pasted && pasted_kept_++ >= max_pasted_chars()) s.key.reset();
        if (s.key) ready_.push_back(*s.key);
        if (paste_ended) in_paste_ = false;
        if (s.paste_starts) {
            in_paste_ = true;
            pasted_kept_ = 0;
        }
        if (s.skip_rest) skipping_ = true;
    }
    buffer_.erase(0, pos);
}

}  // namespace host
