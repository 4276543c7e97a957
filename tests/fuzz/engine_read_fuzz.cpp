// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The transfer engine against any radio: the input is what the radio puts
// on the line, the fake cable echoes the engine's own bytes, and whatever
// comes the engine ends with an outcome, never reads or writes outside the
// image, and reports what it did.
//
// Input: one byte of flags, then the radio's bytes. Flags bit 0: the line
// fails (EIO) where the input ends, instead of falling silent; bits 1-2: 0
// or 1 a read, 2 a write, 3 a write of all data. In the radio's bytes, FE
// followed by anything but 00 is the right check byte for the bytes the
// radio sent since the engine last spoke (its first one, the type, not
// counted), so that the fuzzer reaches the placement of blocks without
// having to find sums; FE 00 is a plain FE.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

#include "link/engine.h"
#include "link/wire_protocol.h"
#include "radio/model.h"

namespace {

[[noreturn]] void fault(const char* what)
{
    std::fprintf(stderr, "engine fault: %s\n", what);
    std::abort();
}

class fake_port final : public byte_port {
public:
    fake_port(const uint8_t* data, size_t size, bool fails_at_end)
        : data_(data), size_(size), fails_at_end_(fails_at_end)
    {
    }

    port_status send(uint8_t byte) override
    {
        if (gone_) return port_status::line_failed;
        ++sends_;
        echoes_.push_back(byte);
        since_send_.clear();
        return port_status::ok;
    }
    port_status receive(uint8_t& byte) override
    {
        if (!echoes_.empty()) {
            byte = echoes_.front();
            echoes_.pop_front();
            return port_status::ok;
        }
        return from_radio(byte);
    }
    port_status receive_stale(uint8_t& byte) override { return from_radio(byte); }
    int last_os_error() const override { return gone_ ? EIO : 0; }

    size_t sends() const { return sends_; }
    bool last_was(uint8_t b) const { return have_last_ && last_ == b; }

private:
    port_status from_radio(uint8_t& byte)
    {
        byte = 0;
        if (gone_) return port_status::line_failed;
        if (next_ >= size_) {
            if (!fails_at_end_) return port_status::time_out;
            gone_ = true;
            return port_status::line_failed;
        }
        uint8_t b = data_[next_++];
        if (b == 0xFE && next_ < size_) {
            if (data_[next_++] != 0x00) {
                const std::span<const uint8_t> covered(since_send_.data(), since_send_.size());
                b = check_byte(covered.size() > 1 ? covered.subspan(1) : std::span<const uint8_t>{});
            }
        }
        since_send_.push_back(b);
        last_ = b;
        have_last_ = true;
        byte = b;
        return port_status::ok;
    }

    const uint8_t* data_;
    size_t size_;
    size_t next_ = 0;
    bool fails_at_end_;
    bool gone_ = false;
    std::deque<uint8_t> echoes_;
    std::vector<uint8_t> since_send_;
    size_t sends_ = 0;
    uint8_t last_ = 0;
    bool have_last_ = false;
};

struct checker : transfer_observer {
    std::span<const uint8_t> image;
    std::vector<bool> placed = std::vector<bool>(image_size, false);
    int received = 0, sent = 0, done = 0, finishes = 0;
    transfer_result finished_with{};

    void block_received(const wire_block& kind, int offset) override
    {
        if (offset < 0 || offset + kind.length > image_size) fault("block placed outside the image");
        for (int i = 0; i < kind.length; ++i) placed[offset + i] = true;
        ++received;
    }
    void block_sent(const wire_block&) override { ++sent; }
    void progress(int d, int total) override
    {
        if (d != done + 1 || total < d) fault("progress does not count one block at a time");
        done = d;
    }
    void finished(const transfer_outcome& o) override
    {
        ++finishes;
        finished_with = o.result;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t flags = data[0];
    fake_port port(data + 1, size - 1, flags & 1);
    const int mode = (flags >> 1) & 3;

    image_buffer image;
    image.fill(0xA5);  // a read must clear what no block fills
    checker watch;
    watch.image = image;
    transfer_outcome o;
    if (mode < 2) {
        o = read_radio(port, image, watch);
        if (o.blocks != watch.received) fault("blocks counted are not the blocks placed");
        for (int i = 0; i < image_size; ++i)
            if (!watch.placed[i] && image[i] != 0) fault("a byte no block filled is not zero");
    } else {
        const image_buffer before = image;
        o = write_radio(port, image, mode == 3 ? write_part::all : write_part::user, watch);
        if (o.blocks != watch.sent) fault("blocks counted are not the blocks accepted");
        if (image != before) fault("a write changed the image");
    }
    if (watch.finishes != 1 || watch.finished_with != o.result) fault("the outcome was not reported once");
    if (o.blocks != watch.done) fault("progress and outcome disagree");
    if (o.result == transfer_result::done && mode < 2 && !port.last_was(end_byte))
        fault("a read done without the end byte");
    if (o.result == transfer_result::wrong_radio && o.identification.size() != radio_id.size())
        fault("wrong radio without the identification");
    if (o.result == transfer_result::line_error && (flags & 1) == 0 && o.os_error != 0)
        fault("an OS reason where the line never failed");
    // Two wake-up strings at most; then a read answers each radio byte with
    // at most five ("0" is answered "KT407") and asks twice, and a write
    // sends each block at most twice and stops at the first one refused.
    const size_t wake = 2 * wake_string.size();
    const size_t longest_block = 1 + longest_block_length + 1;  // type, data, check byte
    const size_t bound = mode < 2 ? wake + 2 + radio_id.size() * size
                                  : wake + 2 * longest_block * static_cast<size_t>(o.blocks + 1) + 1;
    if (port.sends() > bound) fault("the engine sends without end");
    return 0;
}
