// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "terminal/keys.h"
#include "terminal/input_decoder.h"

namespace {

using host::input_decoder;
using host::key_event;

// Feeds byte strings into an input_decoder and compares the key events that come out with the
// expected ones, written in the short form declared here. The times are plain numbers passed to
// feed and next, so no test sleeps or depends on a real clock. Bytes go in with feed, then next is
// called until it gives nothing; calling it with a later time settles a held-back Esc or an
// unfinished sequence. Tables cover known sequences and their timing, and later tests add long
// pastes and random bytes.
struct k {
    uint16_t code;
    bool shift = false;
    bool pasted = false;
};

// Turns events into text for failure messages: a shifted 0x5400 becomes "5400+shift ". An empty
// list gets a text of its own, so that a missing key is not mistaken for a broken message.
std::string describe(const std::vector<key_event>& keys)
{
    std::string out;
    // The longest entry, four digits with both marks and the blank, is 18 characters, so nothing
    // is cut.
    char buf[32];
    for (const key_event& e : keys) {
        std::snprintf(buf, sizeof buf, "%04X%s%s ", e.code, e.shift ? "+shift" : "", e.pasted ? "+pasted" : "");
        out += buf;
    }
    return out.empty() ? "(nothing)" : out;
}

// Keeps order and flags exactly, since the tests compare whole lists and a swapped or extra key
// must fail.
std::vector<key_event> expected_keys(const std::vector<k>& ks)
{
    std::vector<key_event> out;
    for (const k& x : ks) out.push_back({x.code, x.shift, x.pasted});
    return out;
}

// Everything the decoder gives for the bytes, once the Esc delay has passed.
std::vector<key_event> decode(const std::string& bytes, bool byte_by_byte)
{
    // A new decoder for each call, so that an open paste or half a sequence cannot leak into the
    // next case.
    input_decoder d;
    std::vector<key_event> out;
    if (byte_by_byte) {
        for (char c : bytes) {
            // The view points at the loop's own variable, which is gone after this turn. A
            // sequence spread over several turns therefore works only if the decoder keeps its own
            // copy of the unfinished bytes. Time stays at 0, so no delay can run out between the
            // pieces.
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
    // An empty list means that the bytes must be swallowed without giving a key.
    std::vector<k> keys;
};

// The modifier number in a sequence is one more than a sum of bits: Shift 1, Alt 2, Ctrl 4, Caps
// Lock 64. So 5 is Ctrl, and 66 is 65 + 1, Shift with Caps Lock, where the lock is ignored. Alt
// with Ins, Del or Home is expected as Shift, while Alt+Up keeps a code of its own. Literals such
// as "\x1b" "1" are split because a hex escape would otherwise take in the digit after it.
const std::vector<decode_case> decode_cases = {
    // Characters and control keys
    {"letter", "a", {{0x1E61}}},
    {"capital", "A", {{0x1E41}}},
    {"digit", "7", {{0x0837}}},
    {"space", " ", {{code_of(key::space)}}},
    {"CR is Enter", "\r", {{code_of(key::enter)}}},
    {"LF is Enter", "\n", {{code_of(key::enter)}}},
    {"DEL is Backspace", "\x7f", {{code_of(key::backspace)}}},
    {"BS is Backspace", "\x08", {{code_of(key::backspace)}}},
    {"Tab", "\t", {{code_of(key::tab)}}},
    {"Ctrl-C is a key", "\x03", {{0x2E03}}},
    {"Ctrl-Z is a key", "\x1a", {{code_of(key::ctrl_z)}}},
    {"Ctrl-backslash is a key", "\x1c", {{0x2B1C}}},
    {"several at once", "ab1", {{0x1E61}, {0x3062}, {0x0231}}},
    // xterm CSI and SS3
    {"Up", "\x1b[A", {{code_of(key::up)}}},
    {"Down", "\x1b[B", {{code_of(key::down)}}},
    {"Right", "\x1b[C", {{code_of(key::right)}}},
    {"Left", "\x1b[D", {{code_of(key::left)}}},
    {"Home", "\x1b[H", {{code_of(key::home)}}},
    {"End", "\x1b[F", {{code_of(key::end)}}},
    {"Shift+Up", "\x1b[1;2A", {{code_of(key::up), true}}},
    {"Ctrl+Up", "\x1b[1;5A", {{0x8D00}}},
    {"Shift+Home", "\x1b[1;2H", {{code_of(key::home), true}}},
    {"F1 xterm", "\x1bOP", {{code_of(key::f1)}}},
    {"Shift+F1", "\x1b[1;2P", {{0x5400, true}}},
    {"Ctrl+F3 is not a position report", "\x1b[1;5R", {{0x6000}}},
    {"F4 SS3", "\x1bOS", {{code_of(key::f4)}}},
    {"Up SS3", "\x1bOA", {{code_of(key::up)}}},
    {"Home SS3", "\x1bOH", {{code_of(key::home)}}},
    {"keypad Enter SS3", "\x1bOM", {{code_of(key::enter)}}},
    {"keypad 0 SS3", "\x1bOp", {{0x0B30}}},
    {"Ins", "\x1b[2~", {{code_of(key::ins)}}},
    {"Del", "\x1b[3~", {{code_of(key::del)}}},
    {"PgUp", "\x1b[5~", {{code_of(key::pgup)}}},
    {"PgDn", "\x1b[6~", {{code_of(key::pgdn)}}},
    {"F5", "\x1b[15~", {{code_of(key::f5)}}},
    {"F8", "\x1b[19~", {{code_of(key::f8)}}},
    {"F9", "\x1b[20~", {{code_of(key::f9)}}},
    {"F10", "\x1b[21~", {{code_of(key::f10)}}},
    {"F11", "\x1b[23~", {{0x8500}}},
    {"F12", "\x1b[24~", {{0x8600}}},
    {"Shift+Del", "\x1b[3;2~", {{code_of(key::del), true}}},
    {"Shift+Ins", "\x1b[2;2~", {{code_of(key::ins), true}}},
    {"Alt+Ins counts as Shift+Ins", "\x1b[2;3~", {{code_of(key::ins), true}}},
    {"Alt+Del counts as Shift+Del", "\x1b[3;3~", {{code_of(key::del), true}}},
    {"Alt+Home counts as Shift+Home", "\x1b[1;3H", {{code_of(key::home), true}}},
    {"Alt+Up", "\x1b[1;3A", {{0x9800}}},
    {"Shift+Tab", "\x1b[Z", {{0x0F00, true}}},
    // tmux and rxvt forms
    {"tmux Home", "\x1b[1~", {{code_of(key::home)}}},
    {"tmux End", "\x1b[4~", {{code_of(key::end)}}},
    {"rxvt Home", "\x1b[7~", {{code_of(key::home)}}},
    {"Linux console F1", "\x1b[[A", {{code_of(key::f1)}}},
    {"Linux console F5", "\x1b[[E", {{code_of(key::f5)}}},
    // xterm modifyOtherKeys (tmux extended keys use it too)
    {"Shift+Space", "\x1b[27;2;32~", {{code_of(key::space), true}}},
    {"Shift+Enter", "\x1b[27;2;13~", {{code_of(key::enter), true}}},
    {"Ctrl+c", "\x1b[27;5;99~", {{0x2E03}}},
    {"plain a", "\x1b[27;1;97~", {{0x1E61}}},
    {"Alt+x", "\x1b[27;3;120~", {{0x2D00}}},
    {"Shift+Tab modifyOtherKeys", "\x1b[27;2;9~", {{0x0F00, true}}},
    {"accented letter", "\x1b[27;2;233~", {{0x0082, true}}},
    {"no glyph is dropped", "\x1b[27;5;9999~", {}},
    {"huge code point", "\x1b[27;5;99999999999~", {}},
    // kitty
    {"kitty Esc", "\x1b[27u", {{code_of(key::esc)}}},
    {"kitty Shift+Enter", "\x1b[13;2u", {{code_of(key::enter), true}}},
    {"kitty Shift+Space", "\x1b[32;2u", {{code_of(key::space), true}}},
    {"kitty Ctrl+a", "\x1b[97;5u", {{0x1E01}}},
    {"kitty Shift+a", "\x1b[97;2u", {{0x1E41, true}}},
    {"kitty alternate keys", "\x1b[97:65;2u", {{0x1E41, true}}},
    {"kitty Backspace", "\x1b[127u", {{code_of(key::backspace)}}},
    {"kitty keypad Enter", "\x1b[57414u", {{code_of(key::enter)}}},
    {"kitty keypad Up", "\x1b[57419;2u", {{code_of(key::up), true}}},
    {"kitty lone Shift", "\x1b[57441;2u", {}},
    {"kitty with lock bits", "\x1b[32;66u", {{code_of(key::space), true}}},
    // Esc-prefixed Alt
    {"Alt+x", "\x1bx", {{0x2D00}}},
    {"Alt+1", "\x1b" "1", {{0x7800}}},
    {"Alt+Up rxvt", "\x1b\x1b[A", {{0x9800}}},
    {"Alt+Ins rxvt", "\x1b\x1b[2~", {{code_of(key::ins), true}}},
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
    {"key after sequence", "\x1b[Ax", {{code_of(key::up)}, {0x2D78}}},
    {"sequence broken by another", "\x1b[1\x1b[B", {{code_of(key::down)}}},
    {"sequence broken by a control", "\x1b[1\ra", {{code_of(key::enter)}, {0x1E61}}},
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
        // A terminal's sequence may arrive spread over several reads, so the same bytes given
        // singly must yield the same keys. An Esc handed out too early, before its "[A", would
        // show up here.
        const auto split = decode(c.bytes, true);
        EXPECT_EQ(split, want) << c.name << " (one byte a read): expected " << describe(want) << ", got "
                               << describe(split);
    }
}

struct timing_case {
    const char* name;
    // Arrives at time 1000; the gap counts from there.
    std::string first;
    int gap_ms;  // before second arrives
    std::string second;
    std::vector<k> keys;
};

// The decoder holds an Esc back for 30 ms, so gaps of 10 and 20 fall within the delay and 40 lies
// beyond it. An open paste has a longer limit of its own: a pause of 400 keeps it going, one of
// 600 ends it and the next bytes are keys again.
const std::vector<timing_case> timing_cases = {
    {"lone Esc after the delay", "\x1b", 40, "", {{code_of(key::esc)}}},
    {"Esc then a letter later", "\x1b", 40, "a", {{code_of(key::esc)}, {0x1E61}}},
    {"Esc and a letter together are Alt", "\x1b", 10, "a", {{0x1E00}}},
    {"sequence split within the delay", "\x1b", 10, "[A", {{code_of(key::up)}}},
    {"sequence split further", "\x1b[1;", 20, "2A", {{code_of(key::up), true}}},
    {"two Escs", "\x1b\x1b", 40, "", {{code_of(key::esc)}, {code_of(key::esc)}}},
    {"ESC [ alone is Alt+[", "\x1b[", 40, "", {{0x1A00}}},
    {"ESC O alone is Alt+O", "\x1bO", 40, "", {{0x1800}}},
    {"cut-off sequence is dropped, not Esc", "\x1b[1;5", 40, "", {}},
    {"cut-off paste end", "\x1b[200~a\x1b[20", 40, "", {{0x1E61, false, true}}},
    {"paste without an end, then a pause: keys again", "\x1b[200~a", 600, "b\x1bOP",
     {{0x1E61, false, true}, {0x3062}, {code_of(key::f1)}}},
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
        // The keys due by now were taken out before this feed. In the other order an overdue Esc
        // could still meet the "a" behind it and become Alt+a. Where the second piece is empty,
        // only the passing of time is tested.
        d.feed(c.second, 1000 + c.gap_ms);
        while (auto e = d.next(1000 + c.gap_ms)) got.push_back(*e);
        while (auto e = d.next(2000 + c.gap_ms)) got.push_back(*e);
        // The last drain ran a full second after the second piece, so whatever that piece left
        // open has been settled too and a wrongly held key would be in the list.
        const auto want = expected_keys(c.keys);
        EXPECT_EQ(got, want) << c.name << ": expected " << describe(want) << ", got " << describe(got);
    }
}

// A paste of any length stays a paste up to its end marker: what the
// longest entry takes is kept, the rest dropped as it comes, never typed.
TEST(InputDecoder, LongPasteIsDroppedUpToItsEnd)
{
    struct row {
        const char* name;
        std::string pattern;
        size_t bytes;
    };
    // Both pastes are longer than what the decoder keeps, so the limit is reached well before the
    // end marker. The letters of the second one would act as keys if the paste were taken for
    // typing.
    const row rows[] = {
        {"1.1 million tildes and a frequency", "~", 1'100'000},
        {"2 MB of a quit", "fq", 2u << 20},
    };
    for (const row& r : rows) {
        input_decoder d;
        std::string paste;
        while (paste.size() < r.bytes) paste += r.pattern;
        // The tail comes long after the limit. If the decoder left paste mode once it was full,
        // these characters would turn up among the plain keys.
        paste += " 146";
        d.feed("\x1b[200~", 0);
        size_t pasted = 0;
        std::vector<key_event> after;
        auto take = [&] {
            while (auto e = d.next(0)) {
                // Pasted keys count only until the first plain key. One that came later would go
                // into the other list and fail the comparison there, because its flag differs, so
                // the order is checked as well as the number.
                if (e->pasted && after.empty())
                    ++pasted;
                else
                    after.push_back(*e);
            }
        };
        // Goes in pieces of 64 KiB, each drained before the next. The first paste, 1,100,004
        // bytes, makes 17 pieces, the last one 51,428 bytes long because substr stops at the end.
        // The time stays 0, so no pause can end the paste.
        for (size_t at = 0; at < paste.size(); at += 65536) {
            d.feed(std::string_view(paste).substr(at, 65536), 0);
            take();
        }
        // The end marker shares a read with F1 and "y", which must come out as plain keys:
        // dropping has to stop exactly behind the marker.
        d.feed("\x1b[201~\x1bOPy", 0);
        take();
        EXPECT_EQ(pasted, input_decoder::max_pasted_chars()) << r.name << ": what the path line takes is kept";
        const auto want = expected_keys({{code_of(key::f1)}, {0x1579}});
        EXPECT_EQ(after, want) << r.name << ": expected " << describe(want) << ", got " << describe(after);
    }
}

TEST(InputDecoder, TellsHowLongToWait)
{
    input_decoder d;
    // No value means that there is nothing to wait for and the caller may sleep until input comes;
    // 0 means that next should be called now.
    EXPECT_EQ(d.pending_ms(0), std::nullopt) << "nothing waiting";
    d.feed("\x1b", 100);
    EXPECT_FALSE(d.next(110)) << "an Esc alone is held back";
    // Ten of the 30 ms since the Esc arrived have passed, so 20 remain. Once the delay is over the
    // answer stays at 0 and does not go negative.
    EXPECT_EQ(d.pending_ms(110), 20);
    EXPECT_EQ(d.pending_ms(200), 0);
    // Asking about time 200 took nothing out of the decoder, so the Esc is still there. The "x"
    // comes 10 ms after it, joins it and makes a single key, which is why one call of next empties
    // the decoder.
    d.feed("x", 110);
    EXPECT_EQ(d.pending_ms(110), 0) << "a key is ready";
    ASSERT_TRUE(d.next(110));
    EXPECT_EQ(d.pending_ms(110), std::nullopt);
}

// Random bytes in random pieces: no crash (the sanitizers watch), no code 0
// (which means "no key" above), and nothing held back once the delay is over.
TEST(InputDecoder, RandomBytesNeverMisbehave)
{
    // The fixed seed gives the same bytes in every run, so a failing round can be repeated by its
    // number.
    std::mt19937 rng(35);
    // Made of the bytes that sequences are built from, with whole and cut UTF-8 forms at the end.
    const std::string alphabet = "\x1b[O;0123456789~u:ABCDHFPQRSZ<?\r\x7f\xc3\xa9\xe2\x80";
    for (int round = 0; round < 3000; ++round) {
        input_decoder d;
        std::string bytes;
        const int length = 1 + static_cast<int>(rng() % 24);
        // About one byte in four is drawn from all 256 values. The rest come from the alphabet,
        // because evenly random bytes would seldom form a sequence.
        for (int i = 0; i < length; ++i)
            bytes += rng() % 4 == 0 ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
        int64_t t = 0;
        for (size_t pos = 0; pos < bytes.size();) {
            // Pieces have one to five bytes. The last may reach past the end: substr shortens it,
            // and the position then lies beyond the size, which ends the loop.
            const size_t n = 1 + rng() % 5;
            d.feed(std::string_view(bytes).substr(pos, n), t);
            pos += n;
            // A step of 1 keeps the next piece within the Esc delay, a step of 50 goes past it.
            // The time moves on before the drain, so sequences are also cut off halfway.
            t += rng() % 2 ? 1 : 50;
            while (auto e = d.next(t)) ASSERT_NE(e->code, 0) << "bytes of round " << round;
        }
        while (auto e = d.next(t + 1000)) ASSERT_NE(e->code, 0) << "bytes of round " << round;
        EXPECT_EQ(d.pending_ms(t + 1000), std::nullopt) << "the decoder keeps nothing once the delay has passed";
    }
}

TEST(InputDecoder, NoStrayEscFromSequences)
{
    // Every sequence of these bytes after ESC [ is either a key or nothing,
    // and none of them is Esc (27 is not among the digits).
    std::mt19937 rng(351);
    // Without a 2 the alphabet can form neither 27, the code of Esc in both extended key forms,
    // nor the 200 that opens a paste.
    const std::string alphabet = "0134568;:~uABCDHFPQRSZ<?";
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = "\x1b[";
        // At least one byte follows the bracket, since ESC [ alone would count as Alt+[.
        const int length = 1 + static_cast<int>(rng() % 10);
        for (int i = 0; i < length; ++i) bytes += alphabet[rng() % alphabet.size()];
        // Whole and single-byte feeding are mixed at random. decode also lets the delay run out,
        // so a sequence that never got its final byte is covered: it must be dropped and not fall
        // back to Esc.
        for (const key_event& e : decode(bytes, rng() % 2 == 0))
            ASSERT_NE(e.code, code_of(key::esc)) << "stray Esc from " << bytes.substr(1);
    }
}

}  // namespace
