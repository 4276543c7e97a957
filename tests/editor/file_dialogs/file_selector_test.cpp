// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "terminal/keys.h"
#include "file_dialogs/file_selector.h"
#include "host/paths.h"
#include "host/process.h"
#include "support/file_fixtures.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;

// Checks the file selector from its parts up to the whole dialog. The helpers for matching,
// splitting, scanning, drawing and shortening are fed tables of rows that name the failing case.
// The dialog tests queue keys first, then run the dialog on a headless screen, which stops it once
// the keys run out, and look at the result, the screen text and the disk. The process's current
// directory is shared state: relative patterns such as "*.351" are resolved against it and walking
// through directories changes it, so tests that need a certain directory set it before they open
// the dialog.
constexpr uint16_t enter = code_of(key::enter), esc = code_of(key::esc), tab = code_of(key::tab), backspace = code_of(key::backspace);
constexpr uint16_t f2 = code_of(key::f2), f3 = code_of(key::f3), down = code_of(key::down), end_key = code_of(key::end), pgdn = code_of(key::pgdn);

// Keeps the order of the entries, so one comparison of the result checks the selection and the
// sorting together.
std::vector<std::string> listed_names(const std::vector<dir_entry>& entries)
{
    std::vector<std::string> names;
    for (const dir_entry& e : entries) names.push_back(e.name);
    return names;
}

TEST(FileSelector, WildCards)
{
    struct row {
        const char* name;
        const char* pattern;
        bool match;
    };
    // Both sides are cut at their last dot: "a.b.351" becomes "a.b" and "351", so "a.*.351"
    // matches, while "*.b" fails on "351" against "b". A "*" stops at the first place where the
    // next pattern character fits, without trying later ones: in "AXBYB" against "A*B" it takes
    // "X", "B" matches the first B, and "YB" is left over. Letters match whatever their case, and
    // "?" needs exactly one character.
    const row rows[] = {
        {"noname.351", "*.351", true},
        {"NONAME.351", "*.351", true},
        {"b.351", "*.351", true},
        {"b.350", "*.351", false},
        {"readme.", "*.", true},
        {"readme.", "*.*", true},
        {"a.b.351", "*.351", true},  // name and extension are matched apart
        {".hidden.351", "*.351", true},
        {"a.b.351", "a.*.351", true},
        {"a.b.351", "*.b", false},
        {"AXBYB", "A*B", false},
        {"AXB", "A*B", true},
        {"axb", "A*B", true},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"a\xC3\xA9" "c", "a?c", true},  // one character, two bytes
        {"abc", "abc", true},
        {"abcd", "abc", false},
        {"abc", "abcd", false},
        {"anything", "*", true},
        {".config.", "*.*", true},  // as the scan offers a name without extension
        {".config", "*.351", false},
        {"", "*", true},
        {"", "?", false},
    };
    for (const row& c : rows)
        EXPECT_EQ(match_wildcard(c.name, c.pattern), c.match) << c.name << " against " << c.pattern;
}

TEST(FileSelector, SplitsPathsAtTheLastDot)
{
    struct row {
        const char* path;
        const char* dir;
        const char* name;
        const char* ext;
    };
    // The directory keeps its final slash and the extension its dot. A dot at the very start of a
    // name begins no extension, so ".config" and ".." are all name, and "B:" is an ordinary name,
    // not a drive.
    const row rows[] = {
        {"/a/b/noname.351", "/a/b/", "noname", ".351"},
        {"noname", "", "noname", ""},
        {".config", "", ".config", ""},
        {"/x/a.tar.gz", "/x/", "a.tar", ".gz"},
        {"/x/*.", "/x/", "*", "."},
        {"/x/..", "/x/", "..", ""},
        {"/", "/", "", ""},
        {"B:", "", "B:", ""},
    };
    for (const row& c : rows) {
        const host::path_parts p = host::split_path(c.path);
        EXPECT_EQ(p.dir, c.dir) << c.path;
        EXPECT_EQ(p.name, c.name) << c.path;
        EXPECT_EQ(p.ext, c.ext) << c.path;
        EXPECT_EQ(host::join_path(p), c.path);
    }
}

TEST(FileSelector, ScanSortsDirectoriesFirstByteWise)
{
    test::temp_dir dir;
    // Of these files "c.350" and "README" must be filtered out by "*.351", while the hidden file
    // must stay. The FIFO made below does match the pattern, yet is not expected in the list,
    // since it is neither a regular file nor a directory.
    for (const char* f : {"b.351", "A.351", "a.351", "_x.351", "c.350", ".hidden.351", "README"})
        test::write_bytes(dir / f, {1});
    for (const char* d : {"zdir", "Adir", "-dash"}) fs::create_directory(dir / d);
    ::mkfifo((dir / "fifo.351").c_str(), 0666);

    std::vector<dir_entry> entries;
    // Starts at a value no scan can give, so a count that was never written shows up.
    int count = -1;
    EXPECT_TRUE(scan_directory(dir / "*.351", entries, count));
    // Directories come first whatever the pattern, then files, each group in byte order: "-"
    // (0x2D), "." (0x2E), "A" (0x41), "_" (0x5F), "a" (0x61). So ".." is not necessarily the first
    // entry; here "-dash" precedes it.
    EXPECT_EQ(listed_names(entries), (std::vector<std::string>{"-dash", "..", "Adir", "zdir", ".hidden.351",
                                                               "A.351", "_x.351", "a.351", "b.351"}));
    // Four directories, with ".." among them, and five files.
    EXPECT_EQ(count, 9);
    // Compares the whole attribute value, so a hidden bit set because of the leading dot would
    // fail here.
    EXPECT_EQ(entries[1].attributes, attr_directory) << ".. is not hidden";
    EXPECT_EQ(entries[4].attributes, attr_hidden);

    // The same vector is used again: a scan replaces the old entries and does not append to them.
    // "*." selects names without an extension.
    scan_directory(dir / "*.", entries, count);
    EXPECT_EQ(listed_names(entries), (std::vector<std::string>{"-dash", "..", "Adir", "zdir", "README"}))
        << "a name without extension keeps its case and gets no dot";

    // What else the root holds depends on the machine, so only the absence of ".." is checked.
    scan_directory("/*.nothing-has-this", entries, count);
    for (const dir_entry& e : entries) EXPECT_NE(e.name, "..") << "no .. in /";
}

TEST(FileSelector, ListsTheFirst320)
{
    test::temp_dir dir;
    // Numbers from 1000 to 1329 have equal length, so byte order is also number order. With 330
    // files the directory holds more than the list takes.
    for (int i = 0; i < 330; ++i) test::write_bytes(dir / ("f" + std::to_string(1000 + i).append(".351")), {});
    std::vector<dir_entry> entries;
    int count = 0;
    scan_directory(dir / "*.351", entries, count);
    EXPECT_EQ(count, 320);
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(), compare_entry_names));

    // End reaches the last of them; PgDn stops with the last page full.
    test::headless_screen hs;
    // The dialog scans by itself, so it needs the same directory as the scan above for
    // entries[319] to be its last entry too.
    fs::current_path(dir.path());
    std::string path = "*.351";
    hs.keys().key(end_key);
    EXPECT_FALSE(hs.run([&] { file_dialog(test::scr(), test::ed().help, " Load CH Data", path, dialog_mode::load); }));
    EXPECT_EQ(test::text_at(11, 17, 10), " " + entries[319].name);
    EXPECT_EQ(test::scr().attr_at(12, 17), 0x07) << "highlight on the last line";
}

// The list keys page through 25 files, ten lines at a time.
TEST(FileSelector, ListKeysScrollAndPage)
{
    constexpr uint16_t up = code_of(key::up), pgup = code_of(key::pgup), home = code_of(key::home);
    std::vector<dir_entry> entries;
    for (int i = 0; i < 25; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%02d.351", i);
        // The fields after the name are attributes, year, month, day, hour, minute and size. The
        // number in each name is the entry's index, so the first name shown tells how far the list
        // has scrolled.
        entries.push_back({name, 0, 2026, 1, 1, 0, 0, 10});
    }
    struct row {
        const char* name;
        std::vector<uint16_t> keys;
        const char* first_shown;
        int highlighted_line;
    };
    const std::vector<uint16_t> ten_downs(10, down);
    // Eleven keys, of which the first is then replaced by End, leaving ten Ups.
    std::vector<uint16_t> end_then_ten_ups(11, up);
    end_then_ten_ups[0] = end_key;
    const row rows[] = {
        {"down moves the highlight", {down, down}, "f00.351", 2},
        {"down past the last line scrolls", ten_downs, "f01.351", 9},
        {"pgdn keeps the line", {down, down, down, pgdn}, "f10.351", 3},
        {"second pgdn fills the last page", {pgdn, pgdn}, "f15.351", 0},
        {"pgup from the last page", {pgdn, pgdn, pgup}, "f05.351", 0},
        {"end shows the last page", {end_key}, "f15.351", 9},
        {"up past the first line scrolls back", end_then_ten_ups, "f14.351", 0},
        {"home goes to the first entry", {end_key, home}, "f00.351", 0},
    };
    for (const row& r : rows) {
        // A new screen for each row, so no keys or screen contents carry over from the row before.
        test::headless_screen hs;
        for (uint16_t k : r.keys) hs.keys().key(k);
        std::string path = "/x/*.351";
        EXPECT_FALSE(hs.run([&] { select_files(test::scr(), test::ed().help, " Load CH Data", path, entries, 25, false, nullptr); })) << r.name;
        // Column 11 holds the blank before the name, so the name itself starts at 12.
        EXPECT_EQ(test::text_at(12, 8, 7), r.first_shown) << r.name;
        // Stays -1 when no line is highlighted, which matches no row and fails the test.
        int highlighted = -1;
        for (int line = 0; line < 10; ++line)
            if (test::attr_of(11, 8 + line, 60) == 0x07) highlighted = line;
        EXPECT_EQ(highlighted, r.highlighted_line) << r.name;
    }
}

TEST(FileSelector, RowLayout)
{
    test::headless_screen hs;
    dir_entry file{"channels.351", attr_read_only, 2026, 12, 22, 0, 5, 1694};
    dir_entry dir{"work", attr_directory | attr_hidden, 2025, 1, 2, 13, 45, 4096};
    dir_entry long_file{"a-very-long-file-name.351", 0, 2026, 3, 4, 12, 0, 7};
    dir_entry long_dir{"a-long-directory", attr_directory, 2026, 3, 4, 23, 59, 0};
    dir_entry glyphs{"\xC3\xA9t\xC3\xA9\xE2\x82\xAC.351", 0, 2026, 3, 4, 9, 9, 1};
    dir_entry overlong{"a\xC0\xAF" "b.351", 0, 2026, 3, 4, 9, 9, 1};
    struct row {
        const char* name;
        const dir_entry* entry;
        const char* text;
    };
    // Names get twelve columns, the brackets of a directory included. A longer file name keeps 11
    // characters and a longer directory name 9, followed by "~". Directories show no size, even
    // with 4096 in the entry. Hour 0 is shown as 12a and hour 12 as 12p. Width goes by characters,
    // not bytes: the three bytes of the euro sign give one "?", whereas the invalid pair C0 AF
    // gives one "?" for each byte and never a "/".
    const row rows[] = {
        {"file", &file, " channels.351         1694    12-22-26    12:05a      r     "},
        {"directory", &dir, " <work      >                 01-02-25     1:45p     d h    "},
        {"long file name", &long_file, " a-very-long~            7    03-04-26    12:00p            "},
        {"long directory name", &long_dir, " <a-long-di~>                 03-04-26    11:59p     d      "},
        {"UTF-8 name", &glyphs, " \u00e9t\u00e9?.351                1    03-04-26     9:09a            "},
        {"overlong \"/\"", &overlong, " a??b.351                1    03-04-26     9:09a            "},
        {"blank", nullptr, "                                                            "},
    };
    for (const row& c : rows) {
        draw_file_row(test::scr(), 2, c.entry, true);
        EXPECT_EQ(test::text_at(11, 10, 60), c.text) << c.name;
        EXPECT_EQ(test::attr_of(11, 10, 60), 0x70) << c.name;
    }
    // The last argument is true for a plain row (0x70) and false for the highlighted one (0x07).
    draw_file_row(test::scr(), 3, &file, false);
    EXPECT_EQ(test::attr_of(11, 11, 60), 0x07) << "highlighted";
}

TEST(FileSelector, SizeAlwaysTakesTenColumns)
{
    struct row {
        const char* name;
        int64_t size;
        const char* shown;
    };
    // Up to ten digits are shown as bytes. Beyond that the size is divided by 1024, rounding down,
    // until at most nine digits are left beside the unit letter. So 1024 * 1000000000 would need
    // ten digits in K and becomes 1000000000 / 1024 = 976562M.
    const row rows[] = {
        {"empty", 0, "         0"},
        {"a channel data file", 1694, "      1694"},
        {"the largest in bytes", 9999999999, "9999999999"},
        {"eleven digits", 10000000000, "  9765625K"},
        {"10 GiB", 10737418240, " 10485760K"},
        {"the largest in kilobytes", 1024 * int64_t{999999999} + 1023, "999999999K"},
        {"megabytes", 1024 * int64_t{1000000000}, "   976562M"},
        {"10 PiB", int64_t{10} << 50, " 10485760G"},
        {"the largest file there can be", INT64_MAX, "  8388607T"},
    };
    for (const row& c : rows) EXPECT_EQ(file_size_text(c.size), c.shown) << c.name;
}

TEST(FileSelector, PathShortening)
{
    struct row {
        std::string path;
        int width;
        std::string shown;
    };
    const std::string deep = "/home/user/channels/backup/old/newer/data/*.351";
    // A path that fits is padded on the right. Otherwise six columns go to the blanks and "/...",
    // and the tail starts at a whole component. At width 45 there is room for 39 characters; the
    // last 39 of the path begin inside "user", so the tail starts at "channels" with 36 characters
    // and 3 blanks follow. At width 33 the 27 characters from "backup" fit exactly. A single long
    // name has no slash to start at and is cut in the middle.
    const row rows[] = {
        {"/tmp/*.351", 45, "/tmp/*.351" + std::string(35, ' ')},
        {deep, 45, "  /...channels/backup/old/newer/data/*.351   "},
        {deep, 33, "  /...backup/old/newer/data/*.351"},
        {"/" + std::string(50, 'n'), 45, "  /..." + std::string(39, 'n')},
    };
    for (const row& c : rows) {
        const std::string got = shortened_path(c.path, c.width);
        EXPECT_EQ(got.size(), static_cast<size_t>(c.width)) << c.path;
        EXPECT_EQ(got, c.shown.substr(0, c.width)) << c.path;
    }
}

// The selector on a small directory tree, driven by keys.
class SelectorDialog : public ::testing::Test {
protected:
    // Runs before each test on a new temporary directory, so files made or deleted by one test do
    // not reach the next. Changing into it lets the tests pass bare patterns and names.
    void SetUp() override
    {
        test::write_bytes(dir / "one.351", {1});
        test::write_bytes(dir / "two.351", {2});
        test::write_bytes(dir / "a-very-long-file-name.351", {3});
        fs::create_directory(dir / "sub");
        test::write_bytes(dir / "sub/inner.351", {4});
        fs::current_path(dir.path());
    }
    // Keys must be queued before the call. If they run out, hs.run ends the dialog before the
    // assignment to result, which then keeps its -1. A choice is written back to path, so a
    // further open that should list files needs a fresh pattern.
    int open(std::string& path, int save_mode = 0)
    {
        int result = -1;
        // 0 with path the chosen one, 1 cancelled, -1 still open.
        returned = hs.run([&] {
            const std::optional<std::string> chosen =
                file_dialog(test::scr(), test::ed().help, save_mode ? " Save CH Data" : " Load CH Data", path,
                            save_mode ? dialog_mode::save : dialog_mode::load);
            if (chosen) path = *chosen;
            result = chosen ? 0 : 1;
        });
        return result;
    }
    test::temp_dir dir;
    test::headless_screen hs;
    bool returned = false;
};

TEST_F(SelectorDialog, ChoosingAFileReturnsItsWholePath)
{
    // Entries: "..", "sub", then a-very-long-file-name.351, one.351, two.351.
    std::string path = "*.351";
    // The highlight starts on "..", so two Downs reach the third entry.
    hs.keys().key(down).key(down).key(enter);
    EXPECT_EQ(open(path), 0);
    EXPECT_EQ(path, dir / "a-very-long-file-name.351") << "the whole name, not the cut one";
}

TEST_F(SelectorDialog, WalksIntoAndUp)
{
    std::string path = "*.351";
    hs.keys().key(down).key(enter);  // into sub
    EXPECT_EQ(open(path), -1);
    EXPECT_EQ(host::current_dir(), dir / "sub");
    EXPECT_TRUE(test::screen_shows("inner.351"));
    EXPECT_EQ(test::text_at(26, 19, static_cast<int>(dir.path().size()) + 10), dir.path() + "/sub/*.351");

    hs.keys().key(enter);  // ".." is the first entry
    std::string again = "*.351";
    // The first dialog left the process in sub, so this one starts there and Enter on ".." goes
    // back up.
    EXPECT_EQ(open(again), -1);
    EXPECT_EQ(host::current_dir(), dir.path());
}

TEST_F(SelectorDialog, HugeFileKeepsItsRowInsideTheFrame)
{
    // Sparse: ten gigabytes that take no room on the disk.
    test::write_bytes(dir / "huge.351", {});
    // 10 << 30 is 10737418240, eleven digits, so the size has to switch to kilobytes to stay in
    // its ten columns.
    fs::resize_file(dir / "huge.351", uint64_t{10} << 30);
    std::string path = "h*.351";
    open(path);
    // Entries: "..", "sub", huge.351; the frame's borders at columns 10 and 71.
    const std::string row = test::text_at(10, 10, 62);
    const std::string start = "\u2502 huge.351        10485760K    ";
    EXPECT_EQ(row.substr(0, start.size()), start) << row;
    // The border character takes three bytes in UTF-8, so the last three bytes are exactly the
    // right border.
    EXPECT_EQ(row.substr(row.size() - 3), "\u2502") << row;
}

TEST_F(SelectorDialog, TypedPathReturnsAtOnce)
{
    fs::create_symlink("sub/inner.351", dir / "link.351");
    struct row {
        const char* typed;
        const char* returned;  // under the test's directory
    };
    // The result is made absolute by its text alone: "sub/../x/./a.351" becomes "/x/a.351"
    // although no directory x exists. The files need not exist either, even when loading.
    const row rows[] = {
        {"sub/new.351", "/sub/new.351"},
        {"Foo.", "/Foo."},  // a trailing dot is part of the name
        {"./--dash.351", "/--dash.351"},
        {"sub/../x/./a.351", "/x/a.351"},
        {"sub//.//b.351", "/sub/b.351"},
        {"link.351", "/link.351"},  // the link itself, not resolved
    };
    for (const row& c : rows) {
        std::string path = "*.351";
        // Typing a character on the list opens the path line with that character in place of the
        // old pattern, so nothing has to be deleted first.
        hs.keys().text(c.typed).key(enter);
        EXPECT_EQ(open(path), 0) << c.typed;
        EXPECT_EQ(path, dir.path() + c.returned) << c.typed;
    }
}

TEST(FileSelector, AbsolutePathsAreLexicallyNormal)
{
    struct row {
        const char* path;
        const char* normal;
    };
    // ".." directly under the root is dropped, "..." is an ordinary name, and a double slash at
    // the start shrinks to one.
    const row rows[] = {
        {"/a/./b//c/../d.351", "/a/b/d.351"},
        {"//srv///x.351", "/srv/x.351"},
        {"/../x.351", "/x.351"},
        {"/a/.../b.", "/a/.../b."},
        {"", ""},
    };
    for (const row& c : rows) EXPECT_EQ(host::absolute_path(c.path), c.normal) << c.path;
}

TEST_F(SelectorDialog, TypedWildCardListsWithIt)
{
    std::string path = "*.351";
    // Tab, unlike a typed letter, opens the path line with its text kept. Three Backspaces turn
    // "*.351" into "*.", and the new text makes it "*.35?". A path with a wild card is listed, not
    // returned, so the dialog stays open.
    hs.keys().key(tab).key(backspace).key(backspace).key(backspace).text("35?").key(enter);
    EXPECT_EQ(open(path), -1);
    EXPECT_TRUE(test::screen_shows("one.351"));
    hs.keys().key(tab).key(backspace).key(backspace).key(backspace).text("xyz").key(enter);
    std::string other = "*.351";
    EXPECT_EQ(open(other), -1);
    EXPECT_FALSE(test::screen_shows("one.351"));
    EXPECT_TRUE(test::screen_shows("sub")) << "directories whatever the wild card";
}

TEST(FileSelector, EmptyList)
{
    test::headless_screen hs;
    // The message travels as an entry of its own, marked by the last field, while the count passed
    // below is 0.
    const std::vector<dir_entry> entries = {{" < No file matching wild-card. > ", 0, 0, 0, 0, 0, 0, 0, true}};
    std::string path = "/x/*.351";
    // With no file to choose, Enter goes to the path line and keeps its text, so the "y" lands
    // behind the pattern.
    hs.keys().key(f3).key(enter).text("y");
    EXPECT_FALSE(hs.run([&] { select_files(test::scr(), test::ed().help, " Load CH Data", path, entries, 0, false, nullptr); }));
    EXPECT_EQ(test::text_at(11, 8, 33), " < No file matching wild-card. > ") << "row 0 shows the message";
    EXPECT_EQ(test::text_at(26, 19, 10), "/x/*.351y ") << "F3 did nothing, Enter opened the path line";
}

TEST_F(SelectorDialog, SaveModeOpensThePathLineWithTheName)
{
    std::string path = "noname.351";
    // One Enter is enough because save mode starts on the path line with the name already in it.
    hs.keys().key(enter);
    EXPECT_EQ(open(path, 1), 0);
    EXPECT_EQ(path, dir / "noname.351");

    // Without an extension the list shows "*." and the path line the name as
    // it is: "plain" and "plain." are two files.
    for (const std::string name : {"plain", "plain."}) {
        std::string path = name;
        // No keys are queued: the dialog draws itself, waits and is stopped, so the path line can
        // be read untouched.
        hs.keys();
        EXPECT_EQ(open(path, 1), -1);
        const std::string shown = dir.path() + "/" + name;
        // Reads one column more than the expected text; the blank there proves that "plain" got no
        // dot added.
        EXPECT_EQ(test::text_at(26, 19, static_cast<int>(shown.size()) + 1), shown + " ") << name;
        hs.keys().key(enter);
        EXPECT_EQ(open(path, 1), 0);
        EXPECT_EQ(path, dir / name);
    }
}

TEST_F(SelectorDialog, LongPathCanBeTyped)
{
    std::string path = "*.351";
    const std::string long_name = std::string(200, 'p') + ".351";
    // 205 characters in the name alone, more than the line can show at once.
    hs.keys().text(long_name).key(enter);
    EXPECT_EQ(open(path), 0);
    EXPECT_EQ(path, dir / long_name) << "nothing cut at 79";
}

TEST_F(SelectorDialog, MakeDirectory)
{
    std::string path = "*.351";
    // The refused characters are skipped one by one while the rest of the name is still taken.
    hs.keys().key(f2).text("New Dir/x").key(enter);
    EXPECT_EQ(open(path), -1);
    EXPECT_TRUE(fs::is_directory(dir / "NewDirx")) << "case kept, \"/\" and blanks refused";

    // Making a directory does not enter it, so this one is again created beside the others.
    hs.keys().key(f2).text(std::string(30, 'm')).key(enter);
    std::string p2 = "*.351";
    open(p2);
    EXPECT_TRUE(fs::is_directory(dir / std::string(25, 'm'))) << "25 characters at most";

    // "sub" already exists, so making it fails; the dialog reports that and stays open.
    hs.keys().key(f2).text("sub").key(enter);
    std::string p3 = "*.351";
    EXPECT_EQ(open(p3), -1);
    EXPECT_TRUE(test::screen_shows("The appointed directory cannot be made."));
}

// Ctrl-U clears an input line, as in a shell.
TEST_F(SelectorDialog, CtrlUClearsTheLine)
{
    const uint16_t ctrl_u = code_of(key::ctrl_u);
    std::string on_path_line = "*.351";
    // Without the clearing the path would end in "gonesub/kept.351".
    hs.keys().text("gone").key(ctrl_u).text("sub/kept.351").key(enter);
    EXPECT_EQ(open(on_path_line), 0);
    EXPECT_EQ(on_path_line, dir / "sub/kept.351") << "the path line";

    std::string on_dir_name = "*.351";
    hs.keys().key(f2).text("gone").key(ctrl_u).text("new").key(enter);
    EXPECT_EQ(open(on_dir_name), -1);
    EXPECT_TRUE(fs::is_directory(dir / "new")) << "the directory name";
    EXPECT_FALSE(fs::exists(dir / "gonenew"));
}

TEST_F(SelectorDialog, PasteReachesOnlyThePathLineAndTheDirectoryName)
{
    std::string on_list = "*.351";
    // Had the paste reached the path line, Enter would have returned a file and open would give 0.
    hs.keys().paste("two.351").key(down).key(enter);
    EXPECT_EQ(open(on_list), -1);
    EXPECT_EQ(host::current_dir(), dir / "sub") << "the paste on the list was dropped, Down Enter went into sub";

    // The walk into sub changed the current directory, and the paths below are expected in the
    // test's own one.
    fs::current_path(dir.path());
    std::string on_path_line = "*.351";
    // The typed "s" opens the path line first; the paste is then added to it, giving
    // "sub/new.351".
    hs.keys().text("s").paste("ub/new.351").key(enter);
    EXPECT_EQ(open(on_path_line), 0);
    EXPECT_EQ(on_path_line, dir / "sub/new.351") << "pasted into the path line";

    std::string on_dir_name = "*.351";
    hs.keys().key(f2).paste("pasted").key(enter);
    EXPECT_EQ(open(on_dir_name), -1);
    EXPECT_TRUE(fs::is_directory(dir / "pasted")) << "pasted into the directory name";
}

TEST_F(SelectorDialog, DeleteFileAndDirectory)
{
    // Entries: "..", "sub", a-very-long-file-name.351, one.351, two.351.
    std::string path = "*.351";
    // Three Downs from ".." reach one.351, and "Y" answers the question F3 asks.
    hs.keys().key(down).key(down).key(down).key(f3).text("Y");
    EXPECT_EQ(open(path), -1);
    EXPECT_FALSE(fs::exists(dir / "one.351"));

    // Each new dialog starts on the first entry again, so one Down is enough for sub.
    hs.keys().key(down).key(f3).text("Y");
    std::string p2 = "*.351";
    EXPECT_EQ(open(p2), -1);
    EXPECT_TRUE(test::screen_shows("The directory cannot be deleted.")) << "sub is not empty";
    EXPECT_TRUE(fs::exists(dir / "sub"));

    // Only an empty directory can be deleted, so its file goes first, outside the dialog.
    fs::remove(dir / "sub/inner.351");
    hs.keys().key(down).key(f3).text("N");
    std::string p3 = "*.351";
    open(p3);
    EXPECT_TRUE(fs::exists(dir / "sub")) << "No keeps it";
    hs.keys().key(down).key(f3).text("Y");
    std::string p4 = "*.351";
    open(p4);
    EXPECT_FALSE(fs::exists(dir / "sub"));
}

// The questions cut a name to their columns as "%-8.8s" and "%-12.12s" do:
// no "~" there, which belongs to the list.
TEST_F(SelectorDialog, DeleteQuestionsCutTheName)
{
    // Sorts between ".." and "sub", which puts it one Down away and moves the first file to three
    // Downs.
    fs::create_directory(dir / "abcdefghij");
    struct row {
        const char* name;
        int downs;
        const char* question;
    };
    const row rows[] = {
        {"directory", 1, "<abcdefgh> Deleting directory. OK?"},
        {"file", 3, "a-very-long-  Deleting file. OK?"},
    };
    for (const row& c : rows) {
        for (int i = 0; i < c.downs; ++i) hs.keys().key(down);
        // No answer is queued, so the question is still on the screen when the dialog stops and
        // nothing is deleted. The second row therefore finds the same list.
        hs.keys().key(f3);
        std::string path = "*.351";
        EXPECT_EQ(open(path), -1) << c.name;
        EXPECT_TRUE(test::screen_contains(c.question)) << c.name;
    }
}

TEST_F(SelectorDialog, EscCancels)
{
    std::string path = "*.351";
    // The five entries fill less than a page, so PgDn has nowhere to scroll before Esc leaves the
    // dialog.
    hs.keys().key(pgdn).key(esc);
    EXPECT_EQ(open(path), 1);
    EXPECT_EQ(path, "*.351");
}

}  // namespace

namespace {

TEST(FileSelector, ChosenNameKeepsItsBytes)
{
    test::temp_dir dir;
    const std::string name = "caf\xC3\xA9 \xE2\x82\xAC.351";  // é has a glyph, € has none
    test::write_bytes(dir / name, {1});
    fs::current_path(dir.path());
    test::headless_screen hs;
    std::string path = "*.351";
    hs.keys().key(down);
    EXPECT_FALSE(hs.run([&] { file_dialog(test::scr(), test::ed().help, " Load CH Data", path, dialog_mode::load); }));
    // Ten columns for a name of 13 bytes: the character without a glyph is shown as a single "?".
    EXPECT_EQ(test::text_at(12, 9, 10), "caf\u00e9 ?.351");
    // The second dialog starts on ".." again, so the Down is needed once more.
    hs.keys().key(down).key(enter);
    path = "*.351";
    std::optional<std::string> chosen;
    // Stops the test here if the dialog did not return, since the value read below would not
    // exist.
    ASSERT_TRUE(hs.run([&] { chosen = file_dialog(test::scr(), test::ed().help, " Load CH Data", path, dialog_mode::load); }));
    ASSERT_TRUE(chosen.has_value());
    // The "?" belongs to the screen only; the returned path carries the name's original bytes,
    // without which the file could not be opened.
    EXPECT_EQ(*chosen, dir / name);
}

}  // namespace
