// Filling the editor with the data held in the radio.
#include "files/backups.h"
#include "host/backend.h"
#include "link/serial_port.h"
#include "link/transfer_steps.h"
#include "link/transfers.h"
#include "link/wire_protocol.h"
#include "radio/codec.h"
#include "radio/model.h"

#include <algorithm>
#include <array>

namespace {

constexpr const char* read_title = " Reading the channel data from radio ";
constexpr const char* read_done_text =
    "Data input complete.  Channel data has now been transfered. Please turn off the radio.";
constexpr const char* unusable_block_text =
    "Unable to use data in received data. Interrupting converion process of the channel data.";

// The next type byte from the radio; a failed receive counts as 0xFF.
uint8_t next_type()
{
    uint8_t type = 0;
    return link_receive(type) == 0 ? type : 0xFF;
}

// "R" until the radio names a block type "0".."6", at most twice.
bool request_data(uint8_t& type)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (link_send(read_request) != 0) return false;
        type = next_type();
        if (type >= '0' && type <= '6') return true;
    }
    report_line_error();
    return false;
}

enum class block_outcome { accepted, refused, ended };

// Takes one block of the given kind, checks it and answers it.
block_outcome receive_block(const wire_block& kind)
{
    std::array<uint8_t, 48> buffer{};
    const std::span<uint8_t> data(buffer.data(), kind.length);
    bool good = true;
    for (uint8_t& b : data) {
        if (link_receive(b) != 0) {
            good = false;
            break;
        }
    }
    uint8_t check = 0;
    if (good && (link_receive(check) != 0 || check != check_byte(data))) good = false;
    if (!good) {
        progress_mark('x');
        return link_send(answer_refused) != 0 ? block_outcome::ended : block_outcome::refused;
    }
    const int offset = kind.locate(data);
    if (offset < 0) {
        // No answer: the radio is left waiting, as it would be for a cable pulled.
        message_box(unusable_block_text, 0);
        return block_outcome::ended;
    }
    std::copy(data.begin(), data.end(), radio_image.begin() + offset);
    progress_mark('.');
    return link_send(answer_accepted) != 0 ? block_outcome::ended : block_outcome::accepted;
}

// The radio's blocks until "Q"; false when the read must end.
bool receive_blocks(uint8_t type)
{
    // Type bytes taken since the last accepted block: one stray is forgiven
    // only before the first block is in.
    int failures = 0;
    while (failures < 2) {
        if (type == end_byte) return true;
        if (type == id_request_type) {
            for (char c : radio_id)
                if (link_send(static_cast<uint8_t>(c)) != 0) return false;
        } else if (const wire_block* kind = find_wire_block(type)) {
            switch (receive_block(*kind)) {
            case block_outcome::accepted:
                failures = 0;
                break;
            case block_outcome::refused:
                break;
            case block_outcome::ended:
                return false;
            }
        }
        type = next_type();
        ++failures;
    }
    report_line_error();
    return false;
}

}  // namespace

int read_ch_data()
{
    auto window = open_transfer_window(read_title);
    radio_image.fill(0);
    if (!connect_radio("read_ch_data")) {
        end_transfer(window);
        return 1;
    }

    con::cputs(" Data being obtained.\r\n ");
    host::flush();
    uint8_t stale = 0;
    serial_receive(stale);

    uint8_t type = 0;
    if (!identify_radio() || !request_data(type) || !receive_blocks(type)) {
        end_transfer(window);
        return 1;
    }
    // Before anything else, whatever the answer below: a backup that cannot
    // be written does not stop the read.
    back_up_read(radio_image, model_350);
    if (data_modified() && message_box(load_question, 2) != 1) {
        end_transfer(window);
        return 1;
    }

    decode_image(radio_image);
    snapshot_image();
    file_name = model_350 ? "noname.350" : "noname.351";
    saved_window_close(window);
    message_box(read_done_text, 0);
    return 0;
}
