// Programming the radio with the data being edited.
#include "host/backend.h"
#include "link/serial_port.h"
#include "link/transfer_steps.h"
#include "link/transfers.h"
#include "link/wire_protocol.h"
#include "radio/codec.h"
#include "radio/model.h"

namespace {

constexpr const char* write_title = " Writing the channel data into radio ";
constexpr const char* write_done_text =
    "Data output complete. Channel data has now been transfered. Please turn off the radio.";

// One attempt at one block: type, data, check byte, then the radio's answer.
// Returns 1 when accepted, 0 when not, -1 when the line failed (reported).
int send_block(uint8_t type, std::span<const uint8_t> data)
{
    progress_mark('.');
    if (link_send(type) != 0) return -1;
    for (uint8_t b : data)
        if (link_send(b) != 0) return -1;
    if (link_send(check_byte(data)) != 0) return -1;
    uint8_t answer = 0;
    return link_receive(answer) == 0 && answer == answer_accepted ? 1 : 0;
}

// Every block the write sends, in order; false when the write must end.
bool send_blocks(int write_all)
{
    for (const wire_block& kind : wire_blocks) {
        if (kind.factory && !write_all) continue;
        for (int n = 0; n < kind.count; ++n) {
            const std::span<const uint8_t> data(radio_image.data() + kind.offset + kind.length * n,
                                                kind.length);
            int accepted = 0;
            for (int attempt = 0; attempt < 2 && accepted == 0; ++attempt) {
                accepted = send_block(kind.type, data);
                if (accepted < 0) return false;
            }
            if (accepted == 0) {
                report_line_error();
                return false;
            }
        }
    }
    return true;
}

}  // namespace

void write_ch_data(int write_all)
{
    auto window = open_transfer_window(write_title);
    encode_image(radio_image);
    if (!connect_radio("write_ch_data")) return end_transfer(window);

    con::cputs(" Data being transmitted.\r\n ");
    host::flush();
    uint8_t stale = 0;
    serial_receive(stale);

    if (!identify_radio() || !send_blocks(write_all) || link_send(end_byte) != 0)
        return end_transfer(window);

    saved_window_close(window);
    message_box(write_done_text, 0);
}
