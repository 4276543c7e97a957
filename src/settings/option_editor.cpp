// The option data editor: 21 settings in two columns, stepped with Space.
#include <array>
#include <string>

#include "host/console.h"
#include "radio/model.h"
#include "settings/editors.h"

namespace {

constexpr const char* edit_option_topic = "edit_option";
constexpr const char* edit_option_title = " Edit option data ";
constexpr const char* not_on_this_model = "--------";

constexpr std::array<const char*, 2> enable_disable = {"Enable", "Disable"};
constexpr std::array<const char*, 2> low_ptt_burst = {"Low PTT", "Burst"};
constexpr std::array<const char*, 2> freq_ch = {"Freq.", "Ch."};
constexpr std::array<const char*, 2> default_expanded = {"Default", "Expanded"};
constexpr std::array<const char*, 4> kl_fl_texts = {"Normal", "KL", "FL", "Error"};
constexpr std::array<const char*, 7> tuning_step_texts = {
    "5KHz", "10KHz", "12.5KHz", "15KHz", "20KHz", "25KHz", "30KHz"};
constexpr std::array<const char*, 4> dtmf_time_texts = {"60ms", "80ms", "160ms", "200ms"};
constexpr std::array<const char*, 4> burst_delay_texts = {"0.1s", "0.4s", "0.7s", "1.0s"};
// Entries 0 and 1 read the same because a stored 0 must still show as Normal, although
// step_conv_mode never returns 0.
constexpr std::array<const char*, 4> conv_mode_texts = {"Normal", "Normal", "Trunk", "Conv."};

// Steps of 30 seconds.
std::string timer_text(uint8_t value)
{
    // A value of 5 gives "2m30sec": two whole minutes and one odd step of 30 seconds.
    if (value == 0) return "Off";
    return con::format_text("%dm%02dsec", value / 2, (value % 2) * 30);
}

std::string penalty_text(uint8_t value)
{
    if (value == 0) return "Off";
    return con::format_text("%dsec", value);
}

// Normal (1), Trunk (2), Conv. (3); a stored 0 is Normal too and joins the
// cycle from either side.
uint8_t step_conv_mode(uint8_t value, bool backward)
{
    // Backward from 0 or 1 wraps to 3, and forward from 3 wraps to 1; forward from 0 gives 2, just
    // as from 1.
    if (backward) return value < 2 ? 3 : static_cast<uint8_t>(value - 1);
    if (value < 2) return 2;
    return value >= 3 ? 1 : static_cast<uint8_t>(value + 1);
}

// One setting of the form. The member pointer names the byte in option_record, value turns that
// byte into text and rule says how a key steps it, so render_option and handle_option need no code
// for single settings. In an empty slot the pointers are null and must not be used.
struct option_item {
    const char* label = nullptr;  // none: the slot is empty
    uint8_t option_record::*field = nullptr;
    std::string (*value)(uint8_t) = nullptr;
    step_rule rule{step_rule::toggle};
    uint8_t rz351_only = 0;
};

constexpr step_rule toggle{step_rule::toggle};
constexpr step_rule mod_16{step_rule::mod_16};
constexpr step_rule mod_4{step_rule::mod_4};

using O = option_record;
// The index is the slot number: even slots form the left column, odd ones the right. The empty
// entries keep later settings in their places; removing one would move each setting after it to
// the other column. A trailing 1 marks a setting that shows dashes and takes no keys while
// model_350 is set.
const std::array<option_item, option_slots> option_items = {{
    {"Lower PTT key:", &O::lower_ptt_key, pick<low_ptt_burst>, toggle, 1},
    {"Scanning operation:", &O::scanning_operation, pick<enable_disable>, toggle},
    {"Tone burst:", &O::tone_burst, pick<enable_disable>, toggle},
    {},
    {"Auto power off:", &O::auto_power_off, pick<off_on>, toggle},
    {"LCD Display:", &O::lcd_display, pick<freq_ch>, toggle},
    {"MONI key:", &O::moni_key, pick<enable_disable>, toggle},
    {"Batt low indicator:", &O::batt_low_indicator, pick<off_on>, toggle},
    {"Power change:", &O::power_change, pick<enable_disable>, toggle},
    {"KL/FL:", &O::kl_fl, pick<kl_fl_texts>, {step_rule::zero_to_n, 2}},
    {"TSQ Status change:", &O::tsq_status_change, pick<enable_disable>, toggle},
    {"KL/FL Key:", &O::kl_fl_key, pick<enable_disable>, toggle},
    {},
    {},
    {"Time out timer:", &O::time_out_timer, timer_text, mod_16},
    {"Tuning step:", &O::tuning_step, pick<tuning_step_texts>, {step_rule::zero_to_n, 6}},
    {"TOT Penalty:", &O::tot_penalty, penalty_text, mod_16},
    {"Ch Data Overwrite:", &O::ch_data_overwrite, pick<enable_disable>, toggle},
    {},
    {},
    {"DTMF 1st digit:", &O::dtmf_1st_digit, pick<dtmf_time_texts>, mod_4, 1},
    {"RX Freq. range:", &O::rx_freq_range, pick<default_expanded>, toggle},
    {"DTMF TX interval:", &O::dtmf_tx_interval, pick<dtmf_time_texts>, mod_4, 1},
    {"TX RX Freq. range:", &O::tx_rx_freq_range, pick<default_expanded>, toggle},
    {"DTMF burst delay:", &O::dtmf_burst_delay, pick<burst_delay_texts>, mod_4, 1},
    {"Forced Conv.mode:", &O::forced_conv_mode, pick<conv_mode_texts>,
     {step_rule::special, 0, step_conv_mode}, 1},
    {}, {}, {}, {}, {}, {},
}};

bool hidden_on_this_model(const option_item& item) { return item.rz351_only && model_350; }

void render_option(int slot)
{
    const option_item& item = option_items[slot];
    // The value is read from option_data at each call, so a redraw shows the current model. An
    // empty slot has no field or value function, and build_option_rows therefore gives it no
    // renderer.
    const std::string value =
        hidden_on_this_model(item) ? not_on_this_model : item.value(option_data.*item.field);
    print_form_row(option_rows[slot], item.label, value);
}

void handle_option(key k, int slot)
{
    const option_item& item = option_items[slot];
    // The stored byte of a hidden setting stays as it is, whatever key arrives.
    if (hidden_on_this_model(item)) return;
    step_choice(k, option_data.*item.field, item.rule);
}

std::array<form_row, option_slots> build_option_rows()
{
    std::array<form_row, option_slots> rows{};
    for (int slot = 0; slot < option_slots; ++slot) {
        const option_item& item = option_items[slot];
        rows[slot] = {static_cast<uint8_t>(slot % 2 ? 42 : 10), static_cast<uint8_t>(8 + slot / 2),
                      item.label ? render_option : nullptr, item.label ? handle_option : nullptr,
                      item.rz351_only};
    }
    return rows;
}

}  // namespace

// Built once from option_items, which must stay defined above it so that it is initialized first.
const std::array<form_row, option_slots> option_rows = build_option_rows();

// The model is checked at each call rather than when the rows are built, because model_350 can
// change while option_rows stays constant.
bool option_selectable(int slot)
{
    const form_row& row = option_rows[slot];
    return !slot_empty(row) && !(row.rz351_only && model_350);
}

int option_move(int slot, key k)
{
    // Down runs the left column, then the right one, then the left again;
    // Up is its exact reverse. Left and Right go in reading order.
    for (int tries = 0; tries < option_slots * 2; ++tries) {
        switch (k) {
        case key::down:
            slot += 2;
            // Past the end, an even slot continues at 1 and an odd one at 0. With 32 slots, Down
            // from 24 passes the empty 26, 28 and 30, reaches 32 and lands on 1.
            if (slot >= option_slots) slot = slot % 2 == 0 ? 1 : 0;
            break;
        case key::up:
            slot -= 2;
            // From slot 0 the result is -2, which leads to the bottom of the right column; from
            // slot 1 it is -1, which leads to the bottom of the left. Both this and Down rely on
            // an even option_slots.
            if (slot < 0) slot = slot == -2 ? option_slots - 1 : option_slots - 2;
            break;
        case key::right:
            slot = (slot + 1) % option_slots;
            break;
        case key::left:
            // Adding option_slots first keeps the remainder from going negative at slot 0.
            slot = (slot + option_slots - 1) % option_slots;
            break;
        default:
            return slot;
        }
        if (option_selectable(slot)) return slot;
    }
    return slot;
}

int option_start_slot()
{
    // Only the left column is searched, from the top. With model_350 set, slot 0 is hidden and the
    // cursor starts at slot 2.
    for (int slot = 0; slot < option_slots; slot += 2)
        if (option_selectable(slot)) return slot;
    return 0;
}

void draw_option_rows()
{
    con::textattr(form_normal);
    for (int slot = 0; slot < option_slots; ++slot)
        if (!slot_empty(option_rows[slot])) option_rows[slot].render(slot);
}

void edit_option()
{
    // The cursor goes to the first row whose value an undo or redo changed.
    auto follow = [](form_cursor& c, const model_state& replaced) {
        // Slots are compared in reading order, so the lowest changed one wins; when no listed
        // value differs, the cursor stays. Empty slots are skipped because their null field cannot
        // be dereferenced.
        for (int slot = 0; slot < option_slots; ++slot) {
            const option_item& item = option_items[slot];
            if (item.field && replaced.options.*item.field != option_data.*item.field) {
                c.slot = slot;
                return;
            }
        }
    };
    // The entries are matched to the fields of form_editor by position, so their order matters.
    const form_editor editor{
        option_left, option_top, option_right, option_bottom,
        edit_option_title,
        &editor_key_bar,
        edit_option_topic,
        draw_option_rows,
        [](form_cursor& c, key k) { c.slot = option_move(c.slot, k); },
        nullptr,
        model_part::options,
        follow,
    };
    form_cursor cursor{option_rows.data(), option_start_slot()};
    run_form(editor, cursor);
}
