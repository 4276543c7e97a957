// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "link/wire_protocol.h"

#include <algorithm>
#include <array>

#include "radio/image_layout.h"

namespace {

using namespace image_layout;

// Maps each block type of the transfer protocol to its place in the radio image. Types with one
// block use a constant offset, while channel and dialer blocks work theirs out from their leading
// data bytes. A caller finds the entry by type byte, then calls its locate.
template <int Offset>
std::optional<int> fixed_place(std::span<const uint8_t>)
{
    return Offset;
}

// Bytes 0..1 name the row, by the row code of the image.
std::optional<int> channel_place(std::span<const uint8_t> data)
{
    // Needs at least two data bytes. Codes 00 17 name row 17, so the block lands at 96 + 32 * 17 =
    // 640.
    const std::optional<int> row = row_of_code(data[0], data[1]);
    if (!row) return std::nullopt;
    return channel_block_offset(*row);
}

// Byte 0 is the memory number 1..9.
std::optional<int> dialer_place(std::span<const uint8_t> data)
{
    if (data[0] < 1 || data[0] > dialer_memories) return std::nullopt;
    return dialer_block_offset(data[0] - 1);
}

constexpr std::array<wire_block, 6> blocks = {{
    {factory_block_type, factory_block_size, settings_offset, 1, true, fixed_place<settings_offset>},
    {alignment_block_type, alignment_block_size, alignment_block_offset, 1, true, fixed_place<alignment_block_offset>},
    {option_block_type, option_block_size, option_block_offset, 1, false, fixed_place<option_block_offset>},
    {channel_block_type, channel_block_size, channel_blocks_offset, channel_rows, false, channel_place},
    {dialer_block_type, dialer_block_size, dialer_blocks_offset, dialer_memories, false, dialer_place},
    {tail_block_type, tail_block_size, tail_block_offset, 0, false, fixed_place<tail_block_offset>},
}};

// longest_block_length is taken from the alignment block alone, so a longer entry added here must
// stop the build.
static_assert(std::all_of(blocks.begin(), blocks.end(),
                          [](const wire_block& b) { return b.length <= longest_block_length; }));

}  // namespace

const std::span<const wire_block> wire_blocks(blocks);

const wire_block* find_wire_block(uint8_t type)
{
    for (const wire_block& b : blocks)
        if (b.type == type) return &b;
    return nullptr;
}

uint8_t check_byte(std::span<const uint8_t> data)
{
    // Carries drop out: F0 + 20 leaves 10, whose complement is EF.
    uint8_t sum = 0;
    for (uint8_t b : data) sum = static_cast<uint8_t>(sum + b);
    return static_cast<uint8_t>(~sum);
}
