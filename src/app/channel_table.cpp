/*
 * Draws the main screen in text mode: the ruled frame and title, the status line, two lines of
 * headings, and a scrolling window of rows from ch_table. draw_list calls draw_row, which clears a
 * line and calls draw_cell for each column; draw_cell checks the ranges, sets the attribute and
 * calls the renderer in column_table. The renderers set no attribute themselves, so they count on
 * draw_cell having done it. draw_screen_frame clears the whole screen and so has to run before the
 * other draw functions.
 */
#include "app/channel_table.h"

#include "host/cp437.h"
#include "radio/model.h"

const key_bar_labels main_key_bar = {
    "F1/Help Info(H)   ", "F2/File & Quit(F) ", "F3/Option(O)      ", "F4/Transfer(T)    "};

namespace {

constexpr uint8_t double_rule = 0xCD;
constexpr uint8_t single_rule = 0xC4;

const std::array<const char*, tuning_step_count> step_labels = {
    "5KHz   ", "10KHz  ", "12.5KHz", "15KHz  ", "20KHz  ", "25KHz  ", "30KHz  "};

// Does no range check: draw_cell has already held line to 0-16 and top to 0-25, so the highest
// index is 16 + 25 = 41, the last row.
const ch_record& row_at(int line, int top) { return ch_table[top + line]; }

void at_cell(int col, int line) { con::gotoxy(column_table[col].x, first_window_line + line); }

void put_cell(int col, int line, const char* text)
{
    at_cell(col, line);
    con::cputs(text);
}

const char* on_off(uint8_t flag) { return flag ? "on " : "off"; }

bool tx_hidden(const ch_record& r) { return r.blank || r.txoff; }

void render_dspch(int line, int top)
{
    const int row = top + line;
    at_cell(dspch_col, line);
    if (row == cal_row)
        con::cputs("C ");
    else if (row == vfo_row)
        con::cputs("V ");
    else
        con::cprintf("%02d", row);
}

void render_rxfreq(int line, int top)
{
    const ch_record& r = row_at(line, top);
    // The string from freq_text lives until the whole statement ends, so its c_str() is still
    // valid inside put_cell.
    put_cell(rxfreq_col, line, r.blank ? "---.----" : freq_text(r.rxfreq).c_str());
}

const char* tone_cell(uint8_t on, uint8_t tone)
{
    if (!on) return "off  ";
    return tone < ctcss_tone_count ? ctcss_tone_texts[tone] : "?????";
}

void render_decoder(int line, int top)
{
    const ch_record& r = row_at(line, top);
    put_cell(decoder_col, line, r.blank ? "---.-" : tone_cell(r.decoder, r.decoder_tone));
}

void render_sqltype(int line, int top)
{
    const ch_record& r = row_at(line, top);
    if (r.blank || model_350) {
        put_cell(sqltype_col, line, "----");
    } else if (r.sqltype) {
        at_cell(sqltype_col, line);
        con::cprintf("%03d ", r.sqlcode);
    } else {
        put_cell(sqltype_col, line, "Nois");
    }
}

void render_bclo(int line, int top)
{
    const ch_record& r = row_at(line, top);
    put_cell(bclo_col, line, r.blank ? "---" : on_off(r.bclo));
}

void render_scanskip(int line, int top)
{
    const ch_record& r = row_at(line, top);
    const int row = top + line;
    // Rows from cal_row on show dashes even when in use, whatever their scanskip holds.
    put_cell(scanskip_col, line, r.blank || row >= cal_row ? "---" : on_off(r.scanskip));
}

void render_btsave(int line, int top)
{
    const ch_record& r = row_at(line, top);
    put_cell(btsave_col, line, r.blank ? "---" : on_off(r.btsave));
}

void render_prich(int line, int top)
{
    const ch_record& r = row_at(line, top);
    if (r.blank) {
        put_cell(prich_col, line, "---");
    } else if (!r.prich) {
        put_cell(prich_col, line, "off");
    } else {
        at_cell(prich_col, line);
        put_prich_name(r.prich_ch);
    }
}

void render_txfreq(int line, int top)
{
    const ch_record& r = row_at(line, top);
    if (r.blank)
        put_cell(txfreq_col, line, "---.----");
    else if (r.txoff)
        put_cell(txfreq_col, line, "Tx off  ");
    else
        put_cell(txfreq_col, line, freq_text(r.txfreq).c_str());
}

void render_encoder(int line, int top)
{
    const ch_record& r = row_at(line, top);
    put_cell(encoder_col, line, tx_hidden(r) ? "---.-" : tone_cell(r.encoder, r.encoder_tone));
}

void render_power(int line, int top)
{
    const ch_record& r = row_at(line, top);
    static constexpr std::array<const char*, 4> texts = {"???", "Low", "Mid", "Hi "};
    put_cell(power_col, line, tx_hidden(r) ? "---" : (r.power <= 3 ? texts[r.power] : "???"));
}

void render_pttid(int line, int top)
{
    const ch_record& r = row_at(line, top);
    put_cell(pttid_col, line, tx_hidden(r) || model_350 ? "---" : on_off(r.pttid));
}

void rule(int y, uint8_t c)
{
    con::gotoxy(1, y);
    for (int x = 1; x <= con::screen_width; ++x) con::putch(c);
}

}  // namespace

// Entries must stand in the order of the *_col constants: draw_cell picks a renderer by position,
// but the renderer finds its x through its own constant, so a swapped pair would print under each
// other's headings.
const std::array<column, column_count> column_table = {{
    {2, 2, "Dsp", "Ch", render_dspch, edit_dspch, "edit_dspch"},
    {6, 8, "", "Rx Freq.", render_rxfreq, edit_rxfreq, "edit_rxfreq"},
    {16, 5, "CTCSS", "Decoder", render_decoder, edit_decoder, "edit_decoder"},
    {24, 4, "SQL", "Type", render_sqltype, edit_sqltype, "edit_sqltype"},
    {30, 3, "", "BCLO", render_bclo, edit_bclo, "edit_bclo"},
    {36, 3, "SCAN", "Skip", render_scanskip, edit_scanskip, "edit_scanskip"},
    {42, 3, "", "BS", render_btsave, edit_btsave, "edit_btsave"},
    {47, 3, "PRI", "Scan", render_prich, edit_prich, "edit_prich"},
    {53, 8, "", "Tx Freq.", render_txfreq, edit_txfreq, "edit_txfreq"},
    {63, 5, "CTCSS", "Encoder", render_encoder, edit_encoder, "edit_encoder"},
    {71, 3, "Tx", "Pwr", render_power, edit_power, "edit_power"},
    {76, 3, "", "ANI", render_pttid, edit_pttid, "edit_pttid"},
}};

void put_prich_name(int row)
{
    if (row == cal_row)
        con::cputs("CAL");
    else if (row == vfo_row)
        con::cputs("VFO");
    else
        con::cprintf("%02d ", row);
}

// Cuts digits below 100 Hz without rounding: 433012500 gives 433 and 12500 / 100 = 125, printed as
// 433.0125.
std::string freq_text(int32_t hz)
{
    return con::format_text("%03d.%04d", hz / 1000000, (hz % 1000000) / 100);
}

std::string status_file_text(const std::string& name)
{
    const std::string shown = cp437::from_utf8(name);
    if (shown.size() <= 31) return con::format_text("%-*.*s", 31, 31, shown.c_str());
    // No drive letters on this host: the drive part is two blanks.
    size_t tail = 0;
    // Drops leading directories one at a time until at most 25 characters remain. The 39
    // characters of /home/user/radios/club/summer/field.351 shrink to 38, 33, 28, then 21 as
    // club/summer/field.351. If the last name alone exceeds 25, the loop stops and the format
    // keeps its first 25.
    while (shown.size() - tail > 25) {
        const size_t slash = shown.find('/', tail);
        if (slash == std::string::npos) break;
        tail = slash + 1;
    }
    // Six columns of prefix plus 25 make the same 31 as the short form.
    return con::format_text("  /...%-*.*s", 25, 25, shown.c_str() + tail);
}

void draw_screen_frame()
{
    con::window(1, 1, con::screen_width, con::screen_height);
    con::textattr(attr_normal);
    con::clrscr();
    rule(1, double_rule);
    rule(4, single_rule);
    rule(24, double_rule);
    con::gotoxy(2, 2);
    con::cputs(title_text);
    con::cputs(" ");
    con::cputs(version_text);
    con::gotoxy(44, 2);
    con::cputs(copyright_text);
}

void draw_status_line()
{
    con::textattr(attr_normal);
    con::gotoxy(2, 3);
    con::cputs("Range:");
    con::cputs(freq_text(factory_data.freq_range3_min));
    con::cputs("-");
    con::cputs(freq_text(factory_data.freq_range3_max));
    con::cputs("  ");
    const uint8_t step = option_data.tuning_step;
    con::cprintf("Step:%s     ", step < tuning_step_count ? step_labels[step] : "???????");
    con::cputs("File:");
    // The fields add up to 78 columns from column 2 and so end at 79; fixed widths let a redraw
    // cover the old text without clearing.
    con::cputs(status_file_text(file_name));
    if (factory_mode == 1) {
        con::gotoxy(61, 4);
        con::cputs("[Factory Mode]");
    }
}

void draw_column_heads()
{
    con::textattr(attr_heading);
    for (const column& c : column_table) {
        con::gotoxy(c.x, 5);
        con::cputs(c.heading_5);
        con::gotoxy(c.x, 6);
        con::cputs(c.heading_6);
    }
}

void draw_cell(int col, int line, int top, int highlight)
{
    if (col < 0 || col >= column_count || line < 0 || line >= window_lines || top < 0 ||
        top > max_scroll_top)
        return;
    con::textattr(highlight ? attr_reverse : attr_normal);
    column_table[col].render(line, top);
}

void draw_row(int line, int top)
{
    if (line < 0 || line >= window_lines) return;
    con::textattr(attr_normal);
    con::gotoxy(1, first_window_line + line);
    // Clearing comes before the cells, which it would otherwise wipe. A bad top still clears the
    // line, since only draw_cell checks it.
    con::clreol();
    for (int col = 0; col < column_count; ++col) draw_cell(col, line, top, 0);
}

void draw_list(int top)
{
    for (int line = 0; line < window_lines; ++line) draw_row(line, top);
}
