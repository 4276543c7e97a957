// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "file_dialogs/file_selector.h"

#include <algorithm>
#include <new>

#include "help/help_viewer.h"
#include "terminal/console.h"
#include "terminal/cp437.h"
#include "fields/text_field.h"
#include "host/files.h"
#include "host/paths.h"
#include "host/process.h"
#include "ui/toolkit.h"

namespace {

// Lists one directory in a fixed box and returns one full path or nothing. file_dialog runs the
// loop: it splits the working path into directory and pattern, changes the process's current
// directory, has scan_directory fill the rows and passes them to select_files, whose outcome tells
// how to read the path string on the next pass. Making, deleting and entering a directory use bare
// names, so they rely on the current directory being the listed one; it stays changed after the
// dialog ends. Names keep their host bytes and become code page 437 for drawing and column counts.
constexpr const char* no_match_text = " < No file matching wild-card. > ";
constexpr const char* unreadable_text = " < The appointed drive cannot be read. > ";
constexpr const char* mkdir_failed_text = "The appointed directory cannot be made.";
constexpr const char* rmdir_failed_text = "The directory cannot be deleted.";
constexpr const char* delete_dir_question = " Deleting directory. OK?";
constexpr const char* delete_file_question = " Deleting file. OK?";

constexpr key_bar_labels selector_key_bar = {
    "F1/Help Info      ", "F2/Make Directory ", "F3/Delete File    ", "F4/Cancel         "};

// The dialog's frame and lines, absolute screen coordinates.
constexpr int box_left = 10, box_top = 7, box_right = 71, box_bottom = 20;
// Ten lines, 8 to 17, and sixty columns, 11 to 70, inside the frame. draw_file_row builds its rows
// to exactly this width, so the two must change together.
constexpr int list_x = 11, list_y = 8, list_lines = 10, list_width = 60;
constexpr int title_x = 11, status_y = 19;
// Columns 26 to 70, up to the frame at 71. The title before it is held to 14 columns, 11 to 24.
constexpr int path_x = 26, path_width = 45;

// resize both fills and cuts, so the result has exactly width bytes and covers whatever stood
// there before. Bytes equal columns only in code page 437, so names are converted before they come
// here.
std::string padded(std::string text, size_t width)
{
    text.resize(width, ' ');
    return text;
}

bool has_wild_card(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

void draw_path_line(screen& scr, const std::string& path)
{
    put_text(scr, path_x, status_y, shortened_path(path, path_width), attr_reverse);
}

// A field keeps one string per character, and a UTF-8 character may take several bytes. The host's
// path limit is in bytes, so counting the elements would let too long a path through.
size_t byte_length(const std::vector<std::string>& chars)
{
    size_t n = 0;
    for (const std::string& c : chars) n += c.size();
    return n;
}

// A typed key's character (code page 437) in the UTF-8 the names use.
std::string typed_character(key k) { return std::string(cp437::to_utf8(char_of(k))); }

// A blank (0x20) and the control codes below it do not count, so a blank cannot be typed into a
// path or a directory name.
bool is_character_key(key k) { return char_of(k) > 0x20; }

// The field sees the key first; only what it does not use as an editing key is typed as a
// character, and fits then decides whether there is room.
void edit_line(text_field& field, key k, bool (*fits)(const text_field&, const std::string&))
{
    if (!field.edit(k) && is_character_key(k)) field.type(typed_character(k), fits);
}

bool path_accepts(const text_field& f, const std::string& c)
{
    return byte_length(f.chars) + c.size() <= host::max_path_length();
}

constexpr size_t dir_name_max = 25;

// The limit counts characters, not bytes: make_dir draws 26 columns, 25 for the name and one for
// the cursor behind it. A "/" would turn the single name into a path.
bool dir_name_accepts(const text_field& f, const std::string& c)
{
    return c != "/" && f.chars.size() < dir_name_max;
}

// Keeps the cursor inside the 45 columns of the path line: the view steps
// by 16 columns either way for as long as the text needs.
size_t path_offset(size_t offset, size_t cursor)
{
    while (cursor < offset + 4 && offset > 0) offset = offset < 16 ? 0 : offset - 16;
    while (cursor > offset + 40) offset += 16;
    // With offset 0, a cursor at 41 moves the view to 16 and is drawn in column 25 of the line.
    // Going back left, a cursor at 19 is less than 16 + 4, so the view returns to 0. The gap
    // between the two limits keeps the view from jumping at every key.
    return offset;
}

// The flag makes draw_file_row print the text alone, without the date, size and attributes this
// entry does not have.
dir_entry message_row(const char* text)
{
    dir_entry e;
    e.name = text;
    e.message = true;
    return e;
}

// The list's navigation keys; each returns whether the page is drawn again.
struct list_view {
    // top is the entry on the first line and sel the highlighted line, 0 to 9, so the highlighted
    // entry is top + sel. Each move must keep that sum below count; with a count of 0 all moves
    // leave both at 0.
    int top = 0, sel = 0, count = 0;
};

struct navigation {
    key k;
    bool (*move)(list_view&);
};

const navigation navigation_keys[] = {
    {key::up,
     [](list_view& v) {
         // The highlight moves within the page first; the page scrolls only when the highlight is
         // already on its first line. The down key mirrors this at the last line.
         if (v.sel > 0) {
             --v.sel;
             return false;
         }
         if (v.top == 0) return false;
         --v.top;
         return true;
     }},
    {key::down,
     [](list_view& v) {
         if (v.top + v.sel + 1 >= v.count) return false;
         if (v.sel + 1 < list_lines) {
             ++v.sel;
             return false;
         }
         ++v.top;
         return true;
     }},
    {key::pgup,
     [](list_view& v) {
         if (v.top == 0) return false;
         v.top = std::max(v.top - list_lines, 0);
         return true;
     }},
    {key::pgdn,
     [](list_view& v) {
         if (v.top + list_lines >= v.count) return false;
         // The last page is kept full, so sel stays valid without a change. With 25 entries top
         // goes 0, 10, then 15 rather than 20, and there the test above stops it.
         v.top = v.top + 2 * list_lines < v.count ? v.top + list_lines : v.count - list_lines;
         return true;
     }},
    {key::home,
     [](list_view& v) {
         if (v.top + v.sel == 0) return false;
         v.top = v.sel = 0;
         return true;
     }},
    {key::end,
     [](list_view& v) {
         if (v.top + v.sel >= v.count - 1) return false;
         // With 25 entries this gives top 15 and sel 9; with 4 entries, top 0 and sel 3.
         v.top = std::max(v.count - list_lines, 0);
         v.sel = std::max(v.count - 1 - v.top, 0);
         return true;
     }},
};

// Lines past the count get a null entry and are blanked, which clears rows left from a longer
// page. The highlight is not drawn here; select_files adds it before it waits for a key.
void draw_page(screen& scr, const std::string& path, const std::vector<dir_entry>& entries, const list_view& v)
{
    draw_path_line(scr, path);
    for (int i = 0; i < list_lines; ++i)
        draw_file_row(scr, i, v.top + i < v.count ? &entries[v.top + i] : nullptr, true);
}

}  // namespace


std::string shortened_path(const std::string& path, int width)
{
    // Converted before measuring, so that the sizes below are screen columns and no character is
    // cut in its middle.
    const std::string shown = cp437::from_utf8(path);
    const size_t w = static_cast<size_t>(width);
    if (shown.size() <= w) return padded(shown, w);
    // The six columns are those of "  /...", so a width of 45 leaves 39 for the tail.
    const size_t tail_width = w - 6;
    // Without a "/" rfind gives npos, and adding 1 wraps it to 0: the text is then shown from its
    // start.
    size_t tail = shown.rfind('/') + 1;  // the last name alone, cut, when even it is too long
    // Going from the left, the first "/" with few enough characters behind it gives the longest
    // tail that fits.
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == '/' && shown.size() - (i + 1) <= tail_width) {
            tail = i + 1;
            break;
        }
    }
    return "  /..." + padded(shown.substr(tail), tail_width);
}

std::string cut_name(const std::string& name, int width)
{
    return padded(cp437::from_utf8(name), static_cast<size_t>(width));
}

std::string fitted_name(const std::string& name, int width)
{
    std::string shown = cp437::from_utf8(name);
    const size_t w = static_cast<size_t>(width);
    // At width 12 "channel_data.dat" becomes "channel_dat~": eleven characters and the mark.
    if (shown.size() > w) shown = shown.substr(0, w - 1) + "~";
    return padded(shown, w);
}

namespace {

// Left to right with no backtracking: a "*" stops at the first character
// that matches what follows it.
bool match_part(std::string_view name, std::string_view pattern)
{
    // Case is ignored for the letters a to z alone; other bytes, those of UTF-8 sequences
    // included, must be equal.
    auto same = [](char a, char b) {
        auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
        return fold(a) == fold(b);
    };
    // "?" stands for one character, all the bytes of its UTF-8 sequence.
    auto next_character = [&](size_t n) {
        ++n;
        while (n < name.size() && (static_cast<uint8_t>(name[n]) & 0xC0) == 0x80) ++n;
        return n;
    };
    size_t n = 0, p = 0;
    bool ok = true, star = false;
    while (p < pattern.size() && ok) {
        const char c = pattern[p];
        if (c == '*') {
            // The star is only noted here; the next plain character of the pattern decides how
            // much it takes. A "?" in between uses up one character and leaves the star pending,
            // so "*?" needs at least one character.
            star = true;
            ++p;
        } else if (c == '?') {
            if (n >= name.size()) {
                ok = false;
            } else {
                n = next_character(n);
                ++p;
            }
        } else if (star) {
            // Pattern "*a" on "banana" stops at the first "a"; the pattern is then used up with
            // "nana" left over, so the name does not match.
            star = false;
            while (n < name.size() && !same(name[n], c)) ++n;
            if (n >= name.size()) {
                ok = false;
            } else {
                ++n;
                ++p;
            }
        } else if (n < name.size() && same(name[n], c)) {
            ++n;
            ++p;
        } else {
            ok = false;
        }
    }
    // The pattern is used up here. What is left of the name is accepted only when the pattern
    // ended with a star still pending.
    if (ok && !star && n < name.size()) ok = false;
    return ok;
}

}  // namespace

// A pattern with a "." is a name part and an extension part, each matched
// against the same part of the name (split at its last "."), as they are on
// an 8.3 name; host names may hold more dots than one.
bool match_wildcard(std::string_view name, std::string_view pattern)
{
    // "a.tar.gz" against "*.gz" is compared as "a.tar" with "*" and ".gz" with ".gz". A pattern
    // without a "." is matched against the whole name, dots included.
    const size_t pattern_dot = pattern.rfind('.');
    if (pattern_dot == std::string_view::npos) return match_part(name, pattern);
    size_t name_dot = name.rfind('.');
    // A dot at the very start does not begin an extension: ".profile" is all name, and its
    // extension part is empty.
    if (name_dot == std::string_view::npos || name_dot == 0) name_dot = name.size();
    return match_part(name.substr(0, name_dot), pattern.substr(0, pattern_dot)) &&
           match_part(name.substr(name_dot), pattern.substr(pattern_dot));
}

bool compare_entry_names(const dir_entry& a, const dir_entry& b)
{
    const bool a_dir = a.attributes & attr_directory;
    const bool b_dir = b.attributes & attr_directory;
    // Kind is decided before the names are looked at. Two equal entries give false both ways
    // round, as std::sort requires.
    if (a_dir != b_dir) return a_dir;
    return a.name < b.name;  // char_traits<char> compares as unsigned bytes
}

bool scan_directory(const std::string& pattern_path, std::vector<dir_entry>& entries, int& entry_count)
{
    const host::path_parts parts = host::split_path(pattern_path);
    const std::string wild_card = parts.name + parts.ext;
    entries.clear();
    const bool readable = host::list_directory(parts.dir, [&](const host::dir_item& item) {
        // A name without extension is matched as if it ended in ".", so "*." finds it.
        const std::string matched = host::split_path(item.name).ext.empty() ? item.name + "." : item.name;
        // Directories are listed whatever the wild card says, or there would be no way to walk on
        // from a filtered list. Returning true goes on to the next item.
        if (!item.directory && !match_wildcard(matched, wild_card)) return true;
        dir_entry e;
        e.name = item.name;
        // The hidden bit comes from the leading dot; ".." is exempt, being the way up.
        e.attributes = static_cast<uint8_t>((item.directory ? attr_directory : 0) |
                                            (item.read_only ? attr_read_only : 0) |
                                            (item.name[0] == '.' && item.name != ".." ? attr_hidden : 0));
        e.year = item.year;
        e.month = item.month;
        e.day = item.day;
        e.hour = item.hour;
        e.minute = item.minute;
        e.size = item.size;
        entries.push_back(std::move(e));
        // False ends the listing at 320 entries. Sorting comes afterwards, so in a larger
        // directory the rows are the first 320 the host delivered, not the first 320 by name.
        return entries.size() < max_listed_entries;
    });
    std::sort(entries.begin(), entries.end(), compare_entry_names);
    entry_count = static_cast<int>(entries.size());
    return readable;
}

std::string file_size_text(int64_t size)
{
    constexpr int64_t ten_digits = 9999999999;
    if (size <= ten_digits) return con::format_text("%10lld", static_cast<long long>(size));
    // Nine digits and the unit, in units of 1024; a file system of
    // exabytes would still keep its row.
    for (char unit : {'K', 'M', 'G', 'T'}) {
        // 10737418240 bytes have eleven digits; one division gives 10485760, which fits nine
        // digits and is shown as "10485760K" behind one blank. The division drops the remainder.
        size /= 1024;
        if (size <= ten_digits / 10 || unit == 'T')
            return con::format_text("%9lld%c", static_cast<long long>(size), unit);
    }
    // Not reached, since the loop returns at 'T' at the latest.
    return {};
}

void draw_file_row(screen& scr, int line, const dir_entry* entry, bool normal)
{
    const uint8_t attr = normal ? attr_reverse : attr_normal;
    const int y = list_y + line;
    // A null entry still writes a full row of blanks, so that an old row does not remain on the
    // screen.
    if (!entry || entry->name.empty()) {
        put_text(scr, list_x, y, std::string(list_width, ' '), attr);
        return;
    }
    if (entry->message) {
        put_text(scr, list_x, y, entry->name, attr);
        return;
    }
    std::string row;
    const bool dir = entry->attributes & attr_directory;
    if (dir) {
        // Both forms of this first half are 30 columns wide, so the dates line up: 2 + 10 + 4 + 14
        // for a directory and 1 + 12 + 3 + 10 + 4 for a file.
        row = " <" + fitted_name(entry->name, 10) + ">   " + std::string(14, ' ');
    } else {
        row = " " + fitted_name(entry->name, 12) + "   " +
              file_size_text(entry->size) + "    ";
    }
    // Hours 0 and 12 both show as 12, told apart by the "a" or "p": 0 is 12a, 12 is 12p, 13 is 1p.
    const int hour12 = entry->hour % 12 == 0 ? 12 : entry->hour % 12;
    // The second half is 30 columns as well: date 8, gap 4, time 6, gap 5, attributes 5 and 2
    // blanks. The remainders keep each number to two digits.
    row += con::format_text("%02d-%02d-%02d    %2d:%02d%c     %c%c%c%c%c  ", entry->month % 100,
                            entry->day % 100, entry->year % 100, hour12, entry->minute % 100,
                            entry->hour < 12 ? 'a' : 'p', dir ? 'd' : ' ',
                            entry->attributes & attr_read_only ? 'r' : ' ',
                            entry->attributes & attr_hidden ? 'h' : ' ',
                            entry->attributes & attr_archive ? 'a' : ' ',
                            entry->attributes & attr_system ? 's' : ' ');
    put_text(scr, list_x, y, row, attr);
}

selector_outcome edit_pathname(screen& scr, help_library& library, std::string& path, key first_key, const std::string* default_name)
{
    paste_scope paste(scr);
    std::string start = path;
    // The path holds the list's pattern at this point; the directory is kept and the pattern gives
    // way to the file name to save under.
    if (default_name) start = host::split_path(start).dir + *default_name;
    text_field field = text_field_of(start);
    // The key that left the list already counts as input: backspace removes the last character, a
    // character replaces the whole text, and Tab keeps it as it stands.
    if (first_key == key::backspace) {
        if (!field.chars.empty()) field.chars.pop_back();
    } else if (first_key != key::tab && is_character_key(first_key)) {
        field.chars = {typed_character(first_key)};
    }
    field.cursor = field.chars.size();

    key_bar(scr, cancel_key_bar);
    scr.textattr(attr_reverse);
    size_t offset = 0;
    selector_outcome result = selector_outcome::cancelled;
    for (;;) {
        set_cursor_type(scr, con::cursor_shape::hidden);
        offset = path_offset(offset, field.cursor);
        // The offset counts characters of the field, not bytes, so the view never begins inside a
        // UTF-8 sequence. Conversion comes after that, and the cut to 45 columns last.
        const std::string shown = cp437::from_utf8(field.text(std::min(offset, field.chars.size())));
        put_text(scr, path_x, status_y, padded(shown.substr(0, std::min<size_t>(shown.size(), path_width)), path_width),
                 attr_reverse);
        // gotoxy counts from the corner of the current window, so the window is set to the full
        // screen before absolute coordinates are used.
        scr.window(1, 1, con::screen_width, con::screen_height);
        scr.gotoxy(path_x + static_cast<int>(field.cursor - offset), status_y);
        set_cursor_type(scr, field.insert ? con::cursor_shape::underline : con::cursor_shape::block);
        const key k = wait_key(scr);
        if (k == key::esc || k == key::f4) break;
        // Tab goes back to the list and drops what was typed, as path is not written. file_dialog
        // then splits the old pattern path again and lists the same directory.
        if (k == key::tab) {
            result = selector_outcome::path_left;
            break;
        }
        if (k == key::enter) {
            path = field.text();
            result = selector_outcome::path_left;
            break;
        }
        if (k == key::f1) {
            help(scr, library, "edit_pathname");
        } else if (k == key::home) {
            field.cursor = 0;
        } else if (k == key::end) {
            field.cursor = field.chars.size();
        } else if (k != key::space) {
            edit_line(field, k, path_accepts);
        }
    }
    set_cursor_type(scr, con::cursor_shape::hidden);
    return result;
}

selector_outcome select_files(screen& scr, help_library& library, std::string_view title, std::string& path, const std::vector<dir_entry>& entries,
                              int entry_count, bool start_in_edit, const std::string* default_name)
{
    draw_box(scr, box_left, box_top, box_right, box_bottom, box_style::single_reverse, box_divider::above_last_line);
    put_text(scr, title_x, status_y, con::format_text("%-14.14s", std::string(title).c_str()), attr_reverse);
    list_view v;
    v.count = entry_count;
    draw_page(scr, path, entries, v);
    for (;;) {
        // When the dialog opens on the path line, this preset Tab stands in for a key press and
        // leads straight to edit_pathname, without a highlight or a wait. default_name is passed
        // on that one occasion only.
        key k = key::tab;
        const int current = v.top + v.sel;
        // With a count of 0 this still points to the message row, which draw_page leaves out
        // because it goes by the count. The highlight drawing below is what puts the message on
        // the screen.
        const dir_entry* highlighted = current < static_cast<int>(entries.size()) ? &entries[current] : nullptr;
        const bool opening_edit = start_in_edit;
        if (!opening_edit) {
            draw_file_row(scr, v.sel, highlighted, false);
            k = wait_key(scr);
            draw_file_row(scr, v.sel, highlighted, true);
        }
        start_in_edit = false;

        if (k == key::esc || k == key::f4) return selector_outcome::cancelled;
        // The count must be tested, as the message row is no entry to choose. path receives the
        // bare name, which file_dialog resolves against the current directory.
        if (k == key::enter && v.count > 0) {
            path = highlighted->name;
            return highlighted->attributes & attr_directory ? selector_outcome::rescan : selector_outcome::file_chosen;
        }
        // Enter gets this far only on an empty list, and then acts like Tab.
        if (k == key::enter || k == key::tab || k == key::backspace || k == key::ins || k == key::del)
            return edit_pathname(scr, library, path, k == key::enter ? key::tab : k, opening_edit ? default_name : nullptr);
        if (k != key::space && is_character_key(k)) return edit_pathname(scr, library, path, k, nullptr);
        if (k == key::f1) {
            help(scr, library, "select_files");
            continue;
        }
        // The outcome is a rescan even when nothing was made, and path stays as it was. F3 does
        // the same, whatever the answer to its question.
        if (k == key::f2) {
            make_dir(scr, library);
            return selector_outcome::rescan;
        }
        if (k == key::f3) {
            if (v.count == 0) continue;
            delete_entry(scr, highlighted->attributes, highlighted->name);
            return selector_outcome::rescan;
        }
        // A move that returns true has scrolled, so the page is drawn again. Otherwise the old
        // highlight was already removed after the key, and the next pass draws the new one.
        for (const navigation& n : navigation_keys)
            if (n.k == k && n.move(v)) draw_page(scr, path, entries, v);
    }
}

void make_dir(screen& scr, help_library& library)
{
    auto window = saved_window_open(scr, 21, 11, 61, 15);
    key_bar(scr, cancel_key_bar);
    draw_box(scr, 21, 11, 61, 15, box_style::single_reverse, box_divider::above_last_line);
    // The path is only shown. The directory is made from the bare name typed, in the current
    // directory, which file_dialog has set to the listed one.
    std::string dir = host::current_dir();
    if (dir.empty() || dir.back() != '/') dir += '/';
    put_text(scr, 23, 12, "Path " + shortened_path(dir, 33), attr_reverse);
    put_text(scr, 22, 14, padded(" Dir Name", 10), attr_reverse);

    paste_scope paste(scr);
    text_field field;
    bool accepted = false;
    for (;;) {
        set_cursor_type(scr, con::cursor_shape::hidden);
        put_text(scr, 33, 14, padded(cp437::from_utf8(field.text()), 26), attr_reverse);
        scr.window(1, 1, con::screen_width, con::screen_height);
        scr.gotoxy(33 + static_cast<int>(field.cursor), 14);
        set_cursor_type(scr, field.insert ? con::cursor_shape::underline : con::cursor_shape::block);
        const key k = wait_key(scr);
        if (k == key::esc || k == key::f4) break;
        if (k == key::enter) {
            accepted = true;
            break;
        }
        if (k == key::f1) {
            help(scr, library, "make_dir");
        } else if (k != key::space) {
            // In overwrite mode "/" must not replace a character either.
            if (!field.insert && is_character_key(k) && typed_character(k) == "/") continue;
            edit_line(field, k, dir_name_accepts);
        }
    }
    set_cursor_type(scr, con::cursor_shape::hidden);
    // Enter on an empty name closes the window without making anything or reporting an error.
    if (accepted && !field.chars.empty() && !host::make_directory(field.text()))
        message_box(scr, mkdir_failed_text, box_kind::ok);
    saved_window_close(scr, window);
}

void delete_entry(screen& scr, uint8_t attributes, const std::string& name)
{
    auto window = saved_window_open(scr, 21, 11, 60, 15);
    // The question shows the name cut to 8 columns, or 12 for a file, but the removal gets the
    // whole name. It is a bare name, looked up in the current directory.
    if (attributes & attr_directory) {
        // Appended, not "<" + ...: GCC 12 at -O3 warns falsely (-Wrestrict) on that.
        const std::string question = std::string(1, '<').append(cut_name(name, 8)).append(">").append(delete_dir_question);
        if (message_box(scr, question, box_kind::yes_no) == box_answer::yes && !host::remove_directory(name)) message_box(scr, rmdir_failed_text, box_kind::ok);
    } else {
        const std::string question = cut_name(name, 12) + " " + delete_file_question;
        if (message_box(scr, question, box_kind::yes_no) == box_answer::yes && !host::remove_file(name)) message_box(scr, write_protect_text, box_kind::ok);
    }
    saved_window_close(scr, window);
}

std::optional<std::string> file_dialog(screen& scr, help_library& library, std::string_view title, const std::string& path, dialog_mode mode)
{
    std::vector<dir_entry> entries;
    try {
        // Room for the longest list is taken once, before anything is drawn, so that a shortage
        // ends the dialog here. clear keeps the capacity, and the vector need not grow later.
        entries.reserve(max_listed_entries + 1);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    std::string working = path;
    // These outlive a pass of the loop: walking into another directory keeps the wild card in
    // force until a new one is typed.
    std::string pattern_name = "*", pattern_ext = ".*", saved_name;
    int entry_count = 0;
    bool resplit = true, redisplay = false, start_in_edit = mode == dialog_mode::save;
    set_cursor_type(scr, con::cursor_shape::hidden);

    for (;;) {
        if (resplit) {
            host::path_parts p = host::split_path(working);
            // "." and ".." are never files: typed, they walk.
            const bool named_dir = p.name == "." || p.name == "..";
            if (named_dir) {
                p.dir += p.name + p.ext + "/";
                p.name.clear();
                p.ext.clear();
            }
            // A name without a wild card means one file. Only the opening pass of a save keeps it
            // as the default name; in any other case it is the result. For "foo.dat" the save
            // lists "*.dat" and offers "foo.dat" on the path line.
            if (!p.name.empty() && !has_wild_card(p.name + p.ext)) {
                if (start_in_edit) {
                    // The whole name, as given: "foo" and "foo." are two files
                    // here. One without an extension lists with "*.".
                    saved_name = p.name + p.ext;
                    p.name.clear();
                    if (p.ext.empty()) p.ext = ".";
                } else {
                    working = host::absolute_path(host::join_path(p));
                    // On the first pass the dialog has not been drawn yet, so there is no path
                    // line to update.
                    if (redisplay) draw_path_line(scr, working);
                    return working;
                }
            } else {
                // A save given no file name, or a wild card, has nothing to offer for editing and
                // opens on the list like a load.
                start_in_edit = false;
            }
            // The parts left out decide what is kept: "ab*" gives "ab*" with ".*", an extension
            // alone gives "*" with it, and a bare directory leaves the earlier pattern untouched.
            if (!p.name.empty()) pattern_name = p.name;
            if (!p.ext.empty()) pattern_ext = p.ext;
            if (!p.name.empty() && p.ext.empty()) pattern_ext = ".*";
            if (p.name.empty() && !p.ext.empty()) pattern_name = "*";
            // The closing "/" is dropped, except for the root, which would become an empty string.
            if (!p.dir.empty() && p.dir != "/") p.dir.pop_back();
            working = p.dir;
        }
        // A directory that cannot be entered leaves the current one listed.
        host::change_dir(working);
        std::string cwd = host::current_dir();
        const bool readable = !cwd.empty();
        if (!readable) cwd.assign(1, '/');  // not = "/": a false -Wrestrict of GCC 12 at -O3
        if (cwd.back() != '/') cwd += '/';
        // Built from the directory really reached, not from the one asked for, so the path line
        // and the list agree even when the change failed.
        working = cwd + pattern_name + pattern_ext;

        entries.clear();
        entry_count = 0;
        if (readable) scan_directory(working, entries, entry_count);
        // The count stays 0 although the vector now holds one row. select_files relies on that to
        // tell a message from an entry, and on the row being there to show it.
        if (entry_count == 0) entries.assign(1, message_row(readable ? no_match_text : unreadable_text));

        key_bar(scr, selector_key_bar);
        const selector_outcome outcome =
            select_files(scr, library, title, working, entries, entry_count, start_in_edit, saved_name.empty() ? nullptr : &saved_name);
        if (outcome == selector_outcome::cancelled) break;
        if (outcome == selector_outcome::rescan) {
            // The string is used unsplit. After Enter on a directory it is a bare name, entered
            // from the current one; splitting it would take it for a file name. After F2 or F3 it
            // is still the pattern path, which normally names no directory, so the current one is
            // listed afresh.
            resplit = false;
        } else if (outcome == selector_outcome::file_chosen) {
            // A chosen name is returned as it is: its bytes need no parsing.
            const std::string chosen = cwd + working;
            draw_path_line(scr, chosen);
            return chosen;
        } else {
            resplit = true;
        }
        // The path line opens by itself once only; from now on a typed plain name is the result in
        // a save as well.
        start_in_edit = false;
        redisplay = true;
    }
    return std::nullopt;
}
