// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <random>
#include <sys/resource.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "terminal/keys.h"
#include "file_dialogs/ch_data_file.h"
#include "files/ch_data_format.h"
#include "files/yaml_form.h"
#include "file_dialogs/hangup_save.h"
#include "host/files.h"
#include "radio/codec.h"
#include "support/file_fixtures.h"
#include "support/headless.h"
#include "support/key_codes.h"
#include "support/model_ranges.h"
#include "document/document.h"

namespace {

namespace fs = std::filesystem;

// The tests look for these texts on the screen, so they have to match the wording of the dialogs
// letter for letter.
constexpr const char* not_found = "File not found. Appoint an appropriate file.";
constexpr const char* unusable = "Unable to use data in the appointed file.";
constexpr const char* write_protect = "Write protect on file or disk.";
constexpr const char* bad_name = "Error in the file name. Unable to save.";
constexpr const char* write_error = "Write error in file.";

// A model unlike the start-up one, as the editors could leave it.
void distinctive_model(unsigned seed)
{
    // The seed fixes the sequence of the generator, so a test gets the same model in each run.
    // Different seeds keep the models of different tests apart.
    std::mt19937 rng(seed);
    test::random_editor_model(rng, test::ed().doc.radio);
}

// Encodes the model as it stands now without touching doc.radio_image, so the two can be compared
// to see whether a load or a save updated the latter.
image_buffer encoded_model()
{
    image_buffer image = encode_image(test::ed().doc.radio);
    return image;
}

std::vector<uint8_t> file_of(const image_buffer& image) { return ch_data_file_bytes(image); }

// Starts a fresh editor and leaves the generated model in it. Callers rely on that when they call
// encoded_model straight afterwards for the matching image; anything set in the editor before is
// lost.
std::vector<uint8_t> file_of_model(unsigned seed)
{
    test::fresh_editor();
    distinctive_model(seed);
    return file_of(encoded_model());
}

std::vector<std::string> names_in(const std::string& dir)
{
    std::vector<std::string> names;
    std::error_code ec;
    // The error code keeps a directory that cannot be opened from throwing; it gives an empty
    // list. Names beginning with a dot are listed too, which is how leftover temporary files are
    // noticed.
    for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename());
    // Directory order is not defined, so the names are sorted before lists are compared.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ChDataFile, Format)
{
    image_buffer zero{};
    const std::vector<uint8_t> bytes = file_of(zero);
    // 5 bytes of signature, 1688 of image and 1 of checksum.
    ASSERT_EQ(bytes.size(), 1694u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "KT407");
    EXPECT_EQ(bytes.back(), 0xFF) << "all-zero image";
    image_buffer one{};
    one[100] = 1;
    one[1687] = 0xFF;
    EXPECT_EQ(image_checksum(one), 0xFF ^ 0x00) << "sum 0x100 wraps to 0";
    one[5] = 2;
    // The checksum is the low byte of the sum, inverted: 1 + 0xFF + 2 = 0x102, the low byte is
    // 0x02, and 0x02 ^ 0xFF = 0xFD.
    EXPECT_EQ(image_checksum(one), 0xFD);
}

TEST(ChDataFile, LoadsAFileAtOnceAndAsksNothing)
{
    // What the file holds decides, whatever its name says.
    for (const char* name : {"a.351", "radio.yaml"}) {
        SCOPED_TRACE(name);
        test::temp_dir dir;
        const std::vector<uint8_t> bytes = file_of_model(7);
        // Has to follow file_of_model at once, while the model written to the file is still in the
        // editor.
        const image_buffer wanted = encoded_model();
        test::write_bytes(dir / name, bytes);

        test::headless_screen hs;
        // Marks the starting model as unmodified, so the load has no changes to ask about and can
        // finish without a key.
        snapshot_image(test::ed().doc);
        test::ed().doc.file_name = dir / name;
        std::optional<radio_change> result;
        ASSERT_TRUE(hs.run([&] { result = load_ch_data(test::scr(), test::ed().help, test::ed().doc, load_from::command_line); }));
        EXPECT_EQ(result, radio_change::replaced);
        EXPECT_EQ(encoded_model(), wanted);
        // The load also has to refresh the stored image and the snapshot, or the data just loaded
        // would count as modified.
        EXPECT_EQ(test::ed().doc.radio_image, wanted);
        EXPECT_EQ(test::ed().doc.file_name, dir / name);
        EXPECT_FALSE(data_modified(test::ed().doc));
    }
}

TEST(ChDataFile, LoadAfterAnEditAsksFirst)
{
    test::temp_dir dir;
    test::write_bytes(dir / "a.351", file_of_model(8));
    const image_buffer in_file = encoded_model();

    struct row {
        const char* name;
        const char* answer;
        radio_change result;
        bool loaded;
    };
    for (const row& c : {row{"No keeps the edit", "N", radio_change::kept, false},
                         row{"Yes loads", "Y", radio_change::replaced, true}}) {
        test::headless_screen hs;
        test::ed().doc.ch_table[4].bclo = 1;  // an edit since the last snapshot
        // Taken after the edit, so a declined load is checked for keeping the edit and not just
        // the model from before it.
        const image_buffer edited = encoded_model();
        test::ed().doc.file_name = dir / "a.351";
        hs.keys().text(c.answer);
        std::optional<radio_change> result;
        ASSERT_TRUE(hs.run([&] { result = load_ch_data(test::scr(), test::ed().help, test::ed().doc, load_from::command_line); })) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(encoded_model(), c.loaded ? in_file : edited) << c.name;
        EXPECT_EQ(test::ed().doc.file_name, dir / "a.351") << c.name;
    }
}

TEST(ChDataFile, LoadFailures)
{
    test::temp_dir dir;
    const std::vector<uint8_t> good = file_of_model(9);
    struct row {
        const char* name;
        // Puts whatever the case needs at the path it is given, or nothing at all for a missing
        // file.
        std::function<void(const std::string&)> make;
        const char* message;
    };
    // Turns a change of the bytes into a function that writes a good file with that change. The
    // good bytes are captured by reference, as they outlast the rows; the change is captured by
    // value, because the parameter is gone when the function runs.
    auto bytes = [&](std::function<void(std::vector<uint8_t>&)> change) {
        return [&good, change](const std::string& path) {
            std::vector<uint8_t> b = good;
            change(b);
            test::write_bytes(path, b);
        };
    };
    // Each row breaks one thing in an otherwise good file. The length 1694 + 65536 is equal to the
    // right one in its low 16 bits, so a size cut to 16 bits would let it through. Changing an
    // image byte leaves the old checksum standing. The FIFO has no writer, so a load that simply
    // opened it for reading would block for good.
    const row rows[] = {
        {"1693 bytes", bytes([](auto& b) { b.pop_back(); }), unusable},
        {"1695 bytes", bytes([](auto& b) { b.push_back(0); }), unusable},
        {"1694 + 65536 bytes", bytes([](auto& b) { b.resize(b.size() + 65536); }), unusable},
        {"empty", bytes([](auto& b) { b.clear(); }), unusable},
        {"signature kt407", bytes([](auto& b) { b[0] = 'k'; b[1] = 't'; }), unusable},
        {"signature KT408", bytes([](auto& b) { b[4] = '8'; }), unusable},
        {"checksum off by one", bytes([](auto& b) { ++b.back(); }), unusable},
        {"image byte changed", bytes([](auto& b) { b[700] ^= 1; }), unusable},
        {"not found", [](const std::string&) {}, not_found},
        {"directory", [](const std::string& p) { fs::create_directory(p); }, unusable},
        {"FIFO", [](const std::string& p) { ::mkfifo(p.c_str(), 0666); }, unusable},
        {"dangling link", [](const std::string& p) { fs::create_symlink("nowhere.351", p); }, not_found},
    };
    int n = 0;
    for (const row& c : rows) {
        const std::string path = dir / ("case" + std::to_string(n++) + ".351");
        c.make(path);
        test::headless_screen hs;
        distinctive_model(10);
        snapshot_image(test::ed().doc);
        // A pattern set after the snapshot, so that any write to radio_image during the failed
        // load shows up.
        test::ed().doc.radio_image.fill(0x5A);
        const image_buffer model_before = encoded_model();
        const image_buffer radio_before = test::ed().doc.radio_image;
        test::ed().doc.file_name = path;
        EXPECT_FALSE(hs.run([] { load_ch_data(test::scr(), test::ed().help, test::ed().doc, load_from::command_line); })) << c.name << ": waits at the message";
        EXPECT_TRUE(test::screen_shows(c.message)) << c.name << ": expected \"" << c.message << "\"";
        EXPECT_EQ(encoded_model(), model_before) << c.name << ": model changed";
        EXPECT_EQ(test::ed().doc.radio_image, radio_before) << c.name << ": radio_image changed";
        EXPECT_EQ(test::ed().doc.file_name, path) << c.name;
    }
}

TEST(ChDataFile, UnreadableFileIsNotFound)
{
    test::temp_dir dir;
    test::write_bytes(dir / "secret.351", file_of_model(19));
    // The superuser may read a file whatever its mode, so the check runs without privileges. The
    // body reports a fault as text, and an empty text means that all held.
    fs::permissions(dir / "secret.351", test::unreadable_file);
    const std::string fault = test::run_unprivileged([&]() -> std::string {
        test::headless_screen hs;
        snapshot_image(test::ed().doc);
        const image_buffer before = encoded_model();
        test::ed().doc.file_name = dir / "secret.351";
        if (hs.run([] { load_ch_data(test::scr(), test::ed().help, test::ed().doc, load_from::command_line); })) return "returned without a message";
        if (!test::screen_shows(not_found)) return "no \"File not found\" message";
        if (encoded_model() != before) return "model changed";
        return "";
    });
    EXPECT_EQ(fault, "");
}

// A faulty text file's first error in the message box: its name as the
// screen shows names, and where it went wrong whatever the length of the
// value quoted in it.
TEST(ChDataFile, TextFileFaultsShowWhereAndWhy)
{
    // start is what the message has to begin with, and end is what must still appear in it after a
    // long value has been cut in the middle.
    struct fault_case {
        const char* what;
        std::string name, content, start, end;
    };
    const std::string long_value(2000, '9');
    const std::vector<fault_case> cases = {
        {"a name in UTF-8", "\xc3\xa9t\xc3\xa9.csv", "Location,Frequency\n41,145.5\n", "\xc3\xa9t\xc3\xa9.csv:2:1: Location 41",
         "not a memory channel 0-39"},
        {"a value too long for the box", "long.csv", "Location,Frequency\n3,\"" + long_value + "\"\n",
         "long.csv:2:3: Frequency \"999", "999\" is not a frequency in MHz"},
    };
    for (const fault_case& c : cases) {
        SCOPED_TRACE(c.what);
        test::temp_dir dir;
        const std::string path = dir / c.name;
        test::write_bytes(path, {c.content.begin(), c.content.end()});
        test::headless_screen hs;
        snapshot_image(test::ed().doc);
        test::ed().doc.file_name = path;
        EXPECT_FALSE(hs.run([] { load_ch_data(test::scr(), test::ed().help, test::ed().doc, load_from::command_line); })) << "waits at the message";
        // The box's text area, its lines joined.
        std::string shown;
        for (int y = 1; y <= con::screen_height; ++y) {
            const std::string l = test::line(y);
            // The box border marks the lines that belong to the message. Lines without it and the
            // one with the button are passed over.
            const size_t at = l.find("\u2551 ");
            if (at == std::string::npos || l.find("[ OK ]") != std::string::npos) continue;
            // The border is one column on the screen but three bytes in UTF-8, so the offset comes
            // from the size of the string and not from a count of columns.
            const size_t from = at + std::string("\u2551 ").size();
            shown += l.substr(from, l.rfind("\u2551") - from);
        }
        // Broken into lines at blanks: the words, without the blanks, are the text's.
        auto words = [](std::string t) {
            std::erase(t, ' ');
            return t;
        };
        EXPECT_EQ(words(shown).substr(0, words(c.start).size()), words(c.start)) << shown;
        EXPECT_NE(words(shown).find(words(c.end)), std::string::npos) << shown;
    }
}

TEST(ChDataFile, AfterAFailureTheSelectorListsTheSameKind)
{
    test::temp_dir dir;
    // Three bytes are too short for a data file, so the load fails and shows its message before
    // the selector.
    test::write_bytes(dir / "b.351", {1, 2, 3});
    test::write_bytes(dir / "other.350", {1});
    fs::current_path(dir.path());
    test::headless_screen hs;
    test::ed().doc.file_name = dir / "b.351";
    hs.keys().key(code_of(key::enter));  // OK on the message
    EXPECT_FALSE(hs.run([] { load_ch_data(test::scr(), test::ed().help, test::ed().doc, load_from::command_line); }));
    EXPECT_EQ(test::text_at(26, 19, 45).substr(0, dir.path().size() + 6), dir.path() + "/*.351");
    EXPECT_TRUE(test::screen_shows("b.351"));
    EXPECT_FALSE(test::screen_shows("other.350"));

    // The same failure again, this time left with Esc: giving up in the selector ends the load and
    // leaves the model as it was.
    test::headless_screen again;
    again.keys().key(code_of(key::enter)).key(code_of(key::esc));  // OK, then Esc in the selector
    std::optional<radio_change> result;
    ASSERT_TRUE(again.run([&] { result = load_ch_data(test::scr(), test::ed().help, test::ed().doc, load_from::command_line); }));
    EXPECT_EQ(result, radio_change::kept);
}

TEST(ChDataFile, CommandLineWildCardOpensTheSelector)
{
    test::temp_dir dir;
    test::write_bytes(dir / "x.351", file_of_model(11));
    const image_buffer wanted = encoded_model();
    test::write_bytes(dir / "y.350", {0});
    test::headless_screen hs;
    snapshot_image(test::ed().doc);
    // A name with a wild card is not opened as a file; it becomes the pattern the selector lists
    // by, which is why y.350 does not get in the way.
    test::ed().doc.file_name = dir / "*.351";
    std::optional<radio_change> result;
    hs.keys().key(code_of(key::down)).key(code_of(key::enter));  // Enter on the only file, after ".."
    ASSERT_TRUE(hs.run([&] { result = load_ch_data(test::scr(), test::ed().help, test::ed().doc, load_from::command_line); }));
    EXPECT_EQ(result, radio_change::replaced);
    // The pattern has to be replaced by the name chosen, as a later save starts from file_name.
    EXPECT_EQ(test::ed().doc.file_name, dir / "x.351");
    EXPECT_EQ(encoded_model(), wanted);
}

// What radio_image holds after a save attempt. A file that exists but
// cannot be replaced stops the save before the model is encoded, so the
// image shown by the hex dump stays as it was.
enum class image_after { encoded, kept, either };

// One save attempt: Enter on the path line the save opens with, the answer
// to the overwrite question if any, then whatever the save shows.
struct save_row {
    const char* name;
    std::function<void(const test::temp_dir&)> make;  // as the test's user
    std::string target;                               // relative to the directory
    const char* keys;                                 // after Enter
    const char* message;                              // nullptr: saved
    bool unprivileged;
    // Most rows expect the model to have been encoded, including those whose write fails
    // afterwards; the rows that differ say so.
    image_after image = image_after::encoded;
    // Largest file the process may write, in bytes. A value below the 1694 bytes of a data file
    // makes the write fail partway.
    rlim_t size_limit = RLIM_INFINITY;
};

// Returns the first fault as text, or an empty text, instead of using test macros, so the same
// function serves the rows run directly and those run without privileges.
std::string run_save_row(const save_row& c, const test::temp_dir& dir)
{
    const std::string target = dir / c.target;
    // Only a regular file has old contents to compare. A directory or a FIFO gives an empty list,
    // and reading the FIFO would wait for a writer.
    const std::vector<uint8_t> old_bytes = fs::is_regular_file(target) ? test::read_bytes(target) : std::vector<uint8_t>{};
    // Lists the directory of the target itself, which for "locked/x.351" is not the temporary
    // directory but the one below it.
    const std::vector<std::string> names_before = names_in(fs::path(target).parent_path());
    test::headless_screen hs;
    distinctive_model(12);
    const image_buffer model = encoded_model();
    // The pattern shows afterwards whether the save got as far as storing the encoded model here.
    test::ed().doc.radio_image.fill(0x5A);
    test::ed().doc.file_name = target;
    hs.keys().key(code_of(key::enter)).text(c.keys);

    struct rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    if (c.size_limit != RLIM_INFINITY) {
        // By default this signal ends a process that writes past the limit. Ignored, it lets the
        // write fail with an error that the save can report.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        // Lowers the soft limit alone. The hard limit stays, so the old value can be put back
        // right after the save.
        small.rlim_cur = c.size_limit;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    const bool returned = hs.run([] { save_ch_data(test::scr(), test::ed().help, test::ed().doc); });
    ::setrlimit(RLIMIT_FSIZE, &saved);

    std::string fault;
    auto expect = [&](bool ok, const std::string& what) {
        // Keeps the first fault, as later ones often just follow from it.
        if (!ok && fault.empty()) fault = what;
    };
    expect(encoded_model() == model, "model changed");
    // With image_after::either neither of the two checks runs, and the row says nothing about
    // radio_image.
    if (c.image == image_after::encoded) expect(test::ed().doc.radio_image == model, "radio_image is not the encoded model");
    if (c.image == image_after::kept)
        expect(std::all_of(test::ed().doc.radio_image.begin(), test::ed().doc.radio_image.end(), [](uint8_t b) { return b == 0x5A; }),
               "radio_image changed");
    if (!c.message) {
        expect(returned, "save did not return");
        // Compares with the model encoded before the save, so a save that altered the model and
        // wrote the altered one would fail here.
        expect(test::read_bytes(target) == file_of(model), "file is not signature + image + checksum");
        expect(test::ed().doc.file_name == target, "file_name is " + test::ed().doc.file_name);
        expect(!data_modified(test::ed().doc), "still counts as modified");
        return fault;
    }
    // A failed save waits at its message, so the run must not have returned.
    expect(!returned, "returned without a message");
    expect(test::screen_shows(c.message), std::string("no message \"") + c.message + "\"");
    expect(test::ed().doc.file_name == target, "file_name changed");
    // The edits have to go on counting as unsaved, or the user could quit without being asked.
    expect(data_modified(test::ed().doc), "snapshot taken");
    if (!old_bytes.empty()) expect(test::read_bytes(target) == old_bytes, "old file changed");
    // Equal lists mean that no temporary file stays behind when a save fails, even halfway through
    // its write.
    expect(names_in(fs::path(target).parent_path()) == names_before, "a file was left behind");
    return fault;
}

TEST(ChDataFile, SaveTable)
{
    const std::vector<uint8_t> old_file = file_of_model(13);
    // Builds the function that puts the old file in place with a given mode. The bytes are shared
    // by reference, while name and mode are copied because they end with this call.
    auto existing = [&](const char* name, fs::perms mode) {
        return [&old_file, name, mode](const test::temp_dir& d) {
            test::write_bytes(d / name, old_file);
            fs::permissions(d / name, mode);
        };
    };
    // Others get full access, so that a run under another user can still read and write a file
    // which the test's user made.
    const auto rw = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_all;
    const auto ro = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const save_row rows[] = {
        {"new file", [](const test::temp_dir&) {}, "new.351", "", nullptr, false},
        {"overwrite, Yes", existing("old.351", rw), "old.351", "Y", nullptr, true},
        {"directory as target", [](const test::temp_dir& d) { fs::create_directory(d / "sub"); }, "sub", "",
         bad_name, false, image_after::either},
        {"FIFO as target", [](const test::temp_dir& d) { ::mkfifo((d / "pipe.351").c_str(), 0666); }, "pipe.351",
         "", bad_name, false, image_after::either},
        {"read-only file", existing("ro.351", ro), "ro.351", "Y", write_protect, true, image_after::kept},
        {"unwritable directory",
         [](const test::temp_dir& d) {
             // The directory is made first and locked afterwards. In the next row the file has to
             // go in before the lock as well.
             fs::create_directory(d / "locked");
             fs::permissions(d / "locked", test::locked_directory);
         },
         "locked/x.351", "", write_protect, true},
        {"unwritable directory, file there",
         [&](const test::temp_dir& d) {
             fs::create_directory(d / "locked");
             test::write_bytes(d / "locked/x.351", old_file);
             // The file itself may be written by anyone, so the refusal expected here comes from
             // the directory alone: a save needs to create a new file in it.
             fs::permissions(d / "locked/x.351", fs::perms::all);
             fs::permissions(d / "locked", test::locked_directory);
         },
         "locked/x.351", "Y", write_protect, true, image_after::kept},
        {"write fails midway", existing("big.351", rw), "big.351", "Y", write_error, true, image_after::encoded, 1000},
        {"write of a new file fails midway", [](const test::temp_dir&) {}, "fresh.351", "", write_error, true, image_after::encoded,
         1000},
    };
    for (const save_row& c : rows) {
        // Each row gets a directory of its own, so no file or mode from an earlier row can affect
        // the result.
        test::temp_dir dir;
        c.make(dir);
        const std::string fault =
            c.unprivileged ? test::run_unprivileged([&] { return run_save_row(c, dir); }) : run_save_row(c, dir);
        EXPECT_EQ(fault, "") << c.name;
    }
}

TEST(ChDataFile, SaveKeepsModeAndLinks)
{
    test::temp_dir dir;
    test::write_bytes(dir / "target.351", {1, 2, 3});
    // Execute and others' bits are left out, so a save that gave the new file a wider mode would
    // be noticed.
    fs::permissions(dir / "target.351", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A relative link is resolved from the directory it lies in, so it points at the file beside
    // it.
    fs::create_symlink("target.351", dir / "link.351");

    test::headless_screen hs;
    distinctive_model(14);
    const image_buffer model = encoded_model();
    test::ed().doc.file_name = dir / "link.351";
    hs.keys().key(code_of(key::enter)).text("Y");
    ASSERT_TRUE(hs.run([] { save_ch_data(test::scr(), test::ed().help, test::ed().doc); }));
    EXPECT_TRUE(fs::is_symlink(dir / "link.351")) << "the link stays a link";
    EXPECT_EQ(test::read_bytes(dir / "target.351"), file_of(model)) << "its target is replaced";
    EXPECT_EQ(fs::status(dir / "target.351").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Exactly the two names from before: the save left no temporary file and did not turn the link
    // into a second copy.
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"link.351", "target.351"}));
}

TEST(ChDataFile, OverwriteNoReturnsToTheSelector)
{
    test::temp_dir dir;
    test::write_bytes(dir / "old.351", {9});
    test::headless_screen hs;
    distinctive_model(15);
    test::ed().doc.file_name = dir / "old.351";
    hs.keys().key(code_of(key::enter)).text("N");
    // Does not return, because after N the save goes back to the selector and waits there for
    // another choice.
    EXPECT_FALSE(hs.run([] { save_ch_data(test::scr(), test::ed().help, test::ed().doc); }));
    EXPECT_EQ(test::text_at(11, 19, 13), " Save CH Data");
    EXPECT_TRUE(test::screen_shows("old.351"));
    EXPECT_EQ(test::read_bytes(dir / "old.351"), std::vector<uint8_t>{9});
}

TEST(ChDataFile, SaveThenLoadGivesTheSameImage)
{
    test::temp_dir dir;
    test::headless_screen hs;
    distinctive_model(16);
    const image_buffer model = encoded_model();
    test::ed().doc.file_name = dir / "round.351";
    hs.keys().key(code_of(key::enter));
    ASSERT_TRUE(hs.run([] { save_ch_data(test::scr(), test::ed().help, test::ed().doc); }));
    // Throws the saved model away, so what is found at the end can have come from the file alone.
    // The file name goes with it and is set again below.
    test::fresh_editor();
    // Without the snapshot the load could ask about changes and wait for an answer that is not
    // queued.
    snapshot_image(test::ed().doc);
    test::ed().doc.file_name = dir / "round.351";
    std::optional<radio_change> result;
    ASSERT_TRUE(hs.run([&] { result = load_ch_data(test::scr(), test::ed().help, test::ed().doc, load_from::command_line); }));
    EXPECT_EQ(result, radio_change::replaced);
    EXPECT_EQ(test::ed().doc.radio_image, model);
    EXPECT_EQ(encoded_model(), model);
}

TEST(HangupSave, WritesBesideTheFileNeverOverAnother)
{
    test::temp_dir dir;
    test::headless_screen hs;
    test::ed().doc.file_name = dir / "data.351";
    snapshot_image(test::ed().doc);
    // An empty name means that no file was written.
    EXPECT_EQ(save_on_hangup(test::ed().doc), "") << "nothing unsaved";

    distinctive_model(17);
    const image_buffer model = encoded_model();
    EXPECT_EQ(save_on_hangup(test::ed().doc), dir / "data.351.save");
    // The first save still lies there, so the next one takes a number instead of replacing it.
    EXPECT_EQ(save_on_hangup(test::ed().doc), dir / "data.351.save.1");
    // The link leads nowhere, so a check that follows links would call the name free. Creating the
    // file through it would write to the link's target instead of beside the data file.
    fs::create_symlink("nowhere", dir / "data.351.save.2");
    EXPECT_EQ(save_on_hangup(test::ed().doc), dir / "data.351.save.3") << "a dangling link counts as there";
    EXPECT_TRUE(data_modified(test::ed().doc)) << "a hang-up save is not a save";

    test::fresh_editor();
    // The editor is emptied and marked unmodified, so the load below runs without a question and
    // the model can come from the file alone.
    snapshot_image(test::ed().doc);
    test::ed().doc.file_name = dir / "data.351.save";
    ASSERT_TRUE(hs.run([] { load_ch_data(test::scr(), test::ed().help, test::ed().doc, load_from::command_line); }));
    EXPECT_EQ(encoded_model(), model) << "the .save file loads back";
}

TEST(HangupSave, HomeWhenTheDirectoryIsLocked)
{
    struct home_case {
        const char* what;
        std::string name, written;  // in the locked directory; in HOME
    };
    // 251 + 4 characters make 255, the longest file name common file systems accept. ".save" adds
    // 5, so the stem is cut to 246: 246 + 4 + 5 = 255. The limit holds in HOME as much as in the
    // locked directory.
    const std::vector<home_case> cases = {
        {"as it is", "data.351", "data.351.save"},
        {"shortened to fit there too", std::string(251, 'f') + ".351", std::string(246, 'f') + ".351.save"},
    };
    for (const home_case& c : cases) {
        SCOPED_TRACE(c.what);
        test::temp_dir dir;
        test::temp_dir home;
        fs::create_directory(dir / "locked");
        fs::permissions(dir / "locked", test::locked_directory);
        const std::string fault = test::run_unprivileged([&]() -> std::string {
            ::setenv("HOME", home.path().c_str(), 1);
            test::headless_screen hs;
            snapshot_image(test::ed().doc);
            test::ed().doc.file_name = dir / (std::string("locked/") + c.name);
            distinctive_model(18);
            // The locked directory cannot take the new file, so the save has to fall back on HOME
            // and return the full path there.
            const std::string written = save_on_hangup(test::ed().doc);
            if (written != home / c.written) return std::string("written to \"") + written + "\"";
            if (test::read_bytes(written) != file_of(encoded_model())) return "wrong bytes";
            return "";
        });
        EXPECT_EQ(fault, "");
    }
}

TEST(HangupSave, LongNamesAreShortenedToFit)
{
    struct name_case {
        const char* what;
        std::string stem, ext;
        std::string first, second;  // the .save names written, "" = stem + ext + suffix unchanged
    };
    const std::string e_acute = "\xc3\xa9";
    std::string accents;
    // 125 letters of two bytes each, 250 bytes: the limit on names counts bytes, not characters.
    for (int i = 0; i < 125; ++i) accents += e_acute;
    // Each shortened name comes to 255 bytes. The stem gives way first, to 246 with ".351.save"
    // and to 244 with ".351.save.1". The accents are cut to 123 and 122 whole letters. Where the
    // extension alone is too long, the one-letter stem stays and the extension is cut: 1 + 1 + 248
    // + 5 = 255.
    const std::vector<name_case> cases = {
        {"fits as it is", std::string(246, 'a'), ".351", "", std::string(244, 'a') + ".351.save.1"},
        {"251 bytes", std::string(247, 'b'), ".351", std::string(246, 'b') + ".351.save",
         std::string(244, 'b') + ".351.save.1"},
        {"255 bytes", std::string(251, 'c'), ".351", std::string(246, 'c') + ".351.save",
         std::string(244, 'c') + ".351.save.1"},
        {"no character split", accents, ".351", accents.substr(0, 246) + ".351.save",
         accents.substr(0, 244) + ".351.save.1"},
        {"no extension", std::string(255, 'd'), "", std::string(250, 'd') + ".save",
         std::string(248, 'd') + ".save.1"},
        {"the extension itself too long", "e", std::string(".") + std::string(253, 'x'),
         std::string("e.") + std::string(248, 'x') + ".save", std::string("e.") + std::string(246, 'x') + ".save.1"},
    };
    for (const name_case& c : cases) {
        SCOPED_TRACE(c.what);
        test::temp_dir dir;
        test::headless_screen hs;
        test::ed().doc.file_name = dir / (c.stem + c.ext);
        snapshot_image(test::ed().doc);
        distinctive_model(19);
        const std::string first = c.first.empty() ? c.stem + c.ext + ".save" : c.first;
        EXPECT_EQ(save_on_hangup(test::ed().doc), dir / first);
        // The first name is taken by now. The number needs two more bytes, so the stem is cut
        // again from the original name and not from the shortened one.
        EXPECT_EQ(save_on_hangup(test::ed().doc), dir / c.second);
        EXPECT_EQ(test::read_bytes(dir / first), file_of(encoded_model()));
    }
}

TEST(HangupSave, NoMoreReadableThanTheFile)
{
    // The copy holds the same data as the file, so it may be no more open than the file. With no
    // file to go by it is readable by the owner alone.
    struct mode_case {
        const char* what;
        int file_mode;  // -1: no file yet
        unsigned save_mode;
    };
    const std::vector<mode_case> cases = {
        {"private file", 0600, 0600},
        {"group may read", 0640, 0640},
        {"anyone may read", 0644, 0644},
        {"no file yet", -1, 0600},
    };
    // With the mask cleared, the modes found below are those the save asked for. A usual mask of
    // 022 would take away bits and could hide a mode that is too wide.
    const mode_t old_mask = ::umask(0);
    for (const mode_case& c : cases) {
        SCOPED_TRACE(c.what);
        test::temp_dir dir;
        test::headless_screen hs;
        const std::vector<uint8_t> old_file = file_of_model(21);  // resets file_name too
        test::ed().doc.file_name = dir / "data.351";
        if (c.file_mode >= 0) {
            test::write_bytes(test::ed().doc.file_name, old_file);
            // Set explicitly, so the mode does not depend on how write_bytes creates its files.
            ASSERT_EQ(::chmod(test::ed().doc.file_name.c_str(), static_cast<mode_t>(c.file_mode)), 0);
        }
        snapshot_image(test::ed().doc);
        distinctive_model(22);
        const std::string written = save_on_hangup(test::ed().doc);
        ASSERT_EQ(written, dir / "data.351.save");
        struct stat st {};
        ASSERT_EQ(::stat(written.c_str(), &st), 0) << written;
        // The mode field also holds the file type; the mask keeps the nine permission bits.
        EXPECT_EQ(st.st_mode & 0777, c.save_mode);
    }
    ::umask(old_mask);
}

// A temporary file name as a save of name by process pid makes it.
std::string temp_of(const std::string& name, pid_t pid) { return "." + name + "." + std::to_string(pid) + ".Ab3xYz"; }

TEST(SaveFile, RemovesWhatAKilledSaveLeftAndNothingElse)
{
    test::temp_dir dir;
    const std::vector<uint8_t> bytes = file_of_model(23);
    // A running editor in the middle of a save: alive and holding the lock.
    int ready[2];
    // The pipe lets the child report that it has its lock. Without that signal the save below
    // could run before the temporary file exists or is locked.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
        // Opened after the fork, so the parent has no copy of the descriptor and the lock ends
        // with the child. The name carries the child's own process number.
        const int fd = ::open((dir / temp_of("data.351", ::getpid())).c_str(), O_WRONLY | O_CREAT, 0600);
        ::flock(fd, LOCK_EX);
        // Sent only once the lock is held. The child then sleeps until it is killed, like a save
        // that never gets finished.
        [[maybe_unused]] const ssize_t n = ::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    const std::string running = temp_of("data.351", writer);
    // Has the same form as the running one, but its process has ended, so nothing can still be
    // writing it.
    const std::string abandoned = temp_of("data.351", test::ended_pid());
    // Names close to the pattern that must survive: a temporary file of another data file, an
    // editor's swap file, and one with "x1" where the process number should be.
    const std::vector<std::string> others = {temp_of("other.351", test::ended_pid()), ".data.351.swp",
                                             ".data.351.x1.Ab3xYz"};
    test::write_bytes(dir / abandoned, bytes);
    for (const std::string& name : others) test::write_bytes(dir / name, bytes);

    // A successful save is also what clears away the leftovers, so the directory is looked at
    // after it.
    EXPECT_EQ(host::save_file(dir / "data.351", bytes), host::save_status::ok);
    std::vector<std::string> want = others;
    want.push_back(running);
    want.push_back("data.351");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names_in(dir.path()), want) << "the abandoned temporary file goes, nothing else";

    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // The kill released the lock, and the wait removed the process entry, which would otherwise
    // stay as a zombie. With both gone, the temporary file counts as abandoned.
    EXPECT_EQ(host::save_file(dir / "data.351", bytes), host::save_status::ok);
    want.erase(std::find(want.begin(), want.end(), running));
    EXPECT_EQ(names_in(dir.path()), want) << "its writer killed, the other one goes too";
}

TEST(SaveFile, AKillAtAnyMomentLeavesNothingBehindTheNextSave)
{
    test::temp_dir dir;
    // 256 KiB keep each save busy writing for a while, so that a kill at a random moment has a
    // chance to fall in the middle of one.
    const std::vector<uint8_t> bytes(256 * 1024, 0x5A);
    std::mt19937 rng(24);
    // The delay before the kill is drawn anew in each round, from 0 to 20 ms, to reach different
    // stages of a save.
    for (int round = 0; round < 20; ++round) {
        const pid_t saver = ::fork();
        if (saver == 0) {
            // The child saves without end until it is killed, using both forms of the call. The
            // second name is removed each time, so that form starts with a free name.
            for (;;) {
                host::save_file(dir / "big.351", bytes);
                host::save_file(dir / "big.351.save", bytes, true);
                ::unlink((dir / "big.351.save").c_str());
            }
        }
        ::usleep(std::uniform_int_distribution<int>(0, 20000)(rng));
        ::kill(saver, SIGKILL);
        ::waitpid(saver, nullptr, 0);
        ::unlink((dir / "big.351.save").c_str());
        // One undisturbed save for each name has to clear up whatever the killed child left for
        // that name.
        ASSERT_EQ(host::save_file(dir / "big.351", bytes), host::save_status::ok);
        ASSERT_EQ(host::save_file(dir / "big.351.save", bytes, true), host::save_status::ok);
        ::unlink((dir / "big.351.save").c_str());
        // The .save file has just been removed by hand, so anything besides big.351 is a leftover.
        // The round in the message tells how far the test came.
        ASSERT_EQ(names_in(dir.path()), std::vector<std::string>{"big.351"}) << "round " << round;
        // The file has to be whole as well as alone.
        EXPECT_EQ(test::read_bytes(dir / "big.351"), bytes);
    }
}

}  // namespace

namespace {

TEST(ChDataFile, AYamlRadioSaysWhichCommentsASaveWouldNotKeep)
{
    test::temp_dir dir;
    std::string yaml = to_yaml(test::ed().doc.radio);
    // The line feed in the search ties the match to the start of a line, so the word inside
    // another key or a comment is not taken.
    const size_t model = yaml.find("\nmodel:");
    // model + 1 steps past the line feed that the match begins with. The next one found ends the
    // model line, and the comment goes in just before it.
    yaml.insert(yaml.find('\n', model + 1), "  # kept nowhere");
    test::write_bytes(dir / "radio.yaml", {yaml.begin(), yaml.end()});
    test::headless_screen hs;
    snapshot_image(test::ed().doc);
    test::ed().doc.file_name = dir / "radio.yaml";
    // The radio is loaded, but a box about the comment waits for a key, so the run does not
    // return.
    EXPECT_FALSE(hs.run([] { load_ch_data(test::scr(), test::ed().help, test::ed().doc, load_from::command_line); })) << "waits at the box";
    EXPECT_EQ(test::ed().doc.file_name, dir / "radio.yaml");
    std::string shown;
    for (int y = 1; y <= 24; ++y) shown += test::line(y) + "\n";
    EXPECT_NE(shown.find("Loaded radio.yaml."), std::string::npos) << shown;
    EXPECT_NE(shown.find("line ends not kept"), std::string::npos) << shown;

    // A file whose comments all come back loads without a word.
    const std::string plain = to_yaml(test::ed().doc.radio);
    test::write_bytes(dir / "plain.yaml", {plain.begin(), plain.end()});
    test::headless_screen quiet;
    snapshot_image(test::ed().doc);
    test::ed().doc.file_name = dir / "plain.yaml";
    EXPECT_TRUE(quiet.run([] { load_ch_data(test::scr(), test::ed().help, test::ed().doc, load_from::command_line); })) << "no box to wait at";
}

TEST(ChDataFile, ALoadedListSaysWhatItKeptAndWhatTheRadioCannotHold)
{
    test::temp_dir dir;
    // Holds two things the radio cannot take over, names and the NFM mode, in rows that load all
    // the same. The last row is empty and has to be passed over.
    const std::string list =
        "Location,Name,Frequency,Mode\r\n3,Club,146.520000,NFM\r\n4,Home,146.550000,FM\r\n,,,\r\n";
    test::write_bytes(dir / "plan.csv", {list.begin(), list.end()});
    test::headless_screen hs;
    snapshot_image(test::ed().doc);
    test::ed().doc.file_name = dir / "plan.csv";
    // The load goes on: the channels are in before the box is closed.
    EXPECT_FALSE(hs.run([] { load_ch_data(test::scr(), test::ed().help, test::ed().doc, load_from::command_line); })) << "waits at the box";
    EXPECT_EQ(test::ed().doc.ch_table[3].rxfreq, 146'520'000);
    std::string shown;
    for (int y = 1; y <= 24; ++y) shown += test::line(y) + "\n";
    // The notes begin lines of their own; no line feed shows as a character.
    EXPECT_NE(shown.find("kept as they were."), std::string::npos) << shown;
    EXPECT_EQ(shown.find("were.?"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\u2551 Line 2: "), std::string::npos) << shown;
    // The texts are broken into lines inside the box, at places that depend on its width, so they
    // cannot be searched for as a whole.
    for (const char* said : {"Loaded the memory channels 00-39 from plan.csv.", "option, dialer, factory, CAL and",
                             "Line 2: Name in 2 rows left out:", "Line 2: Mode NFM in one row read as FM"}) {
        std::string words = said;
        // Lines break at blanks: look for each word in turn.
        size_t at = 0;
        for (size_t from = 0; from < words.size();) {
            // The last word has no blank after it; the search then gives npos, and the minimum
            // turns that into the end of the text.
            const size_t end = std::min(words.find(' ', from), words.size());
            // Starts where the word before was found, so the words have to come in this order
            // while borders and line breaks may lie between them.
            at = shown.find(words.substr(from, end - from), at);
            EXPECT_NE(at, std::string::npos) << said << "\n" << shown;
            // Going on from npos would find none of the later words and bury the first failure
            // under more.
            if (at == std::string::npos) break;
            from = end + 1;
        }
    }

    test::headless_screen closed;
    // From here on the parts a channel list does not hold get values of their own, so a load that
    // reset them would be noticed.
    test::ed().doc.option_data.tuning_step = 4;
    test::ed().doc.option_data.tot_penalty = 9;
    test::ed().doc.dialer_memory[2].dialer_length = 3;
    // The CAL row lies in the same table as the channels but is not among 00 to 39, so the list
    // must leave it alone.
    test::ed().doc.ch_table[cal_row].rxfreq = test::ed().doc.ch_table[cal_row].txfreq = 150'000'000;
    const option_record option = test::ed().doc.option_data;
    const auto dialers = test::ed().doc.dialer_memory;
    const ch_record cal = test::ed().doc.ch_table[cal_row];
    // Makes these values count as saved. Otherwise the load would ask about them first and the
    // single Enter below would go to that question.
    snapshot_image(test::ed().doc);
    test::ed().doc.file_name = dir / "plan.csv";
    // Closes the box with the notes, after which the load has nothing more to ask and returns.
    closed.keys().key(test::key_codes::enter);
    ASSERT_TRUE(closed.run([] { load_ch_data(test::scr(), test::ed().help, test::ed().doc, load_from::command_line); }));
    EXPECT_EQ(test::ed().doc.option_data, option);
    EXPECT_EQ(test::ed().doc.dialer_memory, dialers);
    EXPECT_EQ(test::ed().doc.ch_table[cal_row], cal);
    // Shows that the list was really loaded, so the unchanged parts above are not just the result
    // of a load that did nothing.
    EXPECT_EQ(test::ed().doc.ch_table[4].rxfreq, 146'550'000);
}

}  // namespace

// In a sticky directory anyone may write to (/tmp), a link that another user
// put there is not followed by a save, at any step of a chain: it would
// point the save at the user's own files. The user's own links, and the
// directory owner's, still are.
TEST(ChDataFile, SaveRefusesAnotherUsersLinkInASharedDirectory)
{
    // Changing the owner of a file to someone else is reserved to root, so elsewhere the test is
    // skipped instead of failing.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
    constexpr uid_t nobody = 65534;
    // chain begins with the name the save is given. Each link points to the next one, and the last
    // one to the target file.
    struct link_case {
        const char* name;
        std::vector<std::pair<std::string, uid_t>> chain;  // links from the one saved to, each with its owner
        uid_t dir_owner;
        bool followed;
    };
    const uid_t me = ::geteuid();
    // A single link by someone who is neither the user nor the directory's owner stops the save,
    // even when the user's own link leads to it. In the last row the same foreign user owns the
    // directory as well, and the link is followed.
    const link_case cases[] = {
        {"another user's link", {{"theirs.351", nobody}}, me, false},
        {"my link to another user's link", {{"mine.351", me}, {"theirs.351", nobody}}, me, false},
        {"my own link", {{"mine.351", me}}, me, true},
        {"the directory owner's link", {{"owners.351", nobody}}, nobody, true},
    };
    for (const link_case& c : cases) {
        SCOPED_TRACE(c.name);
        test::temp_dir dir;
        const std::vector<uint8_t> old_bytes = file_of_model(15);
        test::write_bytes(dir / "target.351", old_bytes);
        fs::create_directory(dir / "shared");
        ASSERT_EQ(::chown((dir / "shared").c_str(), c.dir_owner, 0), 0);
        // 01777 is the mode of /tmp: anyone may create files, and the sticky bit keeps users from
        // removing those of others.
        ASSERT_EQ(::chmod((dir / "shared").c_str(), 01777), 0);
        for (size_t i = 0; i < c.chain.size(); ++i) {
            // The target lies above the shared directory, so only the links are in the place where
            // others may write.
            const std::string to = i + 1 < c.chain.size() ? c.chain[i + 1].first : "../target.351";
            const std::string link = dir / ("shared/" + c.chain[i].first);
            fs::create_symlink(to, link);
            // lchown gives away the link itself. A plain chown would follow it, to the target or
            // to a link of the chain that has not been made yet.
            ASSERT_EQ(::lchown(link.c_str(), c.chain[i].second, 0), 0);
        }

        test::headless_screen hs;
        distinctive_model(16);
        const image_buffer model = encoded_model();
        test::ed().doc.file_name = dir / ("shared/" + c.chain.front().first);
        // The target exists, so the save asks before overwriting and gets its Yes; a refusal is
        // then down to the link and not to the answer.
        hs.keys().key(code_of(key::enter)).text("Y");
        const bool returned = hs.run([] { save_ch_data(test::scr(), test::ed().help, test::ed().doc); });
        EXPECT_EQ(returned, c.followed);
        EXPECT_EQ(test::screen_shows(write_protect), !c.followed);
        // Followed or not, the result is read at the real file: the new model if the save went
        // through, the old bytes if it was refused.
        EXPECT_EQ(test::read_bytes(dir / "target.351"), c.followed ? file_of(model) : old_bytes);
        // The links have to survive in both cases. A save that replaced one with a regular file
        // would leave the target behind with old data.
        for (const auto& [name, owner] : c.chain) EXPECT_TRUE(fs::is_symlink(dir / ("shared/" + name))) << name;
    }
}
