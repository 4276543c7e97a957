// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "help/help_viewer.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "help/help_file.h"
#include "help/help_reader.h"
#include "ui/toolkit.h"

namespace {

// Shows help topics and their index in one framed window, switching between the two until the user
// leaves. help() saves the screen, then loops: it looks up the topic's offset, runs a text_view
// over a help_reader placed there and, when F1 ends that view, takes the next key from index_view.
// Both views scroll by shifting the text area one row and writing the uncovered row, so they
// depend on what is already on screen. The reader's position and the counters in text_view have to
// match those rows.
constexpr const char* help_not_found_text = "Help file not found.";
constexpr const char* no_help_text = "No help message in the subject.";

const key_bar_labels help_key_bar = {
    "F1/Help Index     ", "F2/               ", "F3/               ", "F4/               "};
const key_bar_labels index_key_bar = {
    "F1/Cancel         ", "F2/               ", "F3/               ", "F4/               "};

// The text area inside the help box.
constexpr int area_left = 10;
constexpr int area_right = 71;
constexpr int area_top = 6;
constexpr int area_bottom = 21;
constexpr int area_width = area_right - area_left + 1;  // 62
constexpr int area_lines = area_bottom - area_top + 1;  // 16
constexpr int page_lines = 8;
// Up counts the lines it brought in only this far; past 16 it no longer matters.
constexpr int lines_shown_cap = 30;

// Only this much of a topic key takes part in the lookup.
constexpr size_t topic_length = 79;
constexpr size_t chosen_key_length = 70;

// Where the index is scrolled to and which line is chosen.
struct index_place {
    const std::vector<help_index_entry>& entries;
    int top = 0;
    // A row from 0 to 15, counted from top: with top 5 and sel 3 the chosen entry is 8. Paging
    // changes top alone, so the choice moves with the page.
    int sel = 0;
};

void write_row(screen& scr, int y, const std::string& text)
{
    scr.gotoxy(area_left, y);
    // Pads and cuts to 62 columns, so a short line wipes what movetext left in the row and a long
    // one stays off the frame.
    scr.cprintf("%-*.*s", area_width, area_width, text.c_str());
}

// The text area by one line; the line it uncovers is written next.
void move_area_up(screen& scr)
{
    scr.movetext(area_left, area_top + 1, area_right, area_bottom, area_left, area_top);
}
void move_area_down(screen& scr)
{
    scr.movetext(area_left, area_top, area_right, area_bottom - 1, area_left, area_top + 1);
}

void draw_help_box(screen& scr, const char* title, int footer_x, const char* footer)
{
    draw_box(scr, 9, 5, 72, 22, box_style::single_reverse, box_divider::none);
    scr.gotoxy(12, 5);
    scr.cprintf("[%s]", title);
    scr.gotoxy(footer_x, 22);
    scr.cputs(footer);
}

enum class view_end { esc, index, failed };

class text_view {
public:
    text_view(screen& scr, help_reader& reader) : scr_(scr), reader_(reader) {}

    view_end run()
    {
        // The rows written later by down() and up() rely on this attribute, since write_row sets
        // none.
        scr_.textattr(attr_reverse);
        std::string line;
        while (lines_shown_ < area_lines && reader_.forward(line)) write_row(scr_, area_top + lines_shown_++, line);
        for (;;) {
            // forward() and backward() return false at an end of the file as well as on a failed
            // load; this test tells the two apart before waiting for another key.
            if (reader_.failed()) return view_end::failed;
            switch (wait_key(scr_)) {
            case key::esc: return view_end::esc;
            case key::f1: return view_end::index;
            case key::down: down(1); break;
            case key::pgdn: down(page_lines); break;
            case key::up: up(1); break;
            case key::pgup: up(page_lines); break;
            default: break;
            }
        }
    }

private:
    // The read position follows the edge of the screen that was last moved
    // towards; turning round carries it over the lines on screen first.
    void skip(int count, bool (help_reader::*read)(std::string&))
    {
        std::string line;
        for (int i = 0; i < count && (reader_.*read)(line); ++i) {
        }
    }

    void down(int times)
    {
        // Fewer than 16 lines on screen means the end of the file is already in view, so there is
        // nothing to scroll to. With 10 lines shown, Down works again once Up has brought in 6
        // more.
        for (int i = 0; i < times && lines_shown_ >= area_lines; ++i) {
            if (!going_down_) {
                // The position is at the top row here; 16 lines forward take it just past the
                // bottom row, where the next line to show starts.
                skip(area_lines, &help_reader::forward);
                going_down_ = true;
            }
            std::string line;
            if (!reader_.forward(line)) return;
            move_area_up(scr_);
            write_row(scr_, area_bottom, line);
        }
    }

    void up(int times)
    {
        for (int i = 0; i < times; ++i) {
            if (going_down_) {
                // Only the lines actually on screen: a short topic at the end
                // of the file leaves the lower rows empty.
                skip(std::min(lines_shown_, area_lines), &help_reader::backward);
                going_down_ = false;
            }
            std::string line;
            if (!reader_.backward(line)) return;
            move_area_down(scr_);
            write_row(scr_, area_top, line);
            lines_shown_ = std::min(lines_shown_ + 1, lines_shown_cap);
        }
    }

    screen& scr_;
    help_reader& reader_;
    int lines_shown_ = 0;
    // Starts true because run() fills the screen forward, leaving the position after the last row
    // written.
    bool going_down_ = true;
};

std::string index_title(const index_place& at, int entry)
{
    std::string title = at.entries[entry].title;
    // The cast keeps bytes from 0x80 up: as a signed char they would count as below 0x20 and be
    // blanked.
    std::replace_if(title.begin(), title.end(), [](char c) { return static_cast<uint8_t>(c) < 0x20; }, ' ');
    return title;
}

void write_index_row(screen& scr, const index_place& at, int row, uint8_t attr)
{
    scr.textattr(attr);
    write_row(scr, area_top + row, index_title(at, at.top + row));
}

bool entry_exists(const index_place& at, int entry) { return entry >= 0 && entry < static_cast<int>(at.entries.size()); }

void scroll_index_up(screen& scr, index_place& at)
{
    // The caller makes sure top is above 0. index_view has already taken the highlight off, so the
    // moved rows share one attribute.
    --at.top;
    move_area_down(scr);
    write_index_row(scr, at, 0, attr_reverse);
}

void scroll_index_down(screen& scr, index_place& at)
{
    ++at.top;
    move_area_up(scr);
    write_index_row(scr, at, area_lines - 1, attr_reverse);
}

// The key of the chosen entry, or nothing when the index was left.
std::optional<std::string> index_view(screen& scr, index_place& at)
{
    // An empty first key counts as having no index; help() then closes, as it does on Esc.
    if (at.entries.empty() || at.entries.front().key.empty()) return std::nullopt;
    key_bar(scr, index_key_bar);
    for (int row = 0; row < area_lines && entry_exists(at, at.top + row); ++row)
        write_index_row(scr, at, row, attr_reverse);
    for (;;) {
        write_index_row(scr, at, at.sel, attr_normal);
        const key k = wait_key(scr);
        write_index_row(scr, at, at.sel, attr_reverse);
        switch (k) {
        case key::esc:
        case key::f1:
            return std::nullopt;
        case key::enter: {
            const std::string& chosen = at.entries[at.top + at.sel].key;
            if (!chosen.empty()) return chosen;
            break;
        }
        case key::up:
            if (at.sel > 0) --at.sel;
            else if (at.top > 0) scroll_index_up(scr, at);
            break;
        case key::down:
            if (!entry_exists(at, at.top + at.sel + 1)) break;
            if (at.sel < area_lines - 1) ++at.sel;
            else scroll_index_down(scr, at);
            break;
        case key::pgup:
            for (int i = 0; i < page_lines && at.top > 0; ++i) scroll_index_up(scr, at);
            break;
        case key::pgdn:
            // Stops with the last entry in the bottom row: 20 entries let top reach 4.
            for (int i = 0; i < page_lines && entry_exists(at, at.top + area_lines); ++i) scroll_index_down(scr, at);
            break;
        default:
            break;
        }
    }
}

const help_topic* find_topic(const help_library& library, const std::string& topic)
{
    for (const help_topic& t : library.topics)
        if (t.key == topic) return &t;
    return nullptr;
}

}  // namespace

void help(screen& scr, help_library& library, std::string_view topic)
{
    // Allocated before the screen is touched, so that a failure returns with nothing to restore;
    // the readers made in the loop share it.
    std::unique_ptr<uint8_t[]> window(new (std::nothrow) uint8_t[help_reader::window_size]);
    if (!window) return;
    auto bar = saved_window_open(scr, 1, 25, 79, 25);
    auto area = saved_window_open(scr, 9, 5, 72, 22);
    key_bar(scr, help_key_bar);
    std::string current(topic.substr(0, topic_length));
    // Tables filled by an earlier call are reused; an empty topic table is loaded again on the
    // next call.
    if (library.topics.empty()) load_help_index(library, library.program_dir);

    index_place at{library.index};  // kept while the help shows, from topic to index and back
    for (;;) {
        draw_help_box(scr, "Help", 43, "[\x18\x19] [PgUp/PgDn] [F1] [Esc]");
        host::read_file file;
        if (!open_help_file(library, file)) {
            message_box(scr, help_not_found_text, box_kind::ok);
            break;
        }
        // An unknown topic is reported, and the text then starts at offset 0.
        int32_t position = 0;
        if (const help_topic* t = find_topic(library, current)) position = t->offset;
        else message_box(scr, no_help_text, box_kind::ok);
        help_reader reader(file, window.get());
        const view_end end = reader.start(position) ? text_view(scr, reader).run() : view_end::failed;
        file.close();
        if (end != view_end::index) break;

        draw_help_box(scr, "Help Index", 37, "[\x18\x19] [PgUp/PgDn] [Enter] [Esc/F1]");
        const std::optional<std::string> chosen = index_view(scr, at);
        key_bar(scr, help_key_bar);
        if (!chosen) break;
        current = chosen->substr(0, chosen_key_length);
    }

    // Closed in reverse order of opening: bar holds the caller's cursor shape, area the already
    // hidden one, so bar has to be restored last.
    saved_window_close(scr, area);
    saved_window_close(scr, bar);
}
