#include "radio/radio_data.h"

#include "radio/frequency.h"

radio_data start_up_radio_data(radio_model model)
{
    radio_data radio;
    radio.model = model;
    const int32_t low = permitted_range(radio.factory).min;
    for (int i = 0; i < channel_rows; ++i) {
        ch_record& r = radio.channels[i];
        r.blank = (i >= 1 && i <= 39) ? 1 : 0;
        r.rxfreq = r.txfreq = low;
        r.prich_ch = vfo_row;
        r.power = 3;
        r.row_tag = static_cast<uint8_t>(i);
    }
    return radio;
}
