// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "link/engine.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "radio/model.h"

namespace {

// One transfer: the port, the observer, and how it ended once it has.
class session {
public:
    session(byte_port& port, transfer_observer& observer) : port_(port), observer_(observer) {}

    // Sends the byte and takes the cable's echo. Any byte counts as the
    // echo; one that differs only tells a failure later that the cable had
    // stopped echoing.
    bool send(uint8_t byte)
    {
        if (cancelled()) return false;
        if (!check(port_.send(byte))) return fail(transfer_result::line_error);
        uint8_t echo = 0;
        if (!check(port_.receive(echo))) {
            if (!ended()) outcome_.no_echo = last_ == port_status::time_out;
            return fail(transfer_result::line_error);
        }
        if (echo != byte) echo_differed_ = true;
        return true;
    }

    // A byte from the radio; on failure last_status() says why and the
    // caller decides what it means.
    bool receive(uint8_t& byte)
    {
        // A cancel returns false without touching last_, so callers test ended() before they trust
        // timed_out().
        if (cancelled()) return false;
        return check(port_.receive(byte));
    }

    void take_stale_byte()
    {
        // The status bypasses check(), so silence here, the normal case, cannot pass for a later
        // failure of the radio.
        uint8_t stale = 0;
        port_.receive_stale(stale);
    }

    // The radio did not give what was due: silence is no answer, anything
    // else a line error.
    bool radio_failed()
    {
        if (ended()) return false;
        return fail(last_ == port_status::time_out ? transfer_result::no_answer
                                                   : transfer_result::line_error);
    }

    bool fail(transfer_result result, uint8_t block_type = 0)
    {
        if (ended()) return false;
        outcome_.result = result;
        outcome_.block_type = block_type;
        // A block's failure is the block after the last one that went through.
        if (block_type != 0 || in_blocks_) {
            outcome_.block_number = outcome_.blocks + 1;
            outcome_.block_total = block_total_;
            outcome_.block_offset = block_offset_;
        }
        if (result == transfer_result::line_error) {
            outcome_.os_error = os_error_;
            outcome_.marked_byte = last_ == port_status::bad_byte;
        }
        if (echo_differed_ && result != transfer_result::cancelled) outcome_.no_echo = true;
        ended_ = true;
        return false;
    }

    // The blocks have begun: the next one has its place among total (0 for
    // a read) at the image offset, where known.
    void at_block(int total, std::optional<int> offset)
    {
        in_blocks_ = true;
        block_total_ = total;
        block_offset_ = offset;
    }

    bool ended() const { return ended_; }
    bool timed_out() const { return last_ == port_status::time_out; }
    transfer_observer& observer() { return observer_; }
    transfer_outcome& outcome() { return outcome_; }

    void count_block(int total)
    {
        ++outcome_.blocks;
        // A radio may repeat blocks or add the tail, so the total grows with the count: block 55
        // of an expected 54 is shown as 55 of 55.
        observer_.progress(outcome_.blocks, std::max(total, outcome_.blocks));
    }

    transfer_outcome finish()
    {
        observer_.finished(outcome_);
        return outcome_;
    }

private:
    bool check(port_status status)
    {
        last_ = status;
        if (status == port_status::ok) return true;
        if (status == port_status::line_failed) os_error_ = port_.last_os_error();
        // A wait that a stop broke off ends as the stop's, not as the line's.
        cancelled();
        return false;
    }

    // True after any ending, not just a cancel, so send and receive move no more bytes once the
    // outcome is fixed. The observer is not asked again either.
    bool cancelled()
    {
        if (ended_) return true;
        if (!observer_.cancel_requested()) return false;
        fail(transfer_result::cancelled);
        return true;
    }

    byte_port& port_;
    transfer_observer& observer_;
    transfer_outcome outcome_;
    port_status last_ = port_status::ok;
    int os_error_ = 0;
    bool ended_ = false;
    bool echo_differed_ = false;
    bool in_blocks_ = false;
    int block_total_ = 0;
    std::optional<int> block_offset_;
};

// The wake-up string and the radio's answer, twice at most.
bool identify_radio(session& s)
{
    std::array<uint8_t, radio_id.size()> id{};
    size_t got = 0;
    for (int attempt = 0; attempt < 2 && got < id.size(); ++attempt) {
        for (char c : wake_string)
            if (!s.send(static_cast<uint8_t>(c))) return false;
        // got starts again from 0, so a partial answer to the first attempt is dropped and not
        // joined to the second.
        for (got = 0; got < id.size(); ++got)
            if (!s.receive(id[got])) break;
        // A cancel also breaks the loop above and must not lead to another wake-up.
        if (s.ended()) return false;
    }
    // A full-length answer ends the loop whatever it says; just a short one is retried, and a
    // wrong one is judged below.
    if (got < id.size()) return s.radio_failed();
    // Case matters: "kt407" is another radio.
    if (std::memcmp(id.data(), radio_id.data(), id.size()) != 0) {
        s.outcome().identification.assign(id.begin(), id.end());
        return s.fail(transfer_result::wrong_radio);
    }
    return true;
}

// "refused" leaves the session running and allows another try; "ended" means that the session
// already holds its outcome and the caller just returns.
enum class answer { accepted, refused, ended };

// One attempt at one block: type, data, check byte, then the radio's answer.
answer send_block(session& s, uint8_t type, std::span<const uint8_t> data)
{
    if (!s.send(type)) return answer::ended;
    for (uint8_t b : data)
        if (!s.send(b)) return answer::ended;
    if (!s.send(check_byte(data))) return answer::ended;
    uint8_t reply = 0;
    // A silent or damaged reply counts as a refusal, so the block gets its second attempt.
    // send_blocks tells the two apart afterwards through timed_out().
    if (!s.receive(reply)) return s.ended() ? answer::ended : answer::refused;
    return reply == answer_accepted ? answer::accepted : answer::refused;
}

bool send_blocks(session& s, std::span<const uint8_t> image, write_part part)
{
    const int total = write_block_count(part);
    for (const wire_block& kind : wire_blocks) {
        if (!block_in_part(kind, part)) continue;
        for (int n = 0; n < kind.count; ++n) {
            const size_t at = static_cast<size_t>(kind.offset + kind.length * n);
            if (at + kind.length > image.size()) return s.fail(transfer_result::line_error);
            const std::span<const uint8_t> data = image.subspan(at, kind.length);
            s.at_block(total, static_cast<int>(at));
            answer a = answer::refused;
            for (int attempt = 0; attempt < 2 && a == answer::refused; ++attempt) {
                if (attempt > 0) s.observer().retrying(kind);
                s.observer().sending_block(kind, attempt);
                a = send_block(s, kind.type, data);
                if (a == answer::refused) s.observer().block_refused(kind);
            }
            if (a == answer::ended) return false;
            if (a == answer::refused) {
                if (s.timed_out()) return s.radio_failed();
                return s.fail(transfer_result::refused_block, kind.type);
            }
            s.observer().block_sent(kind);
            s.count_block(total);
        }
    }
    return true;
}

// The next type byte from the radio; a failed receive counts as 0xFF.
uint8_t next_type(session& s)
{
    uint8_t type = 0;
    // 0xFF matches no block type, so a failed receive is treated as a stray byte. A cancel gives
    // 0xFF too, hence the ended() test after each call.
    return s.receive(type) ? type : 0xFF;
}

// "R" until the radio names a block type "0".."6", at most twice.
bool request_data(session& s, uint8_t& type)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!s.send(read_request)) return false;
        type = next_type(s);
        if (s.ended()) return false;
        if (type >= id_request_type && type <= tail_block_type) return true;
    }
    return s.radio_failed();
}

// Takes one block of the given kind, checks it, places it and answers it.
answer receive_block(session& s, const wire_block& kind, std::span<uint8_t> image)
{
    std::array<uint8_t, longest_block_length> buffer{};
    const std::span<uint8_t> data(buffer.data(), std::min<size_t>(kind.length, buffer.size()));
    bool good = true;
    for (uint8_t& b : data) {
        if (!s.receive(b)) {
            good = false;
            break;
        }
    }
    uint8_t check = 0;
    if (good && (!s.receive(check) || check != check_byte(data))) good = false;
    if (s.ended()) return answer::ended;
    if (!good) {
        s.observer().block_refused(kind);
        return s.send(answer_refused) ? answer::refused : answer::ended;
    }
    const std::optional<int> place = kind.locate(data);
    if (!place || static_cast<size_t>(*place) + data.size() > image.size()) {
        // No answer: the radio is left waiting, as it would be for a cable pulled.
        s.fail(transfer_result::unusable_block, kind.type);
        return answer::ended;
    }
    const int offset = *place;
    std::copy(data.begin(), data.end(), image.begin() + offset);
    s.outcome().received.add(kind, offset);
    s.observer().block_received(kind, offset);
    s.count_block(read_block_count());
    if (!s.send(answer_accepted)) return answer::ended;
    if (s.outcome().blocks > max_read_blocks) {
        s.fail(transfer_result::line_error);
        return answer::ended;
    }
    return answer::accepted;
}

// The radio's blocks until "Q".
bool receive_blocks(session& s, uint8_t type, std::span<uint8_t> image)
{
    // Type bytes taken since the last accepted block: one stray is forgiven
    // only before the first block is in.
    int failures = 0;
    uint8_t last_refused = 0;
    s.at_block(0, std::nullopt);
    while (failures < 2) {
        if (type == end_byte) return true;
        if (type == id_request_type) {
            for (char c : radio_id)
                if (!s.send(static_cast<uint8_t>(c))) return false;
        } else if (const wire_block* kind = find_wire_block(type)) {
            switch (receive_block(s, *kind, image)) {
            case answer::accepted:
                failures = 0;
                last_refused = 0;
                break;
            case answer::refused:
                last_refused = kind->type;
                break;
            case answer::ended:
                return false;
            }
        }
        type = next_type(s);
        if (s.ended()) return false;
        ++failures;
    }
    if (last_refused != 0) {
        return s.fail(transfer_result::refused_block, last_refused);
    }
    return s.radio_failed();
}

std::string printable(const std::string& bytes)
{
    std::string text;
    for (unsigned char c : bytes) {
        // The backslash is escaped as well, so a real one cannot be mistaken for the start of an
        // escape: a newline becomes \x0A and a backslash \x5C.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            text += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            text += hex;
        }
    }
    return text;
}

std::string type_text(uint8_t type) { return printable(std::string(1, static_cast<char>(type))); }

// "0 of 42 channel rows, 3 of 9 dialer memories, no option block": what a
// write sends and the read did not bring.
std::string missing_text(const blocks_received& r)
{
    std::string text;
    auto add = [&text](const std::string& part) { text.append(text.empty() ? "" : ", ").append(part); };
    if (const int rows = r.count(channel_block_type); rows < channel_rows)
        add(std::to_string(rows) + " of " + std::to_string(channel_rows) + " channel rows");
    if (const int memories = r.count(dialer_block_type); memories < dialer_memories)
        add(std::to_string(memories) + " of " + std::to_string(dialer_memories) + " dialer memories");
    if (r.count(option_block_type) == 0) add("no option block");
    return text;
}

int type_index(uint8_t type) { return type - factory_block_type; }

}  // namespace

void blocks_received::add(const wire_block& kind, int offset)
{
    const int i = type_index(kind.type);
    // Turns the offset back into the block's number: kind.offset plus two lengths gives 2. Numbers
    // out of range are dropped below, since bitset::set would throw on them.
    const int n = (offset - kind.offset) / kind.length;
    if (i >= 0 && i < static_cast<int>(places.size()) && n >= 0 && n < static_cast<int>(places[i].size()))
        places[i].set(static_cast<size_t>(n));
}

int blocks_received::count(uint8_t type) const
{
    const int i = type_index(type);
    return i >= 0 && i < static_cast<int>(places.size()) ? static_cast<int>(places[i].count()) : 0;
}

bool blocks_received::complete() const
{
    for (const wire_block& kind : wire_blocks)
        if (kind.count > 0 && !kind.factory && count(kind.type) < kind.count) return false;
    return true;
}

bool block_in_part(const wire_block& kind, write_part part)
{
    // The tail has count 0, so no write sends it, not even one of all parts.
    return kind.count > 0 && (part == write_part::all || !kind.factory);
}

// One option block, 42 channel rows and 9 dialer memories make 52 for the user part; the two
// factory blocks raise it to 54.
int write_block_count(write_part part)
{
    int count = 0;
    for (const wire_block& kind : wire_blocks)
        if (block_in_part(kind, part)) count += kind.count;
    return count;
}

int read_block_count()
{
    // Every block a write of all data sends; the tail comes only from some radios.
    return write_block_count(write_part::all);
}

transfer_outcome write_radio(byte_port& port, std::span<const uint8_t> image, write_part part,
                             transfer_observer& observer)
{
    session s(port, observer);
    s.take_stale_byte();
    // The end byte goes out only after each step before it succeeded. Its result needs no test,
    // because the session records a failure itself and finish() returns it.
    if (identify_radio(s) && send_blocks(s, image, part)) s.send(end_byte);
    return s.finish();
}

transfer_outcome probe_radio(byte_port& port, transfer_observer& observer)
{
    session s(port, observer);
    s.take_stale_byte();
    if (identify_radio(s)) s.send(end_byte);
    return s.finish();
}

transfer_outcome read_radio(byte_port& port, std::span<uint8_t> image, transfer_observer& observer)
{
    // Done before the radio is even identified, so a failed read also loses what the image held.
    std::fill(image.begin(), image.end(), uint8_t{0});
    session s(port, observer);
    s.take_stale_byte();
    uint8_t type = 0;
    // Completeness is judged only after a proper end byte; an earlier failure keeps its own
    // result.
    if (identify_radio(s) && request_data(s, type) && receive_blocks(s, type, image) &&
        !s.outcome().received.complete())
        s.fail(transfer_result::incomplete_read);
    return s.finish();
}

namespace {

// A radio sending the same blocks again and again, cut off by the engine.
bool endless_read(const transfer_outcome& o)
{
    return o.result == transfer_result::line_error && o.blocks > max_read_blocks;
}

}  // namespace

read_brought what_read_brought(const transfer_outcome& o)
{
    switch (o.result) {
    case transfer_result::done:
        return read_brought::all;
    case transfer_result::incomplete_read:
        return read_brought::part;
    case transfer_result::unusable_block:
        return o.blocks > 0 ? read_brought::part : read_brought::nothing;
    default:
        return endless_read(o) ? read_brought::part : read_brought::nothing;
    }
}

std::string describe(const transfer_outcome& o)
{
    switch (o.result) {
    case transfer_result::done:
        return "done";
    case transfer_result::cancelled:
        return "cancelled";
    case transfer_result::line_error:
        if (endless_read(o))
            return "line error: the radio sent more than " + std::to_string(max_read_blocks) + " blocks";
        return o.os_error != 0 ? std::string("line error: ") + std::strerror(o.os_error) : "line error";
    case transfer_result::no_answer:
        return "no answer from the radio";
    case transfer_result::wrong_radio:
        return "wrong radio (identification \"" + printable(o.identification) + "\")";
    case transfer_result::refused_block:
        return "block \"" + type_text(o.block_type) + "\" refused";
    case transfer_result::unusable_block:
        return "unusable block \"" + type_text(o.block_type) + "\"";
    case transfer_result::incomplete_read:
        return "incomplete read: " + missing_text(o.received);
    }
    return "?";
}
