#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "terminal/input_decoder.h"

namespace {

using host::input_decoder;
using host::key_event;

struct k {
    uint16_t code;
    bool shift = false;
    bool pasted = false;
};

std::string describe(const std::vector<key_event>& keys)
{
    std::string out;
    char buf[32];
    for (const key_event& e : keys) {
        std::snprintf(buf, sizeof buf, "%04X%s%s ", e.code, e.shift ? "+shift" : "", e.pasted ? "+pasted" : "");
        out += buf;
    }
    return out.empty() ? "(nothing)" : out;
}

std::vector<key_event> expected_keys(const std::vector<k>& ks)
{
    std::vector<key_event> out;
    for (const k& x : ks) out.push_back({x.code, x.shift, x.pasted});
    return out;
}

// Everything the decoder gives for the bytes, once the Esc delay has passed.
std::vector<key_event> decode(const std::string& bytes, bool byte_by_byte)
{
    input_decoder d;
    std::vector<key_event> out;
    if (byte_by_byte) {
        for (char c : bytes) {
            d.feed(std::string_view(&c, 1), 0);
            while (auto e = d.next(0)) out.push_back(*e);
        }
    } else {
        d.feed(bytes, 0);
    }
    while (auto e = d.next(1000)) out.push_back(*e);
    return out;
}

struct decode_case {
    const char* name;
    std::string bytes;
    std::vector<k> keys;
};

const std::vector<decode_case> decode_cases = {
    // Characters and control keys
    {"letter", "a", {{0x1E61}}},
    {"capital", "A", {{0x1E41}}},
    {"digit", "7", {{0x0837}}},
    {"space", " ", {{0x3920}}},
    {"CR is Enter", "\r", {{0x1C0D}}},
    {"LF is Enter", "\n", {{0x1C0D}}},
    {"DEL is Backspace", "\x7f", {{0x0E08}}},
    {"BS is Backspace", "\x08", {{0x0E08}}},
    {"Tab", "\t", {{0x0F09}}},
    {"Ctrl-C is a key", "\x03", {{0x2E03}}},
    {"Ctrl-Z is a key", "\x1a", {{0x2C1A}}},
    {"Ctrl-backslash is a key", "\x1c", {{0x2B1C}}},
    {"several at once", "ab1", {{0x1E61}, {0x3062}, {0x0231}}},
    // xterm CSI and SS3
    {"Up", "\x1b[A", {{0x4800}}},
    {"Down", "\x1b[B", {{0x5000}}},
    {"Right", "\x1b[C", {{0x4D00}}},
    {"Left", "\x1b[D", {{0x4B00}}},
    {"Home", "\x1b[H", {{0x4700}}},
    {"End", "\x1b[F", {{0x4F00}}},
    {"Shift+Up", "\x1b[1;2A", {{0x4800, true}}},
    {"Ctrl+Up", "\x1b[1;5A", {{0x8D00}}},
    {"Shift+Home", "\x1b[1;2H", {{0x4700, true}}},
    {"F1 xterm", "\x1bOP", {{0x3B00}}},
    {"Shift+F1", "\x1b[1;2P", {{0x5400, true}}},
    {"Ctrl+F3 is not a position report", "\x1b[1;5R", {{0x6000}}},
    {"F4 SS3", "\x1bOS", {{0x3E00}}},
    {"Up SS3", "\x1bOA", {{0x4800}}},
    {"Home SS3", "\x1bOH", {{0x4700}}},
    {"keypad Enter SS3", "\x1bOM", {{0x1C0D}}},
    {"keypad 0 SS3", "\x1bOp", {{0x0B30}}},
    {"Ins", "\x1b[2~", {{0x5200}}},
    {"Del", "\x1b[3~", {{0x5300}}},
    {"PgUp", "\x1b[5~", {{0x4900}}},
    {"PgDn", "\x1b[6~", {{0x5100}}},
    {"F5", "\x1b[15~", {{0x3F00}}},
    {"F8", "\x1b[19~", {{0x4200}}},
    {"F9", "\x1b[20~", {{0x4300}}},
    {"F10", "\x1b[21~", {{0x4400}}},
    {"F11", "\x1b[23~", {{0x8500}}},
    {"F12", "\x1b[24~", {{0x8600}}},
    {"Shift+Del", "\x1b[3;2~", {{0x5300, true}}},
    {"Shift+Ins", "\x1b[2;2~", {{0x5200, true}}},
    {"Alt+Ins counts as Shift+Ins", "\x1b[2;3~", {{0x5200, true}}},
    {"Alt+Del counts as Shift+Del", "\x1b[3;3~", {{0x5300, true}}},
    {"Alt+Home counts as Shift+Home", "\x1b[1;3H", {{0x4700, true}}},
    {"Alt+Up", "\x1b[1;3A", {{0x9800}}},
    {"Shift+Tab", "\x1b[Z", {{0x0F00, true}}},
    // tmux and rxvt forms
    {"tmux Home", "\x1b[1~", {{0x4700}}},
    {"tmux End", "\x1b[4~", {{0x4F00}}},
    {"rxvt Home", "\x1b[7~", {{0x4700}}},
    {"Linux console F1", "\x1b[[A", {{0x3B00}}},
    {"Linux console F5", "\x1b[[E", {{0x3F00}}},
    // xterm modifyOtherKeys (tmux extended keys use it too)
    {"Shift+Space", "\x1b[27;2;32~", {{0x3920, true}}},
    {"Shift+Enter", "\x1b[27;2;13~", {{0x1C0D, true}}},
    {"Ctrl+c", "\x1b[27;5;99~", {{0x2E03}}},
    {"plain a", "\x1b[27;1;97~", {{0x1E61}}},
    {"Alt+x", "\x1b[27;3;120~", {{0x2D00}}},
    {"Shift+Tab modifyOtherKeys", "\x1b[27;2;9~", {{0x0F00, true}}},
    {"accented letter", "\x1b[27;2;233~", {{0x0082, true}}},
    {"no glyph is dropped", "\x1b[27;5;9999~", {}},
    {"huge code point", "\x1b[27;5;99999999999~", {}},
    // kitty
    {"kitty Esc", "\x1b[27u", {{0x011B}}},
    {"kitty Shift+Enter", "\x1b[13;2u", {{0x1C0D, true}}},
    {"kitty Shift+Space", "\x1b[32;2u", {{0x3920, true}}},
    {"kitty Ctrl+a", "\x1b[97;5u", {{0x1E01}}},
    {"kitty Shift+a", "\x1b[97;2u", {{0x1E41, true}}},
    {"kitty alternate keys", "\x1b[97:65;2u", {{0x1E41, true}}},
    {"kitty Backspace", "\x1b[127u", {{0x0E08}}},
    {"kitty keypad Enter", "\x1b[57414u", {{0x1C0D}}},
    {"kitty keypad Up", "\x1b[57419;2u", {{0x4800, true}}},
    {"kitty lone Shift", "\x1b[57441;2u", {}},
    {"kitty with lock bits", "\x1b[32;66u", {{0x3920, true}}},
    // Esc-prefixed Alt
    {"Alt+x", "\x1bx", {{0x2D00}}},
    {"Alt+1", "\x1b" "1", {{0x7800}}},
    {"Alt+Up rxvt", "\x1b\x1b[A", {{0x9800}}},
    {"Alt+Ins rxvt", "\x1b\x1b[2~", {{0x5200, true}}},
    {"Alt+Backspace", "\x1b\x7f", {{0x0E00}}},
    {"Alt+accented letter", "\x1b\xc3\xa9", {{0x0082}}},
    // UTF-8
    {"e acute", "\xc3\xa9", {{0x0082}}},
    {"full block", "\xe2\x96\x88", {{0x00DB}}},
    {"no glyph", "\xe2\x82\xac", {}},
    {"invalid byte", "\xff", {}},
    {"stray continuation", "\x80" "a", {{0x1E61}}},
    {"broken sequence", "\xc3" "a", {{0x1E61}}},
    // Sequences not understood: swallowed, never Esc
    {"unknown tilde", "\x1b[99~", {}},
    {"device attributes reply", "\x1b[?1;2c", {}},
    {"mouse report", "\x1b[<0;10;5M", {}},
    {"cursor position report", "\x1b[12;40R", {}},
    {"intermediate bytes", "\x1b[2 q", {}},
    {"focus in", "\x1b[I", {}},
    {"unknown SS3", "\x1bOZ", {}},
    {"kitty flags reply", "\x1b[?1u", {}},
    {"bare CSI u", "\x1b[u", {}},
    {"paste end alone", "\x1b[201~", {}},
    {"key after sequence", "\x1b[Ax", {{0x4800}, {0x2D78}}},
    {"sequence broken by another", "\x1b[1\x1b[B", {{0x5000}}},
    {"sequence broken by a control", "\x1b[1\ra", {{0x1C0D}, {0x1E61}}},
    {"overlong sequence", "\x1b[" + std::string(100, '1') + "~a", {{0x1E61}}},
    // Bracketed paste
    {"paste", "\x1b[200~ab\x1b[201~c", {{0x1E61, false, true}, {0x3062, false, true}, {0x2E63}}},
    {"paste drops controls", "\x1b[200~a\r\tb\x1b[201~", {{0x1E61, false, true}, {0x3062, false, true}}},
    {"paste UTF-8", "\x1b[200~\xc3\xa9\x1b[201~", {{0x0082, false, true}}},
    {"paste keeps sequences out", "\x1b[200~\x1b[Ab\x1b[201~",
     {{0x1A5B, false, true}, {0x1E41, false, true}, {0x3062, false, true}}},
};

TEST(InputDecoder, ByteSequencesToKeys)
{
    for (const decode_case& c : decode_cases) {
        const auto want = expected_keys(c.keys);
        const auto whole = decode(c.bytes, false);
        EXPECT_EQ(whole, want) << c.name << ": expected " << describe(want) << ", got " << describe(whole);
        const auto split = decode(c.bytes, true);
        EXPECT_EQ(split, want) << c.name << " (one byte a read): expected " << describe(want) << ", got "
                               << describe(split);
    }
}

struct timing_case {
    const char* name;
    std::string first;
    int gap_ms;  // before second arrives
    std::string second;
    std::vector<k> keys;
};

const std::vector<timing_case> timing_cases = {
    {"lone Esc after the delay", "\x1b", 40, "", {{0x011B}}},
    {"Esc then a letter later", "\x1b", 40, "a", {{0x011B}, {0x1E61}}},
    {"Esc and a letter together are Alt", "\x1b", 10, "a", {{0x1E00}}},
    {"sequence split within the delay", "\x1b", 10, "[A", {{0x4800}}},
    {"sequence split further", "\x1b[1;", 20, "2A", {{0x4800, true}}},
    {"two Escs", "\x1b\x1b", 40, "", {{0x011B}, {0x011B}}},
    {"ESC [ alone is Alt+[", "\x1b[", 40, "", {{0x1A00}}},
    {"ESC O alone is Alt+O", "\x1bO", 40, "", {{0x1800}}},
    {"cut-off sequence is dropped, not Esc", "\x1b[1;5", 40, "", {}},
    {"cut-off paste end", "\x1b[200~a\x1b[20", 40, "", {{0x1E61, false, true}}},
    {"paste without an end, then a pause: keys again", "\x1b[200~a", 600, "b\x1bOP",
     {{0x1E61, false, true}, {0x3062}, {0x3B00}}},
    {"paste with its end cut off, then a pause", "\x1b[200~a\x1b[2", 600, "b",
     {{0x1E61, false, true}, {0x3062}}},
    {"a shorter pause keeps the paste going", "\x1b[200~a", 400, "b\x1b[201~c",
     {{0x1E61, false, true}, {0x3062, false, true}, {0x2E63}}},
};

TEST(InputDecoder, LoneEscWaitsForTheDelay)
{
    for (const timing_case& c : timing_cases) {
        input_decoder d;
        std::vector<key_event> got;
        d.feed(c.first, 1000);
        while (auto e = d.next(1000 + c.gap_ms)) got.push_back(*e);
        d.feed(c.second, 1000 + c.gap_ms);
        while (auto e = d.next(1000 + c.gap_ms)) got.push_back(*e);
        while (auto e = d.next(2000 + c.gap_ms)) got.push_back(*e);
        const auto want = expected_keys(c.keys);
        EXPECT_EQ(got, want) << c.name << ": expected " << describe(want) << ", got " << describe(got);
    }
}

TEST(InputDecoder, PasteEndsAfterAMegabyte)
{
    input_decoder d;
    d.feed("\x1b[200~" + std::string(input_decoder::max_paste_bytes, 'x') + "\x1bOPy", 0);
    size_t pasted = 0;
    std::vector<key_event> after;
    while (auto e = d.next(0)) {
        if (e->pasted && after.empty())
            ++pasted;
        else
            after.push_back(*e);
    }
    EXPECT_EQ(pasted, input_decoder::max_paste_bytes);
    const auto want = expected_keys({{0x3B00}, {0x1579}});
    EXPECT_EQ(after, want) << "expected " << describe(want) << ", got " << describe(after);
}

TEST(InputDecoder, TellsHowLongToWait)
{
    input_decoder d;
    EXPECT_EQ(d.pending_ms(0), -1) << "nothing waiting";
    d.feed("\x1b", 100);
    EXPECT_FALSE(d.next(110)) << "an Esc alone is held back";
    EXPECT_EQ(d.pending_ms(110), 20);
    EXPECT_EQ(d.pending_ms(200), 0);
    d.feed("x", 110);
    EXPECT_EQ(d.pending_ms(110), 0) << "a key is ready";
    ASSERT_TRUE(d.next(110));
    EXPECT_EQ(d.pending_ms(110), -1);
}

// Random bytes in random pieces: no crash (the sanitizers watch), no code 0
// (which means "no key" above), and nothing held back once the delay is over.
TEST(InputDecoder, RandomBytesNeverMisbehave)
{
    std::mt19937 rng(35);
    const std::string alphabet = "\x1b[O;0123456789~u:ABCDHFPQRSZ<?\r\x7f\xc3\xa9\xe2\x80";
    for (int round = 0; round < 3000; ++round) {
        input_decoder d;
        std::string bytes;
        const int length = 1 + static_cast<int>(rng() % 24);
        for (int i = 0; i < length; ++i)
            bytes += rng() % 4 == 0 ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
        int64_t t = 0;
        for (size_t pos = 0; pos < bytes.size();) {
            const size_t n = 1 + rng() % 5;
            d.feed(std::string_view(bytes).substr(pos, n), t);
            pos += n;
            t += rng() % 2 ? 1 : 50;
            while (auto e = d.next(t)) ASSERT_NE(e->code, 0) << "bytes of round " << round;
        }
        while (auto e = d.next(t + 1000)) ASSERT_NE(e->code, 0) << "bytes of round " << round;
        EXPECT_EQ(d.pending_ms(t + 1000), -1) << "the decoder keeps nothing once the delay has passed";
    }
}

TEST(InputDecoder, NoStrayEscFromSequences)
{
    // Every sequence of these bytes after ESC [ is either a key or nothing,
    // and none of them is Esc (27 is not among the digits).
    std::mt19937 rng(351);
    const std::string alphabet = "0134568;:~uABCDHFPQRSZ<?";
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = "\x1b[";
        const int length = 1 + static_cast<int>(rng() % 10);
        for (int i = 0; i < length; ++i) bytes += alphabet[rng() % alphabet.size()];
        for (const key_event& e : decode(bytes, rng() % 2 == 0))
            ASSERT_NE(e.code, 0x011B) << "stray Esc from " << bytes.substr(1);
    }
}

}  // namespace
