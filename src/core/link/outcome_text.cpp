// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "link/outcome_text.h"

#include <cerrno>
#include <cstring>

#include "link/wire_protocol.h"
#include "radio/channel_text.h"
#include "radio/image_layout.h"

const char* const no_echo_text = "no echo: is the cable on this port and plugged in?";
const char* const no_answer_text = "no answer: is the radio on and in its programming state?";

namespace {

// What a part of the image is called: "channel 17", "option data".
std::string block_name(int offset)
{
    using namespace image_layout;
    if (offset < option_block_offset) return "factory data";
    if (offset < channel_blocks_offset) return "option data";
    if (offset < dialer_blocks_offset)
        return "channel " + row_name((offset - channel_blocks_offset) / channel_block_size);
    if (offset < tail_block_offset)
        return "dialer M" + std::to_string((offset - dialer_blocks_offset) / dialer_block_size + 1);
    return "tail";
}

// Where a transfer failed, for its message: "channel 17 (block 19 of 52)"
// of a write, "block 19" of a read; "" before the blocks began.
std::string place_text(const transfer_outcome& o)
{
    if (o.block_number == 0) return "";
    const std::string number = "block " + std::to_string(o.block_number);
    if (!o.block_offset) return number;
    return block_name(*o.block_offset) + " (" + number + " of " + std::to_string(o.block_total) + ")";
}

// " at PLACE", or nothing before the blocks.
std::string at_place(const transfer_outcome& o)
{
    const std::string place = place_text(o);
    return place.empty() ? "" : " at " + place;
}

// The errors by which the device itself went away.
bool unplugged(int os_error) { return os_error == EIO || os_error == ENXIO || os_error == ENODEV; }

}  // namespace

std::string failure_text(const transfer_outcome& o, bool reading, std::string_view speed_setting)
{
    // The cable first: with it gone, whatever the radio seemed to do is no clue.
    if (o.result == transfer_result::line_error && unplugged(o.os_error))
        return "the cable was unplugged" + at_place(o) + ": plug it in again";
    if (o.no_echo && o.result != transfer_result::cancelled) return no_echo_text;
    const std::string number = std::to_string(o.block_number);
    switch (o.result) {
    case transfer_result::line_error:
        if (o.blocks > max_read_blocks)
            return "the radio sent more than " + std::to_string(max_read_blocks) +
                   " blocks: turn it off and on, then run again";
        if (o.marked_byte)
            return "a byte came with a parity or framing error: check the speed (" + std::string(speed_setting) +
                   ") and the plug";
        if (o.os_error != 0)
            return std::string("the serial port failed (") + std::strerror(o.os_error) +
                   "): unplug the adapter and plug it in again";
        return "the radio's answer made no sense: is it an RZ-350 or RZ-351, at this speed (" +
               std::string(speed_setting) + ")?";
    case transfer_result::no_answer:
        if (o.block_number > 0)
            return "the radio stopped answering" + at_place(o) + ": was it turned off, or is its battery flat?";
        return no_answer_text;
    case transfer_result::refused_block:
        if (reading) return "block " + number + " of a read had a wrong check byte";
        return place_text(o) + " refused by the radio";
    case transfer_result::unusable_block:
        return "block " + number + " of a read was unusable (it names a row or memory the radio does not have)";
    default:
        break;
    }
    return describe(o);
}
