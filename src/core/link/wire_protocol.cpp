#include "link/wire_protocol.h"

#include <array>

#include "radio/model.h"

namespace {

constexpr int option_offset = 80;
constexpr int channel_offset = 96;
constexpr int channel_length = 32;
constexpr int dialer_offset = 1440;
constexpr int dialer_length = 24;
constexpr int tail_offset = 1656;

template <int Offset>
int fixed_place(std::span<const uint8_t>)
{
    return Offset;
}

// Bytes 0..1 name the row: 00 and two BCD digits for 00..39, 0C for CAL and
// 0A for VFO; only the low four bits of byte 0 are looked at.
int channel_place(std::span<const uint8_t> data)
{
    int row = -1;
    switch (data[0] & 0x0F) {
    case 0x0:
        row = (data[1] >> 4) * 10 + (data[1] & 0x0F);
        if (row >= 40) return -1;
        break;
    case 0xC:
        row = 40;
        break;
    case 0xA:
        row = 41;
        break;
    default:
        return -1;
    }
    return channel_offset + channel_length * row;
}

// Byte 0 is the memory number 1..9.
int dialer_place(std::span<const uint8_t> data)
{
    if (data[0] < 1 || data[0] > 9) return -1;
    return dialer_offset + dialer_length * (data[0] - 1);
}

constexpr std::array<wire_block, 6> blocks = {{
    {'1', 32, 0, 1, true, fixed_place<0>},
    {'2', 48, 32, 1, true, fixed_place<32>},
    {'3', 16, option_offset, 1, false, fixed_place<option_offset>},
    {'4', channel_length, channel_offset, channel_rows, false, channel_place},
    {'5', dialer_length, dialer_offset, dialer_memories, false, dialer_place},
    {'6', 32, tail_offset, 0, false, fixed_place<tail_offset>},
}};

static_assert(tail_offset + 32 == image_size);
static_assert(dialer_offset + dialer_length * dialer_memories == tail_offset);
static_assert(channel_offset + channel_length * channel_rows == dialer_offset);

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
    uint8_t sum = 0;
    for (uint8_t b : data) sum = static_cast<uint8_t>(sum + b);
    return static_cast<uint8_t>(~sum);
}
