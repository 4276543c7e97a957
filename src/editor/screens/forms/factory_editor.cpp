// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The factory data editor: the data pane on the right, the alignment pane on
// the left behind Shift+Left or Shift+Right, and F2 to write everything.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "fields/freq_entry.h"
#include "help/help_viewer.h"
#include "terminal/console.h"
#include "transfer/transfers.h"
#include "radio/image_layout.h"
#include "radio/model.h"
#include "forms/editors.h"
#include "fields/digit_field.h"
#include "document/document.h"

namespace {

// Shows and edits the factory record in two panes, working from tables. data_items and
// alignment_items say for each slot which member it shows, how it is formatted and how it is
// entered, and build_rows turns them into the form_row tables that the shared form code works on.
// A key on a row passes through handle_in to the entry for its kind, which changes
// doc.factory_data directly; drawing goes through render_in. Rows and items share one slot number,
// so both tables of a pane must keep the same order. edit_factory ties this together for run_form
// and tracks which pane holds the cursor.
constexpr const char* edit_factory_topic = "edit_factory";
constexpr const char* edit_factory_title = " Edit factory data ";
// The columns fit together with the label widths in the panes below. An alignment value starts at
// 10 + 19 + 1 = 30, and nine characters end at 38, short of the divider at 40; a data value starts
// at 42 + 20 + 1 = 63 and ends at 71, inside the box edge at 73.
constexpr int data_column = 42;
constexpr int alignment_column = 10;
constexpr int divider_column = 40;
// The frequency field's three digits of MHz reach past the top of the raster.
constexpr int32_t highest_frequency = image_layout::max_frequency;

const key_bar_labels factory_key_bar = {
    "F1/Help Info      ", "F2/Write All Data ", "F3/               ", "F4/Return Editor  "};

using F = factory_record;
using factory_field = std::variant<uint8_t F::*, uint16_t F::*, int32_t F::*>;

// Widens whichever member type the variant holds to long, so that drawing, comparing and swapping
// need no case for each type.
long field_value(const factory_field& field, const factory_record& record)
{
    return std::visit([&record](auto member) -> long { return record.*member; }, field);
}

// Narrows to the member's own type without a check, so callers bring the value into range first:
// digit_entry by its limit, frequency_row by its clamp.
void set_field(factory_record& record, const factory_field& field, long value)
{
    std::visit(
        [value, &record](auto member) {
            using T = std::remove_reference_t<decltype(record.*member)>;
            record.*member = static_cast<T>(value);
        },
        field);
}

// The format is a template argument so that each instance is a plain function taking a long, which
// is what factory_item::value can hold. It has to be a named array, because a string literal can't
// be a template argument.
template <const char* format>
std::string number_text(long value)
{
    return con::format_text(format, value);
}

// Each of these formats comes to nine characters when the number fits its digits, so redrawing a
// row covers the same cells whatever it showed before. For example, 123 becomes 00123 and four
// blanks.
constexpr char five_digits[] = "%05ld    ";
constexpr char two_digits[] = "%02ld       ";
constexpr char six_digits[] = "%06ld   ";
constexpr char three_digits[] = "%03ld      ";
constexpr char vco_megahertz[] = "%04ldMHz  ";

// The record holds the power in tenths: 55 is shown as 005.5.
std::string power_text(long tenths)
{
    return con::format_text("%03ld.%01ld    ", tenths / 10, tenths % 10);
}

std::string frequency_text(long hz) { return freq_text(static_cast<int32_t>(hz)) + " "; }

constexpr std::array<const char*, 2> upper_lower = {"Upper", "Lower"};
constexpr std::array<const char*, 2> deviation_texts = {"5.0KHz", "2.5KHz"};
// Value 3 has the same text as 0, while the step rule of this row is given 2 as its bound.
constexpr std::array<const char*, 4> deviation_adjust_texts = {"L", "M", "H", "L"};

// Selects the branch in handle_in: the first three kinds open an entry field, and choice steps the
// stored value in place.
enum class entry_kind : uint8_t { digits, power, frequency, choice };

// One row of a pane. A default item has no label and stands for an empty slot; its field and value
// are null and must not be used.
struct factory_item {
    const char* label = nullptr;  // none: the slot is empty
    entry_kind kind = entry_kind::choice;
    factory_field field{};
    std::string (*value)(long) = nullptr;
    int digits = 0;  // digit rows: the width of the entry and the largest number stored
    long limit = 0;
    // The two ends must name each other's slots, and the minimum must have the lower one, because
    // frequency_row tells them apart by slot order.
    std::optional<int> partner = std::nullopt;  // range rows: the slot of the other end of the range
    step_rule rule{step_rule::toggle};
};

// Zero still counts as one digit; 255 goes through 25 and 2 and gives 3.
constexpr int decimal_digits(int64_t n) { return n < 10 ? 1 : 1 + decimal_digits(n / 10); }

// A number up to the largest the layout lets into the member, in as many digits as that has.
template <auto member>
constexpr factory_item digits(const char* label, std::string (*value)(long))
{
    // The limit comes from the image layout, not from the member's type, so a value that is
    // accepted here also fits the image. The entry width is derived from the same number: a limit
    // of 255 gives three digits, and digit_entry then turns down 256 to 999.
    constexpr int64_t limit = image_layout::largest<member>();
    return {label, entry_kind::digits, member, value, decimal_digits(limit), limit};
}

// The width and limit stay 0 because frequency_row uses its own entry and its own upper bound.
constexpr factory_item frequency(const char* label, int32_t F::*field, std::optional<int> partner)
{
    return {label, entry_kind::frequency, field, frequency_text, 0, 0, partner};
}

// Takes only uint8_t members, which the std::get in handle_in relies on.
constexpr factory_item choice(const char* label, uint8_t F::*field, std::string (*value)(long),
                    step_rule rule = {step_rule::toggle})
{
    return {label, entry_kind::choice, field, value, 0, 0, std::nullopt, rule};
}

template <uint8_t F::*member>
constexpr factory_item alignment_value(const char* label)
{
    return digits<member>(label, number_text<three_digits>);
}

// The position in this table is the slot number, and the partner arguments are such numbers: slots
// 6 and 7, 9 and 10, 12 and 13 are pairs. Adding or moving a row above them means changing those
// arguments as well.
constexpr std::array<factory_item, factory_slots> data_items = {
    digits<&F::model_no>("Model No.:", number_text<five_digits>),
    digits<&F::version>("Version:", number_text<two_digits>),
    digits<&F::serial_no>("Serial No.:", number_text<six_digits>),
    digits<&F::production_date>("Production date:", number_text<six_digits>),
    factory_item{"Rated TX power:", entry_kind::power, &F::rated_tx_power, power_text},
    factory_item{},
    frequency("Freq. range1 mine:", &F::freq_range1_min, 7),
    frequency("Freq. range1 max:", &F::freq_range1_max, 6),
    factory_item{},
    frequency("Freq. range2 mine:", &F::freq_range2_min, 10),
    frequency("Freq. range2 max:", &F::freq_range2_max, 9),
    factory_item{},
    frequency("Freq. range3 mine:", &F::freq_range3_min, 13),
    frequency("Freq. range3 max:", &F::freq_range3_max, 12),
    factory_item{},
    choice("Alignment mode:", &F::alignment_mode, pick<off_on>),
    frequency("IF:", &F::if_freq, std::nullopt),
    choice("Heterodyne:", &F::heterodyne, pick<upper_lower>),
};

// This pane has no empty slots, so Up and Down go one row at a time here.
constexpr std::array<factory_item, factory_slots> alignment_items = {
    alignment_value<&F::ref_freq>("Ref Freq:"),
    alignment_value<&F::tx_power_h>("TX Power H:"),
    alignment_value<&F::tx_power_l>("TX Power L:"),
    alignment_value<&F::volume>("Volume:"),
    alignment_value<&F::squelch>("Squelch:"),
    alignment_value<&F::s_meter_1>("S Meter 1:"),
    alignment_value<&F::s_meter_f>("S Meter F:"),
    alignment_value<&F::max_sens_h>("Max Sens H:"),
    alignment_value<&F::max_sens_m>("Max Sens M:"),
    alignment_value<&F::max_sens_l>("Max Sens L:"),
    alignment_value<&F::adjust_freq_h>("Adjust Freq H:"),
    alignment_value<&F::adjust_freq_m>("Adjust Freq M:"),
    alignment_value<&F::adjust_freq_l>("Adjust Freq L:"),
    choice("Auto alignment:", &F::auto_alignment, pick<off_on>),
    choice("Manual alignment:", &F::manual_alignment, pick<off_on>),
    choice("Deviation select:", &F::deviation_select, pick<deviation_texts>),
    choice("Deviation adjust:", &F::deviation_adjust, pick<deviation_adjust_texts>,
           {step_rule::zero_to_n, 2}),
    digits<&F::vco_shift>("VCO shift:", number_text<vco_megahertz>),
};

// One pane: its rows, their items and the width of their labels.
struct pane {
    const std::array<form_row, factory_slots>& rows;
    const std::array<factory_item, factory_slots>& items;
    int label_width;
};

// The tables are declared in editors.h and built below; a reference needs no contents yet.
const pane data_pane{factory_rows, data_items, 20};
const pane alignment_pane{alignment_rows, alignment_items, 19};

// The slot must be a used one, since an empty item has no value function to call.
void render_in(screen& scr, const document& doc, const pane& p, int slot)
{
    const factory_item& item = p.items[slot];
    print_form_row(scr, p.rows[slot], item.label, item.value(field_value(item.field, doc.factory_data)), p.label_width);
}

// Where a row's value, and the entry that edits it, starts.
int value_column(const pane& p, int slot) { return p.rows[slot].column + p.label_width + 1; }

// A form_row holds plain function pointers that receive only a slot, so each pane needs its own
// pair of functions to say which tables the slot belongs to.
void render_data(screen& scr, const document& doc, int slot) { render_in(scr, doc, data_pane, slot); }
void render_alignment(screen& scr, const document& doc, int slot) { render_in(scr, doc, alignment_pane, slot); }

// Edits one frequency and keeps the two ends of its range in order by swapping them when the new
// value crosses the other end.
void frequency_row(editor& ed, const pane& p, key k, int slot)
{
    document& doc = ed.doc;
    if (!is_digit_key(k) && char_of(k) != '.' && k != key::enter) return;
    const factory_item& item = p.items[slot];
    const form_row& row = p.rows[slot];
    int32_t value = static_cast<int32_t>(field_value(item.field, doc.factory_data));
    // An entry that isn't accepted returns here, before anything is stored.
    if (!freq_entry(ed.scr, ed.help, edit_factory_topic, value, value_column(p, slot), row.line, k)) return;
    value = snap_to_raster(value, doc.option_data.tuning_step);
    // The clamp follows the snap, so a value that the raster step leaves above the top is still
    // brought down before it is stored.
    if (value > highest_frequency) value = highest_frequency;
    set_field(doc.factory_data, item.field, value);
    if (!item.partner) return;
    // The cursor may be on either end, so the lower slot is taken as the minimum whichever was
    // edited. With a range of 136 to 174 MHz, typing 180 as the minimum gives min 180 and max 174;
    // the swap below then stores 174 and 180.
    const int low = std::min(slot, *item.partner), high = std::max(slot, *item.partner);
    const factory_item &min_item = p.items[low], &max_item = p.items[high];
    const long min = field_value(min_item.field, doc.factory_data), max = field_value(max_item.field, doc.factory_data);
    if (min <= max) return;
    set_field(doc.factory_data, min_item.field, max);
    set_field(doc.factory_data, max_item.field, min);
    // The swap also changed the row without the cursor, so both are drawn again, in the normal
    // colour.
    ed.scr.textattr(form_normal);
    render_in(ed.scr, doc, p, low);
    render_in(ed.scr, doc, p, high);
}

void handle_in(editor& ed, const pane& p, key k, int slot)
{
    document& doc = ed.doc;
    const factory_item& item = p.items[slot];
    const form_row& row = p.rows[slot];
    switch (item.kind) {
    case entry_kind::digits:
        // An empty result means no new value, and the member keeps the old one.
        if (const auto v = digit_entry(ed.scr, ed.help, k, value_column(p, slot), row.line, item.digits, item.limit))
            set_field(doc.factory_data, item.field, *v);
        break;
    case entry_kind::power:
        // power_entry looks up its row in the data pane and stores to rated_tx_power, so this kind
        // belongs only in data_items.
        power_entry(ed, k, slot);
        break;
    case entry_kind::frequency:
        frequency_row(ed, p, k, slot);
        break;
    case entry_kind::choice:
        // step_choice works on the member itself. std::get throws if the variant holds another
        // type, so choice rows must be made with choice().
        step_choice(ed.scr, k, doc.factory_data.*std::get<uint8_t F::*>(item.field), item.rule);
        break;
    }
}

void handle_data(editor& ed, key k, int slot) { handle_in(ed, data_pane, k, slot); }
void handle_alignment(editor& ed, key k, int slot) { handle_in(ed, alignment_pane, k, slot); }

constexpr std::array<form_row, factory_slots> build_rows(const std::array<factory_item, factory_slots>& items,
                                               int column, void (*render)(screen&, const document&, int),
                                               void (*handle)(editor&, key, int))
{
    std::array<form_row, factory_slots> rows{};
    for (int slot = 0; slot < factory_slots; ++slot) {
        const bool used = items[slot].label != nullptr;
        rows[slot] = {static_cast<uint8_t>(column), static_cast<uint8_t>(5 + slot),
                      used ? render : nullptr, used ? handle : nullptr, false};
    }
    return rows;
}

void draw_divider(screen& scr)
{
    scr.textattr(form_normal);
    scr.gotoxy(divider_column, 4);
    scr.putch(0xC2);
    for (int line = 5; line <= 22; ++line) {
        scr.gotoxy(divider_column, line);
        scr.putch(0xB3);
    }
    scr.gotoxy(divider_column, 23);
    scr.putch(0xC1);
}

void draw_factory_rows(screen& scr, const document& doc)
{
    draw_divider(scr);
    // draw_divider has already set the normal colour that the rows are drawn in.
    for (const pane* p : {&data_pane, &alignment_pane})
        for (int slot = 0; slot < factory_slots; ++slot)
            if (!slot_empty(p->rows[slot])) p->rows[slot].render(scr, doc, slot);
}

// Blanks and digits read as a number; the reading stops at the first other character.
long read_number(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    // Leading blanks are skipped but later ones end the number: "  12" gives 12 and "1 2" gives 1.
    // A text of blanks alone gives 0.
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

}  // namespace

// Built at compile time, so the rows are complete before any code in the program runs, whatever
// the order in which files are initialised.
constexpr std::array<form_row, factory_slots> factory_rows =
    build_rows(data_items, data_column, render_data, handle_data);
constexpr std::array<form_row, factory_slots> alignment_rows =
    build_rows(alignment_items, alignment_column, render_alignment, handle_alignment);

int factory_move(const std::array<form_row, factory_slots>& rows, int slot, key k)
{
    if (k != key::up && k != key::down) return slot;
    // Adding 17 modulo 18 is one step back without a negative remainder: Up from slot 0 gives 17.
    // Down from data slot 4 meets the empty slot 5 and ends on 6.
    const int step = k == key::up ? factory_slots - 1 : 1;
    // The bound stops the search after one full round, which leads back to the starting slot.
    for (int tries = 0; tries < factory_slots; ++tries) {
        slot = (slot + step) % factory_slots;
        if (!slot_empty(rows[slot])) break;
    }
    return slot;
}

std::optional<long> digit_entry(screen& scr, help_library& library, key first_key, int column, int line, int digits, long limit)
{
    // Enter opens a blank field, while a digit opens it and becomes its first character. Other
    // keys do nothing.
    if (!is_digit_key(first_key) && first_key != key::enter) return std::nullopt;
    entry_open(scr);
    digit_field f{std::string(digits, ' ')};
    if (first_key != key::enter) f.text[f.pos++] = static_cast<char>(char_of(first_key));
    const digit_field_rules rules{
        .help_topic = edit_factory_topic,
        .draw = [&scr, column, line](const digit_field& shown) {
            show_digit_field(scr, shown, column, line, form_highlight);
        },
        .fill = ' ',
    };
    const bool accepted = run_digit_field(scr, library, f, rules);
    // Closed before the result is judged, so each entry_open has its entry_close on every way out.
    entry_close(scr);
    if (!accepted) return std::nullopt;
    const long value = read_number(f.text);
    // A number above the limit is dropped, not reduced to it: with a limit of 255, typing 300
    // leaves the old value.
    if (value > limit) return std::nullopt;
    return value;
}

void power_entry(editor& ed, key first_key, int slot)
{
    if (!is_digit_key(first_key) && first_key != key::enter) return;
    constexpr int point = 3;
    // The slot is looked up in the data pane's rows, whichever pane the caller is working in.
    const form_row& row = factory_rows[slot];
    const int column = value_column(data_pane, slot);
    entry_open(ed.scr);
    digit_field f{"   . ", point};
    if (first_key != key::enter) f.text[f.pos++] = static_cast<char>(char_of(first_key));
    const digit_field_rules rules{
        .help_topic = edit_factory_topic,
        .draw = [&ed, column, &row](const digit_field& shown) {
            show_digit_field(ed.scr, shown, column, row.line, form_highlight);
        },
        .blanks = true,
    };
    const bool accepted = run_digit_field(ed.scr, ed.help, f, rules);
    entry_close(ed.scr);
    if (!accepted) return;
    // With the point removed, the text reads directly as tenths: "012.5" becomes "0125" and is
    // stored as 125. Four digits give at most 9999, which fits the uint16_t member.
    f.text.erase(point, 1);
    ed.doc.factory_data.rated_tx_power = static_cast<uint16_t>(read_number(f.text));
}

namespace {

// The first row, of either pane, whose value differs from the record's.
std::optional<std::pair<const pane*, int>> changed_row(const factory_record& now, const factory_record& other)
{
    for (const pane* p : {&data_pane, &alignment_pane})
        for (int slot = 0; slot < factory_slots; ++slot) {
            const factory_item& item = p->items[slot];
            // The label is tested first because an empty item holds a null member pointer, which
            // must not be applied to a record.
            if (item.label && field_value(item.field, other) != field_value(item.field, now)) return {{p, slot}};
        }
    return std::nullopt;
}

}  // namespace

void edit_factory(editor& ed)
{
    form_cursor cursor{factory_rows.data(), 0};
    // Both lambdas below capture this by reference, so it has to live until run_form returns.
    int other_slot = 0;  // the row of the pane not in use
    auto follow = [&other_slot, &ed](form_cursor& c, const radio_data& replaced) {
        const auto changed = changed_row(ed.doc.factory_data, replaced.factory);
        if (!changed) return;
        const std::array<form_row, factory_slots>& rows = changed->first->rows;
        // When the change lies in the other pane, the cursor changes panes and the slot it leaves
        // is kept, so that a later Left or Right returns to it.
        if (c.rows != rows.data()) {
            other_slot = c.slot;
            c.rows = rows.data();
        }
        c.slot = changed->second;
    };
    const form_editor form{
        8, 4, 73, 23,
        edit_factory_title,
        &factory_key_bar,
        edit_factory_topic,
        [&ed] { draw_factory_rows(ed.scr, ed.doc); },
        [&ed, &other_slot](form_cursor& c, key k) {
            // The rows pointer in the cursor is the only record of which pane is in use, so it and
            // the slot must change together.
            const bool in_data = c.rows == factory_rows.data();
            if (k == key::up || k == key::down) {
                c.slot = factory_move(in_data ? factory_rows : alignment_rows, c.slot, k);
                return;
            }
            // The alignment pane is reached only with Shift; any Left or Right leaves it.
            if (in_data && !shift_held(ed.scr)) return;
            // Each pane keeps its place: from data slot 4 with 9 remembered, the cursor goes to
            // alignment slot 9 and 4 is remembered for the way back.
            std::swap(c.slot, other_slot);
            c.rows = in_data ? alignment_rows.data() : factory_rows.data();
        },
        [&ed](key k) {
            if (k != key::f2) return false;
            write_ch_data(ed, write_part::all);
            return true;
        },
        model_part::factory,
        follow,
    };
    run_form(ed, form, cursor);
}
