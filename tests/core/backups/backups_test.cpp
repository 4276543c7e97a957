// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Backups of what the radio sent: names, the safe save, pruning, listing.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

#include "radio/radio_data.h"
#include "backups/backups.h"
#include "files/ch_data_format.h"
#include "radio/codec.h"
#include "support/file_fixtures.h"

namespace {

namespace fs = std::filesystem;

// Saves encoded radio images as backups in temporary directories under a fixed clock, then checks
// the names, bytes, permissions, pruning, index and list that result. A radio is built in memory,
// encoded, and handed to save_backup with a directory, a time in seconds and a model; the outcome
// is read from the directory itself or through list_backups. The fixture holds the process in UTC,
// which the spelled-out names rely on. Some tests also change the environment, the file size limit
// or the umask for the whole process and set the old value again, so they must not share a process
// with tests running in parallel.
constexpr int64_t day = 24 * 3600;
// 2026-12-22 06:30:00 UTC: the fake clock of these tests.
constexpr int64_t now = 1797921000;

// Names carry the local time; the tests fix the zone so that they can spell them.
class Backups : public ::testing::Test {
protected:
    // Keeps the caller's TZ and switches to UTC. tzset has to follow setenv, because the C library
    // converts local times with the zone it last loaded.
    void SetUp() override
    {
        // The text is copied at once, since the pointer from getenv may not outlive the setenv
        // below.
        const char* tz = std::getenv("TZ");
        if (tz) saved_tz_ = tz;
        had_tz_ = tz != nullptr;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    // Puts TZ back and loads the zone again, so that later tests in this process see the local
    // time they started with.
    void TearDown() override
    {
        if (had_tz_)
            ::setenv("TZ", saved_tz_.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::string saved_tz_;
    // Tells an unset TZ from an empty one: both leave saved_tz_ empty, but the first must be unset
    // again and the second set to "".
    bool had_tz_ = false;
};

// A backup directory as save_backup makes one: the user's alone.
class private_dir : public test::temp_dir {
public:
    private_dir() { fs::permissions(path(), fs::perms::owner_all); }
};

// An image with the given memory channels in use on the given frequencies.
image_buffer image_with(std::initializer_list<std::pair<int, int32_t>> channels)
{
    // Rows not given stay as the start-up data has them. The list test expects 2 channels for an
    // image made with rows 0 and 7, so those other rows have to be blank.
    radio_data radio = start_up_radio_data(radio_model::rz351);
    // The row is used as an index without a check, and the frequency is in hertz: {3, 145500000}
    // puts row 3 on 145.5 MHz, for receive and transmit alike.
    for (const auto& [row, hz] : channels) {
        radio.channels[row].blank = 0;
        radio.channels[row].rxfreq = radio.channels[row].txfreq = hz;
    }
    return encode_image(radio);
}

// Gives the names of all entries in a directory, subdirectories too, but without the index that is
// kept beside the backups, so that a size counts backups and strays. A set is used because a
// directory is read in no fixed order. A directory that does not exist makes the iterator throw.
std::set<std::string> names_in(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename() != backup_index_name) names.insert(e.path().filename().string());
    return names;
}

// The backup name of a time, as save_backup gives it in UTC.
std::string stamp(int64_t t)
{
    const time_t when = static_cast<time_t>(t);
    // gmtime_r is used instead of local time, so the expected name does not itself depend on the
    // zone the fixture has set. The time now gives "20261222-063000".
    struct tm parts {};
    ::gmtime_r(&when, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

TEST_F(Backups, NamedByTheTimeModelAndSecond)
{
    test::temp_dir dir;
    const std::string where = dir / "data/rz35x/backups";  // made as needed
    const image_buffer image = image_with({{3, 145500000}});
    const std::string names[] = {"20261222-063000-RZ351.351", "20261222-063000-RZ351-2.351",
                                 "20261222-063000-RZ351-3.351"};
    for (const std::string& name : names) {
        const backup_result r = save_backup(image, where, now, radio_model::rz351);
        EXPECT_EQ(r.path, where + "/" + name);
        EXPECT_EQ(r.problem, "");
    }
    EXPECT_EQ(save_backup(image, where, now, radio_model::rz350).path, where + "/20261222-063000-RZ350.350");
    EXPECT_EQ(save_backup(image, where, now + 1, radio_model::rz351).path, where + "/20261222-063001-RZ351.351");
    EXPECT_EQ(names_in(where).size(), 5u);
    for (const std::string& name : names)
        EXPECT_EQ(test::read_bytes(where + "/" + name), ch_data_file_bytes(image)) << name;
    EXPECT_EQ(names_in(where + "/.."), std::set<std::string>{"backups"}) << "no temporary file is left";
}

TEST_F(Backups, OldOnesGoButNeverTheNewestTwenty)
{
    struct prune_case {
        const char* name;
        int young, old;  // backups there before: days 1..young, then 400..400+old
        size_t left;     // after the new one
    };
    const prune_case cases[] = {
        {"only old ones: the newest 19 stay beside the new one", 0, 25, 20},
        {"young ones stay however many", 30, 0, 31},
        {"old ones behind 20 young ones go", 22, 5, 23},
        {"a few old ones within the newest 20 stay", 10, 5, 16},
    };
    const image_buffer image = image_with({});
    for (const prune_case& c : cases) {
        SCOPED_TRACE(c.name);
        private_dir dir;
        std::set<std::string> expected{stamp(now) + "-RZ351.351"};
        std::vector<std::string> by_age;
        for (int i = 1; i <= c.young; ++i) by_age.push_back(stamp(now - i * day) + "-RZ351.351");
        for (int i = 0; i < c.old; ++i) by_age.push_back(stamp(now - (400 + i) * day) + "-RZ350.350");
        for (const std::string& name : by_age) test::write_bytes(dir / name, ch_data_file_bytes(image));
        for (size_t i = 0; i < by_age.size(); ++i)
            if (i < 19 || i < static_cast<size_t>(c.young)) expected.insert(by_age[i]);
        ASSERT_NE(save_backup(image, dir.path(), now, radio_model::rz351).path, "");
        EXPECT_EQ(names_in(dir.path()), expected);
        EXPECT_EQ(names_in(dir.path()).size(), c.left);
    }
}

// backups --prune: all of the last 30 days, then the newest three of each
// radio and kind, and always a radio's newest complete one.
TEST_F(Backups, PruneOnDemandKeepsEachRadiosNewest)
{
    private_dir dir;
    const image_buffer image = image_with({{1, 145500000}});
    // Made oldest first, so that the index's order is the age's.
    struct made {
        int days_ago;
        const char* radio;
        backup_kind kind;
        bool complete;
    };
    const made backups[] = {
        {300, "111111", backup_kind::read, true},          // A's newest complete: kept however old
        {200, "222222", backup_kind::read, true},          // B's fifth read before the cutoff: goes
        {199, "222222", backup_kind::read, true},          // the fourth: goes
        {198, "222222", backup_kind::read, true},          // the third: kept
        {197, "222222", backup_kind::before_write, true},  // another kind: kept
        {100, "111111", backup_kind::read, false},         // A, incomplete: among its newest three, kept
        {96, "222222", backup_kind::read, true},           // the second
        {95, "222222", backup_kind::read, false},          // the first
        {5, "222222", backup_kind::read, true},            // young, and B's newest complete: kept
    };
    std::vector<std::string> names;
    for (const made& m : backups) {
        backup_info info;
        info.radio_serial = m.radio;
        info.kind = m.kind;
        info.complete = m.complete;
        info.port = "COM1";
        const backup_result r = save_backup(image, dir.path(), now - m.days_ago * day, radio_model::rz351, info);
        ASSERT_EQ(r.problem, "");
        names.push_back(fs::path(r.path).filename().string());
    }
    const std::vector<std::string> expected = {names[2], names[1]};
    const prune_outcome dry = prune_backups(dir.path(), now, true);
    EXPECT_EQ(dry.removed, expected);
    EXPECT_EQ(names_in(dir.path()).size(), std::size(backups)) << "a dry run removes nothing";
    const prune_outcome done = prune_backups(dir.path(), now, false);
    EXPECT_EQ(done.removed, expected);
    EXPECT_EQ(done.kept, std::size(backups) - 2);
    EXPECT_EQ(done.problem, "");
    EXPECT_FALSE(names_in(dir.path()).count(names[1]) || names_in(dir.path()).count(names[2]));
    // The index still knows every one that is left, in its order and with its radio.
    const std::vector<backup_entry> left = list_backups(dir.path());
    ASSERT_EQ(left.size(), std::size(backups) - 2);
    EXPECT_EQ(left.front().name, names.back());
    EXPECT_EQ(left.back().info.radio_serial, "111111");
    EXPECT_GT(left.back().info.sequence, 0);
    EXPECT_EQ(prune_backups(dir.path(), now, false).removed, std::vector<std::string>{}) << "nothing more to go";
}

TEST_F(Backups, PruningLooksAtTheNameAndLeavesOtherFilesAlone)
{
    private_dir dir;
    const image_buffer image = image_with({});
    for (int i = 1; i <= 20; ++i) test::write_bytes(dir / (stamp(now - i * 3600) + "-RZ351.351"), {});
    const std::string a_year = stamp(now - 365 * day) + "-RZ351.351";
    const std::string older = stamp(now - 365 * day - 1) + "-RZ351.351";
    const std::string older_second = stamp(now - 365 * day - 1) + "-RZ351-2.351";
    const std::string others[] = {
        "notes.txt", stamp(now - 900 * day) + "-RZ351.txt", stamp(now - 900 * day) + "-RZ351.350",
        stamp(now - 900 * day) + "-RZ351-1.351", stamp(now - 900 * day) + "-RZ352.352", "mine.351",
    };
    for (const std::string& name : {a_year, older, older_second}) test::write_bytes(dir / name, {});
    for (const std::string& name : others) test::write_bytes(dir / name, {});
    fs::create_directory(dir / (stamp(now - 900 * day) + "-RZ351.351"));
    ASSERT_NE(save_backup(image, dir.path(), now, radio_model::rz351).path, "");
    const std::set<std::string> left = names_in(dir.path());
    EXPECT_TRUE(left.count(a_year)) << "exactly a year old is not older than a year";
    EXPECT_FALSE(left.count(older));
    EXPECT_FALSE(left.count(older_second));
    for (const std::string& name : others) EXPECT_TRUE(left.count(name)) << name;
    EXPECT_EQ(left.size(), 1u + 20 + 1 + std::size(others) + 1);
}

TEST_F(Backups, ADirectoryThatCannotBeWrittenOnlyGivesAProblem)
{
    test::temp_dir dir;
    const image_buffer image = image_with({});
    test::write_bytes(dir / "file", {1});
    for (const std::string& where : {std::string(), dir / "file", dir / "file/backups"}) {
        const backup_result r = save_backup(image, where, now, radio_model::rz351);
        EXPECT_EQ(r.path, "") << where;
        EXPECT_NE(r.problem, "") << where;
    }
    fs::create_directory(dir / "locked");
    fs::permissions(dir / "locked", test::locked_directory);
    const std::string fault = test::run_unprivileged([&]() -> std::string {
        for (const std::string& where : {dir / "locked", dir / "locked/backups"}) {
            const backup_result r = save_backup(image, where, now, radio_model::rz351);
            if (!r.path.empty() || r.problem.empty()) return where + " gave no problem";
        }
        return "";
    });
    EXPECT_EQ(fault, "");
    EXPECT_TRUE(names_in(dir / "locked").empty());
}

TEST_F(Backups, ADiskThatIsFullLeavesNoFile)
{
    private_dir dir;
    const image_buffer image = image_with({});
    const backup_result r =
        test::with_files_limited_to(100, [&] { return save_backup(image, dir.path(), now, radio_model::rz351); });
    EXPECT_EQ(r.path, "");
    EXPECT_NE(r.problem, "");
    EXPECT_TRUE(names_in(dir.path()).empty());
}

TEST_F(Backups, TheDirectoryFollowsXdgDataHome)
{
    struct env_case {
        const char* name;
        const char* xdg;  // nullptr: unset
        const char* home;
        std::string dir;
    };
    const env_case cases[] = {
        {"XDG_DATA_HOME", "/data", "/home/u", "/data/rz35x/backups"},
        {"unset: the home's .local/share", nullptr, "/home/u", "/home/u/.local/share/rz35x/backups"},
        {"empty counts as unset", "", "/home/u", "/home/u/.local/share/rz35x/backups"},
        {"a relative one is ignored", "data", "/home/u", "/home/u/.local/share/rz35x/backups"},
        {"no home at all", nullptr, nullptr, ""},
    };
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // The values are copied before the loop changes the environment. After it, xdg and home serve
    // just to tell whether the variable was set; their text may be gone by then.
    const std::string saved_xdg = xdg ? xdg : "", saved_home = home ? home : "";
    for (const env_case& c : cases) {
        c.xdg ? ::setenv("XDG_DATA_HOME", c.xdg, 1) : ::unsetenv("XDG_DATA_HOME");
        c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
        EXPECT_EQ(backup_dir(), c.dir) << c.name;
    }
    xdg ? ::setenv("XDG_DATA_HOME", saved_xdg.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    home ? ::setenv("HOME", saved_home.c_str(), 1) : ::unsetenv("HOME");
}

TEST_F(Backups, ListedNewestFirstWithTheirChannels)
{
    private_dir dir;
    const image_buffer two = image_with({{0, 145000000}, {7, 146520000}});
    const image_buffer six = image_with({{0, 430000000}, {2, 431000000}, {3, 432000000}, {4, 433000000},
                                         {5, 434000000}, {39, 150000000}});
    save_backup(two, dir.path(), now - day, radio_model::rz351);
    save_backup(six, dir.path(), now, radio_model::rz350);
    save_backup(two, dir.path(), now, radio_model::rz351);
    save_backup(six, dir.path(), now, radio_model::rz351);
    test::write_bytes(dir / (stamp(now - 2 * day) + "-RZ351.351"), {0x4B, 0x54});  // cut short
    test::write_bytes(dir / "other.351", ch_data_file_bytes(two));

    struct listed {
        std::string name;
        std::optional<int> channels;
        std::vector<int32_t> first_freqs;
        bool operator==(const listed&) const = default;
    };
    const std::vector<int32_t> first_of_six = {430000000, 431000000, 432000000, 433000000};
    const std::vector<listed> expected = {
        {"20261222-063000-RZ351-2.351", 6, first_of_six},
        {"20261222-063000-RZ351.351", 2, {145000000, 146520000}},
        {"20261222-063000-RZ350.350", 6, first_of_six},
        {"20261221-063000-RZ351.351", 2, {145000000, 146520000}},
        {"20261220-063000-RZ351.351", std::nullopt, {}},  // not a usable channel data file
    };
    std::vector<listed> list;
    for (const backup_entry& e : list_backups(dir.path())) {
        list.push_back({e.name, e.channels, e.first_freqs});
        EXPECT_EQ(e.path, dir / e.name);
    }
    EXPECT_TRUE(list == expected);
    const auto shown = [](const listed& l) { return l.name + " " + (l.channels ? std::to_string(*l.channels) : "none"); };
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(shown(list[i]), i < expected.size() ? shown(expected[i]) : "");
    EXPECT_TRUE(list_backups(dir / "none").empty());
}

}  // namespace

TEST_F(Backups, TheNewestIsTheLastMadeWhateverTheClockSays)
{
    private_dir dir;
    const image_buffer one = image_with({{0, 145000000}});
    const image_buffer two = image_with({{0, 145000000}, {1, 146000000}});
    const image_buffer three = image_with({{0, 145000000}, {1, 146000000}, {2, 147000000}});
    // The clock is set back a day between the first and the second read,
    // and a file's time says nothing either.
    const std::string first = save_backup(one, dir.path(), now, radio_model::rz351).path;
    const std::string second = save_backup(two, dir.path(), now - day, radio_model::rz351).path;
    backup_info cut;
    cut.complete = false;
    const std::string third = save_backup(three, dir.path(), now - 2 * day, radio_model::rz351, cut).path;
    fs::last_write_time(first, fs::file_time_type::clock::now() + std::chrono::hours(48));
    EXPECT_EQ(third, dir / (stamp(now - 2 * day) + "-RZ351-incomplete.351"));

    const std::vector<backup_entry> list = list_backups(dir.path());
    std::vector<std::string> names;
    for (const backup_entry& e : list) names.push_back(e.path);
    EXPECT_EQ(names, (std::vector<std::string>{third, second, first}));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].info.sequence, 3);
    EXPECT_FALSE(list[0].info.complete);
    EXPECT_EQ(list[1].info.sequence, 2);
    EXPECT_TRUE(list[1].info.complete);
    ASSERT_NE(backup_to_restore(list), nullptr);
    EXPECT_EQ(backup_to_restore(list)->path, second) << "an incomplete read is never the one to restore";

    // Backups from before the index was kept come after those it knows.
    test::write_bytes(dir / (stamp(now + day) + "-RZ351.351"), ch_data_file_bytes(one));
    EXPECT_EQ(list_backups(dir.path()).back().name, stamp(now + day) + "-RZ351.351");
    // The index keeps fields it does not know, and drops the files gone.
    const std::string index = dir / std::string(backup_index_name);
    const std::string line = "\nname-gone.351\tsequence=9\n" + fs::path(second).filename().string() +
                             "\tsequence=2\tkind=read\n";
    test::write_bytes(index, std::vector<uint8_t>(line.begin(), line.end()));
    const std::string fourth = save_backup(one, dir.path(), now, radio_model::rz351).path;
    EXPECT_EQ(list_backups(dir.path()).front().path, fourth);
    const std::vector<uint8_t> after = test::read_bytes(index);
    const std::string text(after.begin(), after.end());
    EXPECT_NE(text.find(fs::path(second).filename().string() + "\tsequence=2\tkind=read\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find(fs::path(fourth).filename().string() + "\tsequence=10\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("name-gone"), std::string::npos) << text;
}

TEST_F(Backups, OnlyTheUserCanReadThem)
{
    test::temp_dir dir;
    const mode_t mask = ::umask(0);  // the most open umask: the modes must not come from it
    // None of share, rz35x and backups exists, so each is made by this call. The umask belongs to
    // the process and is set back before the first check, as a failing ASSERT leaves the test at
    // once.
    const std::string made = save_backup(image_with({}), dir / "share/rz35x/backups", now, radio_model::rz351).path;
    ::umask(mask);
    ASSERT_NE(made, "");
    for (const std::string& d : {dir / "share", dir / "share/rz35x", dir / "share/rz35x/backups"})
        EXPECT_EQ(fs::status(d).permissions(), fs::perms::owner_all) << d;
    EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(dir / (std::string("share/rz35x/backups/") + backup_index_name)).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

namespace {

// The kind and the port go into the index with the backup and come back in
// the list; a port's tab or line end cannot break the index's line.
TEST_F(Backups, KindsAndPortsKeptInTheIndex)
{
    private_dir dir;
    const image_buffer image = image_with({{0, 145000000}});
    backup_info read, before, back;
    read.kind = backup_kind::read;
    read.port = "/dev/ttyUSB0";
    before.kind = backup_kind::before_write;
    before.port = "/dev/serial/by-id/usb-X\tY\nZ";
    back.kind = backup_kind::read_back;
    back.port = "COM2";
    save_backup(image, dir.path(), now, radio_model::rz351, read);
    save_backup(image, dir.path(), now, radio_model::rz351, before);
    save_backup(image, dir.path(), now, radio_model::rz351, back);
    save_backup(image, dir.path(), now, radio_model::rz351);  // as the editor's reads
    std::vector<std::string> got;
    for (const backup_entry& e : list_backups(dir.path()))
        got.push_back(std::string(backup_kind_word(e.info.kind)) + " " + e.info.port);
    const std::vector<std::string> expected = {"unknown ", "read-back COM2",
                                               "before-write /dev/serial/by-id/usb-X Y Z", "read /dev/ttyUSB0"};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(std::string(backup_kind_text(backup_kind::before_write)), "before a write");
    EXPECT_EQ(std::string(backup_kind_text(backup_kind::unknown)), "");
}

}  // namespace

namespace {

bool running_as_root() { return ::geteuid() == 0; }

// A directory another user made, or one that others may write, could have
// the radio's data read or swapped: it is refused, saying which and why.
TEST_F(Backups, ADirectoryNotTheUsersOwnIsRefused)
{
    struct dir_case {
        const char* name;
        unsigned mode;
        bool nobodys;     // owned by the user nobody
        const char* why;  // in the problem; nullptr: the backup is made
    };
    const dir_case cases[] = {
        {"the user's own, 0700", 0700, false, nullptr},
        {"the user's own, 0755", 0755, false, nullptr},
        {"others may write", 0777, false, "can be written by others (mode 0777)"},
        {"the group may write", 0770, false, "can be written by others (mode 0770)"},
        {"another user's", 0700, true, "is not yours (it belongs to nobody)"},
        {"another user's, open to all", 0777, true, "is not yours (it belongs to nobody)"},
    };
    for (const dir_case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.nobodys && !running_as_root()) continue;
        test::temp_dir top;
        const std::string dir = top / "backups";
        fs::create_directory(dir);
        ::chmod(dir.c_str(), c.mode);
        if (c.nobodys) {
            ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
        }
        const backup_result r = save_backup(image_with({}), dir, now, radio_model::rz351);
        if (!c.why) {
            EXPECT_NE(r.path, "");
            EXPECT_EQ(r.problem, "");
            continue;
        }
        EXPECT_EQ(r.path, "");
        EXPECT_EQ(r.problem, "the backup directory " + dir + " " + c.why);
        EXPECT_TRUE(fs::is_empty(dir)) << "nothing is written into it";
    }
}

// The data directory above the backups is held to the same rule by the
// reads, and an index another user left is rewritten as the user's own.
TEST_F(Backups, TheDataDirectoryAndTheIndexAreTheUsers)
{
    if (!running_as_root()) GTEST_SKIP() << "needs root to give files to another user";
    test::temp_dir top;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const std::string saved_xdg = xdg ? xdg : "";
    ::setenv("XDG_DATA_HOME", top.path().c_str(), 1);
    fs::create_directory(top / "rz35x");
    ::chmod((top / "rz35x").c_str(), 0777);
    ASSERT_EQ(::chown((top / "rz35x").c_str(), 65534, 65534), 0);
    const backup_result refused = back_up_read(image_with({}), radio_model::rz351);
    EXPECT_EQ(refused.problem, "the data directory " + top / "rz35x" + " is not yours (it belongs to nobody)");
    EXPECT_TRUE(fs::is_empty(top / "rz35x"));

    ASSERT_EQ(::chown((top / "rz35x").c_str(), 0, 0), 0);
    ::chmod((top / "rz35x").c_str(), 0700);
    const std::string dir = top / "rz35x/backups";
    fs::create_directory(dir);
    ::chmod(dir.c_str(), 0700);
    const std::string index = dir + "/" + backup_index_name;
    test::write_text(index, "");
    ::chmod(index.c_str(), 0666);
    ASSERT_EQ(::chown(index.c_str(), 65534, 65534), 0);
    const backup_result made = back_up_read(image_with({}), radio_model::rz351);
    xdg ? ::setenv("XDG_DATA_HOME", saved_xdg.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(made.problem, "");
    struct stat st {};
    ASSERT_EQ(::stat(index.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // Not root: an index of root's that the user may read but not write is
    // still replaced by the user's own, in the user's own directory.
    const std::string theirs = top / "nobodys";
    fs::create_directory(theirs);
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    ::chmod(theirs.c_str(), 0700);
    const std::string roots_index = theirs + "/" + backup_index_name;
    test::write_text(roots_index, "");
    ::chmod(roots_index.c_str(), 0644);
    const std::string fault = test::run_unprivileged([&]() -> std::string {
        const backup_result r = save_backup(image_with({}), theirs, now, radio_model::rz351);
        return r.problem + r.warning;
    });
    EXPECT_EQ(fault, "");
    ASSERT_EQ(::stat(roots_index.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// A data home that is another user's link in a sticky directory (the
// backups' directories not made yet) leads nowhere: not even an empty
// directory is made where it points.
TEST_F(Backups, NoDirectoryIsMadeThroughAnotherUsersLink)
{
    if (!running_as_root()) GTEST_SKIP() << "needs root to give a link to another user";
    test::temp_dir top;
    fs::create_directory(top / "victim");
    fs::create_directory(top / "shared");
    ASSERT_EQ(::chmod((top / "shared").c_str(), 01777), 0);
    fs::create_symlink("../victim", top / "shared/data");
    ASSERT_EQ(::lchown((top / "shared/data").c_str(), 65534, 65534), 0);

    const backup_result r = save_backup(image_with({}), top / "shared/data/rz35x/backups", now, radio_model::rz351);
    EXPECT_EQ(r.path, "");
    EXPECT_EQ(r.problem, "refusing to follow a link owned by another user");
    EXPECT_TRUE(fs::is_empty(top / "victim"));
}

// A shop's year of backups makes an index of megabytes: all of it is read,
// so the order, the kinds and the ports stay and the count goes on.
TEST_F(Backups, AnIndexOfAnySizeIsReadWhole)
{
    private_dir dir;
    constexpr int count = 2000;
    const std::string padding(600, 'x');  // an unknown field, kept as it is
    std::string index = "# rz35x backups\n";
    for (int i = 0; i < count; ++i) {
        // Names sort the other way round from the sequence: only the index gives the order.
        const std::string name = stamp(now - i) + "-RZ351.351";
        test::write_bytes(dir / name, {});
        index += name + "\tsequence=" + std::to_string(i + 1) + "\tkind=before-write\tport=COM" +
                 std::to_string(i % 7) + "\tnote=" + padding + "\n";
    }
    ASSERT_GT(index.size(), size_t{1} << 20);
    test::write_text(dir / backup_index_name, index);
    backup_info info;
    info.kind = backup_kind::read;
    info.port = "COM9";
    const backup_result r = save_backup(image_with({}), dir.path(), now + 1, radio_model::rz351, info);
    ASSERT_EQ(r.problem, "");
    EXPECT_EQ(r.warning, "");
    const std::vector<backup_entry> list = list_backups(dir.path());
    ASSERT_EQ(list.size(), size_t{count} + 1);
    EXPECT_EQ(list[0].path, r.path);
    EXPECT_EQ(list[0].info.sequence, count + 1);
    for (int i = 1; i <= count; ++i) {
        const backup_entry& e = list[i];
        ASSERT_EQ(e.info.sequence, count + 1 - i) << e.name;
        EXPECT_EQ(e.name, stamp(now - (count - i)) + "-RZ351.351");
        EXPECT_EQ(e.info.kind, backup_kind::before_write) << e.name;
        EXPECT_EQ(e.info.port, "COM" + std::to_string((count - i) % 7)) << e.name;
    }
    EXPECT_NE(test::read_text(dir / backup_index_name).find("\tnote=" + padding + "\n"), std::string::npos);
}

// An index that cannot be read is set aside whole, with a warning, and a
// new one goes on from what could be read of it.
TEST_F(Backups, ADamagedIndexIsSetAsideAndANewOneStarted)
{
    const std::string kept = stamp(now - day) + "-RZ351.351";
    const std::string good = kept + "\tsequence=41\tkind=read\tport=COM2\n";
    struct damage_case {
        const char* name;
        std::string index;  // "": the index is a directory
    };
    const damage_case cases[] = {
        {"NUL bytes", good + std::string("\0\0\0\0\tsequence=42\n", 17)},
        {"a line without a sequence", good + "half a li"},
        {"a sequence that is no number", "x.351\tsequence=4x2\n" + good},
        {"a line longer than any of ours", good + std::string(100000, 'y') + "\tsequence=43\n"},
        {"not a file at all", ""},
    };
    for (const damage_case& c : cases) {
        SCOPED_TRACE(c.name);
        private_dir dir;
        test::write_bytes(dir / kept, {});
        const std::string index = dir / backup_index_name;
        if (c.index.empty())
            fs::create_directory(index);
        else
            test::write_text(index, c.index);
        test::write_text(index + ".damaged", "an earlier one");
        std::string listed_warning;
        EXPECT_EQ(list_backups(dir.path(), &listed_warning).size(), 1u);
        EXPECT_EQ(listed_warning, "the backups' index could not be read whole: the order shown may be wrong");
        const backup_result r = save_backup(image_with({}), dir.path(), now, radio_model::rz351);
        ASSERT_EQ(r.problem, "");
        EXPECT_EQ(r.warning,
                  "the backups' index could not be read: it is kept as " + index + ".damaged-2 and a new one is started");
        EXPECT_EQ(test::read_text(index + ".damaged"), "an earlier one");
        if (c.index.empty())
            EXPECT_TRUE(fs::is_directory(index + ".damaged-2"));
        else
            EXPECT_EQ(test::read_text(index + ".damaged-2"), c.index) << "set aside as it was";
        const std::vector<backup_entry> list = list_backups(dir.path());
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0].path, r.path);
        if (c.index.empty()) continue;
        EXPECT_EQ(list[0].info.sequence, 42) << "the count goes on";
        EXPECT_EQ(list[1].info.port, "COM2");
        std::string warning;
        list_backups(dir.path(), &warning);
        EXPECT_EQ(warning, "") << "the new index reads";
    }
}

// A disk that fills between a backup's file and its index line: the backup
// does not count, its file goes, and the newest backup of the port is still
// the one before.
TEST_F(Backups, ABackupCountsOnlyWithItsIndexLine)
{
    private_dir dir;
    const image_buffer image = image_with({{0, 145000000}});
    backup_info before;
    before.kind = backup_kind::before_write;
    before.port = "COM1";
    std::string index_text;
    for (int i = 0; i < 40; ++i) {
        const backup_result r = save_backup(image, dir.path(), now - 3600 + i, radio_model::rz351, before);
        ASSERT_EQ(r.problem, "");
    }
    const std::vector<backup_entry> earlier = list_backups(dir.path());
    const std::vector<uint8_t> index_before = test::read_bytes(dir / backup_index_name);
    ASSERT_GT(index_before.size(), ch_data_file_size + 100) << "the index must be the file that cannot be written";

    // Room for the backup, not for its index.
    const backup_result r = test::with_files_limited_to(ch_data_file_size + 50, [&] {
        return save_backup(image, dir.path(), now, radio_model::rz351, before);
    });
    EXPECT_EQ(r.path, "");
    EXPECT_EQ(r.problem, "the backups' index cannot be written (disk full?)");
    EXPECT_FALSE(fs::exists(dir / (stamp(now) + "-RZ351.351")));
    EXPECT_EQ(test::read_bytes(dir / backup_index_name), index_before);
    const std::vector<backup_entry> after = list_backups(dir.path());
    ASSERT_EQ(after.size(), earlier.size());
    EXPECT_EQ(after.front().path, earlier.front().path);
    EXPECT_EQ(after.front().info.port, "COM1");
}

}  // namespace

namespace {

// A fleet's backups in one batch: more than are written at once, within one
// second, both models, one incomplete, each with its own channels.
std::vector<backup_request> fleet_requests(int count)
{
    std::vector<backup_request> requests;
    for (int i = 0; i < count; ++i) {
        backup_request r;
        r.image = image_with({{0, 145000000 + 12500 * i}});
        r.model = i % 5 == 4 ? radio_model::rz350 : radio_model::rz351;
        r.info.complete = i != 7;
        r.info.kind = backup_kind::before_write;
        r.info.port = "port" + std::to_string(i);
        requests.push_back(r);
    }
    return requests;
}

TEST_F(Backups, ABatchIsNumberedInTheOrderAsked)
{
    private_dir dir;
    const image_buffer first = image_with({});
    ASSERT_EQ(save_backup(first, dir.path(), now, radio_model::rz351).problem, "");
    const std::vector<backup_request> requests = fleet_requests(24);
    const std::vector<backup_result> results = save_backups(requests, dir.path(), now);
    ASSERT_EQ(results.size(), requests.size());

    // Names in the order asked for after the one that second had already.
    EXPECT_EQ(results[0].path, dir / (stamp(now) + "-RZ351-2.351"));
    EXPECT_EQ(results[1].path, dir / (stamp(now) + "-RZ351-3.351"));
    EXPECT_EQ(results[4].path, dir / (stamp(now) + "-RZ350.350"));
    EXPECT_EQ(results[7].path, dir / (stamp(now) + "-RZ351-incomplete.351"));
    std::set<std::string> paths;
    for (size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(results[i].problem, "");
        EXPECT_EQ(results[i].warning, "");
        EXPECT_EQ(test::read_bytes(results[i].path), ch_data_file_bytes(requests[i].image)) << "its own bytes";
        paths.insert(results[i].path);
    }
    EXPECT_EQ(paths.size(), requests.size());
    EXPECT_EQ(names_in(dir.path()).size(), requests.size() + 1) << "no temporary file is left";

    // Newest first: the last asked for, down to the one made before the batch.
    const std::vector<backup_entry> listed = list_backups(dir.path());
    ASSERT_EQ(listed.size(), requests.size() + 1);
    for (size_t k = 0; k < requests.size(); ++k) {
        const size_t i = requests.size() - 1 - k;
        SCOPED_TRACE(i);
        EXPECT_EQ(listed[k].path, results[i].path);
        EXPECT_EQ(listed[k].info.sequence, static_cast<int64_t>(i) + 2);
        EXPECT_EQ(listed[k].info.port, requests[i].info.port);
        EXPECT_EQ(listed[k].info.complete, i != 7);
    }
    EXPECT_EQ(listed.back().info.sequence, 1);
    EXPECT_TRUE(save_backups({}, dir.path(), now).empty());
}

// The index that cannot take the batch's lines leaves none of its files:
// not one of them would be known for what it is.
TEST_F(Backups, ABatchWhoseIndexCannotBeWrittenLeavesNoneOfItsFiles)
{
    private_dir dir;
    const image_buffer image = image_with({{0, 145000000}});
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(save_backup(image, dir.path(), now - 3600 + i, radio_model::rz351).problem, "");
    const std::set<std::string> names_before = names_in(dir.path());
    const std::vector<uint8_t> index_before = test::read_bytes(dir / backup_index_name);

    // Room for each backup, not for the index.
    const std::vector<backup_result> results =
        test::with_files_limited_to(ch_data_file_size + 50, [&] { return save_backups(fleet_requests(5), dir.path(), now); });
    for (const backup_result& r : results) {
        EXPECT_EQ(r.path, "");
        EXPECT_EQ(r.problem, "the backups' index cannot be written (disk full?)");
    }
    EXPECT_EQ(names_in(dir.path()), names_before);
    EXPECT_EQ(test::read_bytes(dir / backup_index_name), index_before);
}

}  // namespace
