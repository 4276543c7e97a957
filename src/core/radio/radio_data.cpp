#include "radio/radio_data.h"

#include <utility>

#include "radio/codec.h"

namespace {

void swap_with_model(radio_data& radio)
{
    std::swap(radio.model_350, model_350);
    std::swap(radio.channels, ch_table);
    std::swap(radio.dialers, dialer_memory);
    std::swap(radio.factory, factory_data);
    std::swap(radio.option, option_data);
}

// The codec works on the global model; the radio is put there for the one
// call and the editor's model put back afterwards.
template <class F>
void with_radio_as_model(radio_data& radio, F&& f)
{
    swap_with_model(radio);
    f();
    swap_with_model(radio);
}

}  // namespace

radio_data start_up_radio_data(int16_t model_350)
{
    radio_data radio;
    radio.model_350 = model_350;
    with_radio_as_model(radio, [] {
        reset_settings_data();
        init_channel_data();
    });
    return radio;
}

radio_data current_radio_data()
{
    return {model_350, ch_table, dialer_memory, factory_data, option_data};
}

void install_radio_data(const radio_data& radio)
{
    for (int row = 0; row < channel_rows; ++row) {
        const uint8_t row_tag = ch_table[row].row_tag;
        ch_table[row] = radio.channels[row];
        ch_table[row].row_tag = row_tag;
    }
    dialer_memory = radio.dialers;
    factory_data = radio.factory;
    option_data = radio.option;
}

image_buffer image_of(const radio_data& radio)
{
    radio_data copy = radio;
    image_buffer image{};
    with_radio_as_model(copy, [&] { encode_image(image); });
    return image;
}

radio_data radio_of_image(const image_buffer& image, int16_t model_350)
{
    radio_data radio;
    radio.model_350 = model_350;
    for (int row = 0; row < channel_rows; ++row) radio.channels[row].row_tag = static_cast<uint8_t>(row);
    with_radio_as_model(radio, [&] { decode_image(image); });
    return radio;
}

ch_record start_up_blank_row(const factory_record& factory)
{
    ch_record r;
    r.blank = 1;
    r.rxfreq = r.txfreq = factory.freq_range3_min;
    r.prich_ch = vfo_row;
    r.power = 3;
    return r;
}
