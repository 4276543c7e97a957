// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The radio's transfer protocol: the bytes both sides agree on and the
// block types, each with its place in radio_image.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "radio/image_layout.h"
#include "radio/model.h"

constexpr std::string_view wake_string = "ARE YOU READY ?";
constexpr uint8_t answer_accepted = 'Y';
constexpr uint8_t answer_refused = 'N';
constexpr uint8_t read_request = 'R';
constexpr uint8_t end_byte = 'Q';
constexpr uint8_t id_request_type = '0';

// The block types, each a block's first byte on the wire.
constexpr uint8_t factory_block_type = '1';
constexpr uint8_t alignment_block_type = '2';
constexpr uint8_t option_block_type = '3';
constexpr uint8_t channel_block_type = '4';
constexpr uint8_t dialer_block_type = '5';
constexpr uint8_t tail_block_type = '6';

struct wire_block {
    uint8_t type;
    int length;  // data bytes, without the type and the check byte
    int offset;  // image offset of the first block of this type
    int count;   // blocks of this type in a write (0: never written)
    bool factory;  // written only by a write of all data
    // Image offset for a received block, from its own bytes; nothing when
    // the block names a row or memory outside the image.
    std::optional<int> (*locate)(std::span<const uint8_t> data);
};

// In the order a write sends them; "6" is only ever received.
extern const std::span<const wire_block> wire_blocks;

// The data bytes of the longest block (the alignment data, "2").
constexpr int longest_block_length = image_layout::alignment_block_size;

// The block type's entry, or nullptr for a byte that is no block type.
const wire_block* find_wire_block(uint8_t type);

// The complement of the 8-bit sum of the data bytes: a block's check byte,
// and a channel data file's checksum of its image.
uint8_t check_byte(std::span<const uint8_t> data);
