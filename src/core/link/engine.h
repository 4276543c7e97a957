// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The radio's transfer protocol as an engine: the wake-up, the
// identification, the block loop with its retries and check bytes, the
// read's block placement and its failure counter, and the end byte. It runs
// on any open byte port, works on the memory image it is given and tells a
// front end what happens through an observer; it draws nothing and reads no
// keys, so one program can run it on several ports at once.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "link/wire_protocol.h"

// How a byte on the port went.
enum class port_status {
    ok,
    time_out,    // nothing within the time-out
    bad_byte,    // a byte marked with a parity or framing error
    line_failed, // the line went (hang-up, pulled adapter) or the OS refused
};

// One open line to the radio through its cable. The cable returns every byte
// sent; the engine takes those echoes itself.
class byte_port {
public:
    virtual ~byte_port() = default;
    // Puts one byte on the line within the time-out.
    virtual port_status send(uint8_t byte) = 0;
    // One byte within the time-out (1 s, or RZ35X_SERIAL_TIMEOUT_MS).
    virtual port_status receive(uint8_t& byte) = 0;
    // One byte that is already on its way: waits at most 20 byte times at
    // the line's speed, not the whole time-out.
    virtual port_status receive_stale(uint8_t& byte) = 0;
    // errno of the last failure, 0 where the OS gave none (a time-out).
    virtual int last_os_error() const = 0;
};

enum class transfer_result {
    done,
    cancelled,       // the front end asked to stop
    line_error,      // the port failed, or a byte came back without its echo
    no_answer,       // the radio stayed silent where it had to answer
    wrong_radio,     // another identification than "KT407"
    refused_block,   // a write block refused at both attempts
    unusable_block,  // a read block naming a row or memory outside the image
    incomplete_read, // "Q" before every block a write sends had come
};

// Which blocks a read took, each counted once however often it came.
struct blocks_received {
    // By type "1".."6", the blocks of that type by their place in the image.
    std::array<std::bitset<64>, 6> places{};

    void add(const wire_block& kind, int offset);
    int count(uint8_t type) const;
    // Every radio holds what every write sends: the option block, the 42
    // channel rows and the nine dialer memories. The factory blocks and the
    // tail block are not in every radio.
    bool complete() const;
};

// A radio holds 55 blocks; a read that accepts more than this is a radio
// sending the same blocks again and again.
constexpr int max_read_blocks = 200;

struct transfer_outcome {
    transfer_result result = transfer_result::done;
    int os_error = 0;            // line_error: errno where there is one
    std::string identification;  // wrong_radio: the bytes the radio sent
    uint8_t block_type = 0;      // refused_block, unusable_block: its type byte
    int blocks = 0;              // blocks accepted before the end
    blocks_received received;    // a read's blocks, each once
    // A byte sent did not come back (no cable, or not this port), or what
    // came back was not the byte sent: the radio's bytes taken for echoes
    // once the cable stopped returning them. Whatever failure followed, the
    // cable is its cause.
    bool no_echo = false;
    // line_error: a byte came marked with a parity or framing error.
    bool marked_byte = false;
    // A failure once the blocks have begun: the block's place in the
    // transfer from 1, of how many (a write's; 0 for a read), and for a
    // write the image offset of its data; 0, 0 and no offset before the
    // blocks.
    int block_number = 0, block_total = 0;
    std::optional<int> block_offset = std::nullopt;
};

// "done", "line error: Input/output error", "wrong radio (KT408)"...: one
// line for a person, without the port's name.
std::string describe(const transfer_outcome& outcome);

// What the engine reports while it runs; every call is made on the thread
// that runs the transfer, between bytes. The default does nothing.
class transfer_observer {
public:
    virtual ~transfer_observer() = default;
    // A write is about to send a block; attempt 0 or 1 (the retry).
    virtual void sending_block(const wire_block& /*kind*/, int /*attempt*/) {}
    // A write's block was accepted by the radio.
    virtual void block_sent(const wire_block& /*kind*/) {}
    // A read's block was checked, placed at offset and accepted.
    virtual void block_received(const wire_block& /*kind*/, int /*offset*/) {}
    // A write's block answered other than "Y", or a read's block refused
    // (its check byte was wrong or it came short).
    virtual void block_refused(const wire_block& /*kind*/) {}
    // The write sends the refused block once more.
    virtual void retrying(const wire_block& /*kind*/) {}
    // Blocks done of all the transfer is expected to take.
    virtual void progress(int /*done*/, int /*total*/) {}
    // The transfer is over; the same value is returned.
    virtual void finished(const transfer_outcome& /*outcome*/) {}
    // Asked between bytes; true ends the transfer as cancelled.
    virtual bool cancel_requested() { return false; }
};

enum class write_part {
    user,  // option, channel and dialer blocks
    all,   // the factory part too (the factory editor's Write All Data)
};

// Writes the encoded image into the radio: one stale byte taken, the
// wake-up string and identification (two attempts), every block of the
// part with one retry, then the end byte.
transfer_outcome write_radio(byte_port& port, std::span<const uint8_t> image, write_part part,
                             transfer_observer& observer);

// The wake-up and the identification, then the end byte, as a write of no
// blocks: whether a radio answers on the port. An answer uses a session of
// the radio, as any transfer does.
transfer_outcome probe_radio(byte_port& port, transfer_observer& observer);

// Reads the radio into image (all of it zeroed first, so blocks the radio
// does not send, the factory part among them, read as zeros). A read that
// ends without every block of received.complete() is incomplete_read; the
// image then holds what did come.
transfer_outcome read_radio(byte_port& port, std::span<uint8_t> image, transfer_observer& observer);

// What of a read's image is worth keeping: all of it, the part that came
// before the read ended early ("Q" too soon, a block naming a row or
// memory the radio does not have, the same blocks again and again), or
// nothing.
enum class read_brought { nothing, all, part };
read_brought what_read_brought(const transfer_outcome& outcome);

// Whether a write of the part sends blocks of this kind.
bool block_in_part(const wire_block& kind, write_part part);

// The blocks a write sends; the blocks a read expects (all but the tail).
int write_block_count(write_part part);
int read_block_count();
