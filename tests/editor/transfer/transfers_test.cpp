// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Write CH Data and Read CH Data against the simulated radio, through the
// real serial code, with the screens driven headless.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "terminal/keys.h"
#include "backups/backups.h"
#include "files/ch_data_format.h"
#include "help/help_viewer.h"
#include "host/serial.h"
#include "support/radio_sim_process.h"
#include "link/outcome_text.h"
#include "transfer/transfers.h"
#include "radio/codec.h"
#include "radio/image_layout.h"
#include "radio/model.h"
#include "support/file_fixtures.h"
#include "support/editor_driver.h"
#include "help/help_file.h"
#include "support/headless.h"
#include "ui/toolkit.h"
#include "document/document.h"
#include "transfer/com_ports.h"

namespace {

// Runs whole transfers between the editor and a simulated radio in another process, then checks
// the screen, the editor's data, the backups and the radio's memory. A test starts the radio with
// radio_on_com1, prepares the editor with editor_model, scripts the keys and runs the transfer;
// what the screen shows must be checked before a new screen replaces it. The editor in test::ed()
// is shared state: radio_memory uses it as scratch space, so it has to run before editor_model.
// Faults are chosen by the simulator's arguments, and backups go to a temporary directory that
// take_backups empties between cases.
constexpr uint16_t space = code_of(key::space);
// These texts are compared whole with the screen, so their spelling and spacing must stay exactly
// as the editor shows them, down to the two blanks after "complete." in read_done.
constexpr const char* line_error = "Error in RS232C line. Data transfer unabled.";
constexpr const char* wrong_radio = "Wrong Radio!";
constexpr const char* unusable = "Unable to use data in received data. Interrupting converion process of the channel data.";
constexpr const char* write_done =
    "Data output complete. Channel data has now been transfered. Please turn off the radio.";
constexpr const char* read_done =
    "Data input complete.  Channel data has now been transfered. Please turn off the radio.";

// The text of the message box showing now, read where message_box puts it.
std::string message_shown(const std::string& expected)
{
    // The expected text decides where to look: its layout gives the box size, and the box is
    // centred on column 41, row 13. A width of 20 and 3 lines give left 31 and top 12. A different
    // message would have another layout and be read from the wrong cells, which also fails the
    // comparison.
    const auto [width, lines] = message_box_layout(expected);
    const int left = 41 - width / 2;
    const int top = 13 - lines / 2;
    std::string text;
    // Rows are joined with nothing between them, so the blank at a line break has to come from the
    // row's own cells.
    for (int y = 0; y < lines; ++y) text += test::text_at(left, top + y, width);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The line error's box: its first line, then the device and the cause
// (joined where the box broke them).
struct line_error_box {
    std::string first, cause;
};
// Works from the lines of the box on the screen rather than from a computed layout, because the
// device path and cause vary in length. With no box both strings stay empty, so the caller's
// comparison fails instead of an index going out of range.
line_error_box line_error_shown()
{
    const std::vector<std::string> lines = test::message_box_lines();
    line_error_box box;
    if (lines.empty()) return box;
    box.first = lines[0];
    // The rows "/dev/x: no such" and "device" become "/dev/x: no such device"; the first of them
    // gets no blank in front.
    for (size_t i = 1; i < lines.size(); ++i) box.cause += (i > 1 ? " " : "") + lines[i];
    return box;
}

// The line error's box carries further lines after the message, so the layout of the message alone
// would not find it. The comparison is by content, as expected is a std::string.
std::string message_or_line_error(const std::string& expected)
{
    return expected == line_error ? line_error_shown().first : message_shown(expected);
}

// The progress marks: the line under " Data being transmitted." / "obtained."
std::string progress_marks()
{
    // Columns 8 to 74 lie inside the window, whose frame takes columns 6 and 75. That leaves room
    // for 67 marks, more than the 54 of a full transfer.
    std::string marks = test::text_at(8, 17, 67);
    while (!marks.empty() && marks.back() == ' ') marks.pop_back();
    return marks;
}

// Takes a copy of the progress marks as each "Q" passes; the last one is
// the end byte, and the window is still open then.
struct end_watch : host::serial_observer {
    // A data byte may happen to be "Q" too; a later one overwrites this copy, so what remains is
    // the state at the end byte. Both directions are watched, so the same observer serves writes
    // and reads.
    std::string marks;
    void sent(uint8_t b) override
    {
        if (b == 'Q') marks = progress_marks();
    }
    void received(uint8_t b) override
    {
        if (b == 'Q') marks = progress_marks();
    }
};

// The member initialisers take the copy, so declaring a model_copy records the editor at that
// moment, and model_copy{} == before compares it with the state now. radio_image is left out on
// purpose: a transfer may change it even when the model has to stay as it was.
struct model_copy {
    std::array<ch_record, channel_rows> channels = test::ed().doc.ch_table;
    std::array<dialer_record, dialer_memories> dialers = test::ed().doc.dialer_memory;
    factory_record factory = test::ed().doc.factory_data;
    option_record option = test::ed().doc.option_data;
    image_buffer saved = test::ed().doc.saved_image;
    std::string name = test::ed().doc.file_name;
    bool operator==(const model_copy&) const = default;
};

// The radio's memory: recognisable bytes in every block, each block naming
// its own row or memory.
image_buffer radio_memory()
{
    // This resets the shared editor and fills it just to get an encoded image. Calling it after
    // editor_model would wipe out the model under test.
    test::fresh_editor();
    test::ed().doc.ch_table[5].blank = 0;
    test::ed().doc.ch_table[5].rxfreq = test::ed().doc.ch_table[5].txfreq = 145500000;
    test::ed().doc.dialer_memory[2].dialer_length = 3;
    image_buffer image = encode_image(test::ed().doc.radio);
    using namespace image_layout;
    for (int i = 0; i < option_block_offset; ++i) image[i] = static_cast<uint8_t>(0x10 + i);
    for (int row = 0; row < channel_rows; ++row) {
        uint8_t* b = image.data() + channel_block_offset(row);
        // Only the first two bytes and the last one of a block are overwritten, so the frequency
        // encoded for row 5 survives and can be checked after a read.
        b[0] = row == cal_row ? 0x0C : row == vfo_row ? 0x0A : 0x00;
        // The row number goes in as two decimal digits, one per half byte: row 27 gives 2 << 4 | 7
        // = 0x27. The last byte holds the same row in binary, 0x1B, which also tells apart the
        // rows past the memory channels, whose second byte is 0.
        b[1] = row < memory_channels ? static_cast<uint8_t>((row / 10) << 4 | row % 10) : 0;
        b[channel_block_size - 1] = static_cast<uint8_t>(row);
    }
    // Memories are numbered from 1 here; a block naming memory 0 is one of the faults in the table
    // below.
    for (int k = 0; k < dialer_memories; ++k) image[dialer_block_offset(k)] = static_cast<uint8_t>(k + 1);
    for (int i = tail_block_offset; i < image_size; ++i) image[i] = 0xFF;  // a tail that decodes to nothing
    return image;
}

// The editor's model, made different from the radio's and from start-up.
void editor_model()
{
    test::fresh_editor();
    test::ed().doc.ch_table[3].blank = 0;
    test::ed().doc.ch_table[3].rxfreq = test::ed().doc.ch_table[3].txfreq = 150000000;
    test::ed().doc.file_name = "mine.351";
    // The snapshot must come before channel 7 is changed. Taken afterwards it would include that
    // change, the model would count as saved, and a read would not ask about unsaved changes.
    snapshot_image(test::ed().doc);
    test::ed().doc.ch_table[7].blank = 0;  // an unsaved change
}

class Transfers : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("RZ35X_SERIAL_TIMEOUT_MS", "1500", 1);
        // Every read keeps a backup: here, never in the real home.
        setenv("XDG_DATA_HOME", data_home.path().c_str(), 1);
        // A test that starts no simulated radio then finds no device, instead of opening a real
        // port of the machine.
        test::ed().ses.com_device = {"/nonexistent/com1", "/nonexistent/com2"};
    }
    void TearDown() override
    {
        // The observers are locals of the test bodies and are gone by now, so the pointer is
        // cleared before the port is used again. The port is then closed while the simulator's
        // device still exists.
        test::ed().ses.port->set_observer(nullptr);
        test::ed().ses.port->close();
        sim_.reset();
        unsetenv("XDG_DATA_HOME");
    }

    // A simulated radio on COM1 with the fault arguments, holding memory;
    // it replaces the one before and lives until the end of the test.
    test::radio_sim_process& radio_on_com1(const std::vector<std::string>& args, const image_buffer& memory)
    {
        sim_.reset();
        sim_.emplace(args, memory);
        // The path belongs to this simulator, so the session has to be given it before the
        // transfer opens the port.
        test::ed().ses.com_device[0] = sim_->path();
        // The reference is good until the next call, which destroys the simulator it refers to.
        return *sim_;
    }

    // The backups the reads made, oldest first, and a clean directory after.
    std::vector<image_buffer> take_backups()
    {
        std::vector<image_buffer> images;
        const std::string dir = backup_dir();
        std::vector<backup_entry> entries = list_backups(dir);
        // The list comes newest first, so it is walked from the back.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            image_buffer image{};
            EXPECT_TRUE(parse_ch_data_file(test::read_bytes(it->path), image)) << it->name;
            images.push_back(image);
        }
        std::error_code ignored;
        // With the error_code overload a missing directory throws nothing, which is the normal
        // case after a run that made no backup. Emptying it lets the next case count its backups
        // from zero.
        std::filesystem::remove_all(dir, ignored);
        return images;
    }

    test::temp_dir data_home;
    std::optional<test::radio_sim_process> sim_;
};

enum class transfer { write_user, write_all, read };

// Runs the transfer to its end or its message box; true when it returned.
bool run_transfer(test::headless_screen& hs, transfer what)
{
    // run gives false when the scripted keys are used up while the code still waits for one. That
    // leaves the message box on the screen for the test to read, so false is the expected result
    // wherever a box ends the transfer.
    return hs.run([&] {
        if (what == transfer::read)
            read_ch_data(test::ed());
        else
            write_ch_data(test::ed(), what == transfer::write_all ? write_part::all : write_part::user);
    });
}

struct fault_case {
    const char* name;
    transfer what;
    std::vector<std::string> sim_args;
    const char* message;
    const char* marks;  // nullptr: not looked at
    // Whether the radio's data must take the place of the editor's; false for the writes, which
    // leave the model alone.
    bool model_replaced;
    // The default makes the range empty: the radio accepted nothing. 160 stands for bytes 80 to
    // 159.
    int written_up_to = 80;  // a write: the radio holds the editor's bytes 80 up to here
    bool incomplete_backup = false;  // a read that ended early: what came is backed up, so marked
};

TEST_F(Transfers, FaultTable)
{
    // On a write each sending of a block draws a dot, repeats included: with --refuse=4 three
    // blocks are accepted and the fourth is tried twice, 3 + 2 = 5 dots. On a read an "x" stands
    // for a block that broke off or failed its check. Where a read fault falls matters: a bad
    // check byte or a "0" request is forgiven before the first accepted block, but ends the
    // transfer after one.
    const fault_case cases[] = {
        {"write: another identification", transfer::write_user, {"--ident=KT408"}, wrong_radio, "", false, 80},
        {"write: identification in lower case", transfer::write_user, {"--ident=kt407"}, wrong_radio, "", false,
         80},
        {"write: silence", transfer::write_user, {"--silent"}, line_error, "", false, 80},
        {"write: no echo", transfer::write_user, {"--no-echo-after=20"}, line_error, ".", false, 80},
        {"write: first block refused twice", transfer::write_user, {"--refuse=1"}, line_error, "..", false, 80},
        {"write: a later block refused twice", transfer::write_user, {"--refuse=4"}, line_error, ".....", false,
         160},
        {"write: hang-up mid-block", transfer::write_user, {"--hangup-after=100"}, line_error, "...", false, 128},
        {"read: another identification", transfer::read, {"--ident=KT4O7"}, wrong_radio, "", false},
        {"read: identification in lower case", transfer::read, {"--ident=kt407"}, wrong_radio, "", false},
        {"read: silence", transfer::read, {"--silent"}, line_error, "", false},
        {"read: no echo", transfer::read, {"--no-echo-after=16"}, line_error, ".", false},
        {"read: bad check byte on the first block is forgiven", transfer::read, {"--bad-check=1"}, read_done,
         nullptr, true},
        {"read: bad check byte after an accepted block", transfer::read, {"--bad-check=2"}, line_error, ".x", false},
        {"read: \"0\" request first", transfer::read, {"--zero-before=1"}, read_done, nullptr, true},
        {"read: \"0\" request after an accepted block", transfer::read, {"--zero-before=3"}, line_error, "..",
         false},
        {"read: block naming row 40", transfer::read, {"--bad-row"}, unusable, "...", false, 80, true},
        {"read: dialer block naming memory 0", transfer::read, {"--bad-memory"}, unusable,
         ".............................................", false, 80, true},
        {"read: tail block", transfer::read, {"--tail"}, read_done, nullptr, true},
        {"read: hang-up mid-block", transfer::read, {"--hangup-after=120"}, line_error, "..x", false},
        {"read: \"Q\" after the factory and option blocks", transfer::read, {"--end-after=3"}, line_error, "...",
         false, 80, true},
        {"read: row 00 forty-two times", transfer::read, {"--same-row"}, line_error, nullptr, false, 80, true},
        {"read: one block for ever", transfer::read, {"--repeat-block=5"}, line_error, nullptr, false, 80, true},
    };
    const image_buffer memory = radio_memory();
    for (const fault_case& c : cases) {
        SCOPED_TRACE(c.name);
        test::radio_sim_process& sim = radio_on_com1(c.sim_args, memory);
        test::headless_screen hs;
        editor_model();
        // Taken after editor_model, so the unsaved change on channel 7 is part of what must
        // survive.
        const model_copy before;
        // "Y" answers the question about unsaved changes; a message box
        // with [ OK ] ignores it.
        hs.keys().key(space).key(space).key('Y');
        // The marks as the screen last showed them: a box may cover them.
        std::string marks;
        hs.keys().on_flush = [&] { marks = progress_marks(); };
        EXPECT_FALSE(run_transfer(hs, c.what)) << "the run should end in a message box";
        EXPECT_EQ(message_or_line_error(c.message), c.message);
        if (c.marks) {
            EXPECT_EQ(marks, c.marks);
        }
        const image_buffer after = sim.stop_and_read_memory();
        const std::vector<backup_entry> listed = list_backups(backup_dir());
        // This deletes the backup directory, so the entries for the name and completeness checks
        // are listed first.
        const std::vector<image_buffer> backups = take_backups();
        if (c.what == transfer::read && (c.model_replaced || c.incomplete_backup)) {
            // radio_image holds what arrived even when the read failed, so the backup can be
            // compared with it in both cases.
            EXPECT_EQ(backups, std::vector<image_buffer>{test::ed().doc.radio_image}) << "one backup, the image received";
            ASSERT_EQ(listed.size(), 1u);
            EXPECT_EQ(listed[0].info.complete, !c.incomplete_backup);
            EXPECT_EQ(listed[0].name.find("-incomplete") != std::string::npos, c.incomplete_backup) << listed[0].name;
            // An incomplete backup on its own must not be offered for restoring.
            EXPECT_EQ(backup_to_restore(listed) != nullptr, !c.incomplete_backup);
        } else {
            EXPECT_TRUE(backups.empty()) << "only a read that brought blocks is backed up";
        }
        if (c.what != transfer::read) {
            // A failed write leaves the radio with the blocks it accepted only.
            image_buffer expected = memory;
            image_buffer editor = encode_image(test::ed().doc.radio);
            // The radio's own bytes stay everywhere else, including 0 to 79, which a user write
            // does not send. When written_up_to is 80 nothing is copied and the memory must be
            // unchanged.
            std::copy(editor.begin() + 80, editor.begin() + c.written_up_to, expected.begin() + 80);
            EXPECT_EQ(after, expected) << "the radio holds the blocks it accepted";
            EXPECT_TRUE(model_copy{} == before) << "a write never changes the model";
            continue;
        }
        if (!c.model_replaced) {
            EXPECT_TRUE(model_copy{} == before) << "model, snapshot and file_name untouched";
            continue;
        }
        EXPECT_EQ(test::ed().doc.file_name, "noname.351");
        EXPECT_FALSE(data_modified(test::ed().doc));
        EXPECT_EQ(test::ed().doc.ch_table[5].rxfreq, 145500000) << "the radio's channel 05";
        EXPECT_EQ(test::ed().doc.ch_table[3].blank, 1) << "the editor's own channel 03 is gone";
        image_buffer expected = memory;
        // The simulator's memory ends in FF bytes, but without --tail they are not sent, and the
        // received image has zeros from 1656 on.
        if (std::find(c.sim_args.begin(), c.sim_args.end(), "--tail") == c.sim_args.end())
            std::fill(expected.begin() + 1656, expected.end(), 0);
        EXPECT_EQ(test::ed().doc.radio_image, expected) << "the image as received";
        // The snapshot is compared with the new model encoded again, not with the image as
        // received; this is what makes data_modified false after a read.
        image_buffer snapshot = encode_image(test::ed().doc.radio);
        EXPECT_EQ(test::ed().doc.saved_image, snapshot);
    }
}

// The line error's box says which device and why, in the words rz35xc
// uses for the same failure.
TEST_F(Transfers, LineErrorNamesTheDeviceAndTheCause)
{
    struct cause_case {
        const char* name;
        transfer what;
        std::vector<std::string> sim_args;
        std::string cause;
    };
    // One block goes ahead of channel 00, so channel 02 is the fourth, and 1 + 42 channels + 9
    // dialer memories make the 52 in the text.
    const cause_case cases[] = {
        {"write: silence", transfer::write_user, {"--silent"}, no_answer_text},
        {"read: no echo", transfer::read, {"--no-echo-after=16"}, no_echo_text},
        {"write: a block refused twice", transfer::write_user, {"--refuse=4"},
         "channel 02 (block 4 of 52) refused by the radio"},
        {"read: hang-up", transfer::read, {"--hangup-after=120"}, "the cable was unplugged at block 3: plug it in again"},
    };
    const image_buffer memory = radio_memory();
    for (const cause_case& c : cases) {
        SCOPED_TRACE(c.name);
        test::radio_sim_process& sim = radio_on_com1(c.sim_args, memory);
        test::headless_screen hs;
        editor_model();
        hs.keys().key(space).key(space).key('Y');
        EXPECT_FALSE(run_transfer(hs, c.what));
        const line_error_box box = line_error_shown();
        EXPECT_EQ(box.first, line_error);
        EXPECT_EQ(box.cause, sim.path() + ": " + c.cause);
        sim.stop_and_read_memory();
        // The result is not needed here; the call clears the directory for the next case.
        take_backups();
    }

    // A device that is not there.
    test::headless_screen hs;
    editor_model();
    test::ed().ses.com_device[0] = "/nonexistent/ttyUSB7";
    // One space bar is enough: the port is opened after the first one, so a missing device ends
    // the transfer before the second is asked for.
    hs.keys().key(space);
    EXPECT_FALSE(hs.run([] { write_ch_data(test::ed(), write_part::user); }));
    EXPECT_EQ(line_error_shown().cause, "/nonexistent/ttyUSB7: no such device");
}

TEST_F(Transfers, PortBusy)
{
    const image_buffer memory = radio_memory();
    test::radio_sim_process& sim = radio_on_com1({}, memory);
    const int other = open(sim.path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    // The lock is held on a descriptor of the test's own, and the port's open fails against it
    // although both are in the same process.
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    for (transfer what : {transfer::write_user, transfer::read}) {
        test::headless_screen hs;
        editor_model();
        hs.keys().key(space);
        EXPECT_FALSE(run_transfer(hs, what));
        EXPECT_EQ(line_error_shown().first, line_error);
        EXPECT_EQ(line_error_shown().cause, sim.path() + ": device busy (held by another program)");
        // Row 14 is where the second request would stand. Blanks there show that the port was
        // tried before the user was asked to go on.
        EXPECT_EQ(test::text_at(8, 14, 5), "     ") << "no second space bar asked for";
    }
    close(other);
    // The radio's memory must be untouched, as neither attempt got as far as the line.
    EXPECT_EQ(sim.stop_and_read_memory(), memory);
}

TEST_F(Transfers, WriteLeavesTheEncodedImageInTheRadio)
{
    struct write_case {
        const char* name;
        write_part part;
        int first_byte;
        int marks;
    };
    // The write of all data sends two blocks more than the user write, 54 against 52, and these
    // carry bytes 0 to 79.
    for (const write_case c :
         {write_case{"user write", write_part::user, 80, 52}, write_case{"write of all data", write_part::all, 0, 54}}) {
        SCOPED_TRACE(c.name);
        const image_buffer memory = radio_memory();
        test::radio_sim_process& sim = radio_on_com1({}, memory);
        test::headless_screen hs;
        editor_model();
        const model_copy before;
        end_watch watch;
        test::ed().ses.port->set_observer(&watch);
        hs.keys().key(space).key(space);
        EXPECT_FALSE(hs.run([&] { write_ch_data(test::ed(), c.part); }));
        EXPECT_EQ(message_shown(write_done), write_done);
        // The marks come from the observer's copy, made at the end byte, because the closing
        // message is on the screen by now.
        EXPECT_EQ(watch.marks, std::string(c.marks, '.'));
        image_buffer editor = encode_image(test::ed().doc.radio);
        EXPECT_EQ(test::ed().doc.radio_image, editor);
        image_buffer expected = memory;
        // Both writes stop at byte 1656, so the radio keeps its own tail, while radio_image above
        // takes the editor's whole image.
        std::copy(editor.begin() + c.first_byte, editor.begin() + 1656, expected.begin() + c.first_byte);
        EXPECT_EQ(sim.stop_and_read_memory(), expected);
        EXPECT_TRUE(model_copy{} == before);
    }
}

TEST_F(Transfers, ReadReplacesTheModel)
{
    const image_buffer memory = radio_memory();
    struct read_case {
        const char* name;
        std::vector<uint16_t> keys;  // after the two presses of the space bar
        radio_change result;
        bool replaced;
    };
    // After "Y" the closing message waits for Enter. "N" and Esc end the read at once, so they
    // need no further key and run returns true in each case.
    const read_case cases[] = {
        {"unsaved changes, Yes", {'Y', code_of(key::enter)}, radio_change::replaced, true},
        {"unsaved changes, No", {'N'}, radio_change::kept, false},
        {"unsaved changes, Esc", {code_of(key::esc)}, radio_change::kept, false},
    };
    for (const read_case& c : cases) {
        SCOPED_TRACE(c.name);
        radio_on_com1({}, memory);
        test::headless_screen hs;
        editor_model();
        const model_copy before;
        end_watch watch;
        test::ed().ses.port->set_observer(&watch);
        hs.keys().key(space).key(space);
        for (uint16_t k : c.keys) hs.keys().key(k);
        // Stays empty if the run stops early, so the comparison fails instead of reading a value
        // that was not set.
        std::optional<radio_change> result;
        EXPECT_TRUE(hs.run([&] { result = read_ch_data(test::ed()); }));
        EXPECT_EQ(result, c.result);
        // Two factory blocks, the option block, 42 channels and 9 dialer memories: 54 dots and no
        // "x".
        EXPECT_EQ(watch.marks, std::string(1 + 1 + 1 + 42 + 9, '.'));
        // The radio holds FF at this byte, so a 0 shows that the tail was not received.
        EXPECT_EQ(test::ed().doc.radio_image[1656], 0) << "no tail block was asked for";
        if (c.replaced) {
            EXPECT_EQ(test::ed().doc.file_name, "noname.351");
            EXPECT_EQ(test::ed().doc.ch_table[5].rxfreq, 145500000);
            EXPECT_FALSE(data_modified(test::ed().doc));
        } else {
            // The model is as before, though radio_image now holds the radio's data; the backup
            // check below relies on that.
            EXPECT_TRUE(model_copy{} == before);
            EXPECT_TRUE(data_modified(test::ed().doc)) << "still the unsaved change";
        }
        const std::vector<backup_entry> entries = list_backups(backup_dir());
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].info.kind, backup_kind::read);
        EXPECT_EQ(entries[0].info.port, sim_->path()) << "named by the port it was read on";
        EXPECT_EQ(take_backups(), std::vector<image_buffer>{test::ed().doc.radio_image})
            << "the radio's data is kept whatever the answer";
        // Row 9 carries the top edge of the window, so a blank row means the window was taken
        // away.
        EXPECT_EQ(test::line(9), std::string(80, ' ')) << "the screen under the window is back";
    }
}

TEST_F(Transfers, ReadGoesOnWhenItsBackupCannotBeWritten)
{
    // A file where the data directory should be: no backup directory can be made.
    const std::string blocked = data_home / "blocked";
    test::write_bytes(blocked, {1});
    // Replaces the directory chosen in SetUp; TearDown removes the variable again.
    setenv("XDG_DATA_HOME", blocked.c_str(), 1);
    radio_on_com1({}, radio_memory());
    test::headless_screen hs;
    editor_model();
    hs.keys().key(space).key(space).key('Y');
    std::optional<radio_change> result;
    // No Enter follows the "Y", so the run stops with the closing message still open for the next
    // check.
    EXPECT_FALSE(hs.run([&] { result = read_ch_data(test::ed()); })) << "waits in the closing message";
    EXPECT_EQ(message_shown(read_done), read_done);
    EXPECT_EQ(test::ed().doc.ch_table[5].rxfreq, 145500000) << "the radio's data is in the editor";
    EXPECT_FALSE(data_modified(test::ed().doc));
    EXPECT_EQ(test::read_bytes(blocked), std::vector<uint8_t>{1});
}

TEST_F(Transfers, KeysBeforeTheTransfer)
{
    struct key_case {
        const char* name;
        std::vector<uint16_t> keys;
        bool sent;  // whether anything reached the radio
    };
    // The last case mixes ignored keys with two space bars, so it is the one that reaches the
    // radio.
    const key_case cases[] = {
        {"Esc at the first space bar", {code_of(key::esc)}, false},
        {"F4 at the first space bar", {code_of(key::f4)}, false},
        {"Esc at the second space bar", {space, code_of(key::esc)}, false},
        {"other keys are ignored", {'a', code_of(key::enter), space, 'q', space}, true},
    };
    for (const key_case& c : cases) {
        SCOPED_TRACE(c.name);
        radio_on_com1({}, radio_memory());
        test::headless_screen hs;
        editor_model();
        // Bytes sent are enough to tell whether the transfer started, so received ones are not
        // counted.
        struct counter : host::serial_observer {
            int bytes = 0;
            void sent(uint8_t) override { ++bytes; }
            void received(uint8_t) override {}
        } count;
        test::ed().ses.port->set_observer(&count);
        for (uint16_t k : c.keys) hs.keys().key(k);
        const bool returned = hs.run([] { write_ch_data(test::ed(), write_part::user); });
        // A cancelled transfer returns, while the one that was sent stops in its closing message
        // because no key is left to close it.
        EXPECT_EQ(returned, !c.sent);
        EXPECT_EQ(count.bytes > 0, c.sent);
        if (!c.sent) {
            EXPECT_EQ(test::line(9), std::string(80, ' ')) << "window closed";
        }
    }
}

TEST_F(Transfers, Window)
{
    struct window_case {
        const char* name;
        bool read;
        host::com_port port;
        host::com_speed speed;
        const char* title;
        const char* port_text;
    };
    using enum host::com_port;
    using enum host::com_speed;
    const window_case cases[] = {
        {"write on COM1", false, com1, bps9600, " Writing the channel data into radio ", "[COM1:9600bps]"},
        {"read on COM2 at 2400", true, com2, bps2400, " Reading the channel data from radio ", "[COM2:2400bps]"},
    };
    for (const window_case& c : cases) {
        SCOPED_TRACE(c.name);
        test::headless_screen hs;
        test::ed().ses.com_port = c.port;
        test::ed().ses.com_speed = c.speed;
        // With no keys scripted the run stops at the first request for the space bar. The port has
        // not been opened by then, so the missing devices do not matter and the window can be
        // examined.
        EXPECT_FALSE(run_transfer(hs, c.read ? transfer::read : transfer::write_user));
        EXPECT_EQ(test::text_at(6, 9, 3), "┌──");
        EXPECT_EQ(test::text_at(9, 9, 37), c.title);
        EXPECT_EQ(test::text_at(58, 9, 14), c.port_text);
        // The port text fills columns 58 to 71 and the frame follows in 72 to 75, which makes the
        // window 70 columns wide from column 6.
        EXPECT_EQ(test::text_at(72, 9, 4), "───┐");
        EXPECT_EQ(test::text_at(6, 21, 1), "└");
        EXPECT_EQ(test::attr_of(6, 9, 70), 0x70);
        for (const auto& [y, text] : {std::pair{10, " Connect one end of the interface cable(PCX-2) to the radio,"},
                                      std::pair{11, " the other end to COM port of your PC, and turn on the radio."},
                                      std::pair{12, " Then press the space bar on PC."}}) {
            // The two added blanks check that nothing is left over behind the text.
            const std::string expected = std::string(text) + "  ";
            EXPECT_EQ(test::text_at(7, y, static_cast<int>(expected.size())), expected);
        }
        EXPECT_EQ(test::line(25).substr(0, 41), " F1/Help Info        F2/                 ");
        EXPECT_EQ(test::line(25).substr(60, 20), " F4/Cancel          ");
    }
}

TEST_F(Transfers, F1ShowsTheTopicOfTheTransfer)
{
    test::ed().help.program_dir = std::string(RZ35X_SOURCE_DIR) + "/data/";
    // The index has to be loaded before the transfer runs, as F1 is pressed while it waits for the
    // space bar.
    load_help_index(test::ed().help, test::ed().help.program_dir);
    struct help_case {
        const char* name;
        bool read;
        std::vector<uint16_t> keys;
        const char* heading;
    };
    const help_case cases[] = {
        {"write, first space bar", false, {code_of(key::f1)}, "WRITING THE DATA INTO THE RADIO"},
        {"read, second space bar", true, {space, code_of(key::f1)}, "READING THE DATA FROM THE RADIO"},
    };
    for (const help_case& c : cases) {
        SCOPED_TRACE(c.name);
        radio_on_com1({}, radio_memory());
        test::headless_screen hs;
        for (uint16_t k : c.keys) hs.keys().key(k);
        // The run ends with the help text on the screen, waiting for a key.
        EXPECT_FALSE(run_transfer(hs, c.read ? transfer::read : transfer::write_user));
        std::string screen;
        // The whole screen is searched, so the test does not depend on where the heading stands,
        // and it is printed if the search fails.
        for (int y = 1; y <= 25; ++y) screen += test::line(y) + "\n";
        EXPECT_NE(screen.find(c.heading), std::string::npos) << screen;
    }
}

TEST_F(Transfers, ByteWaitingBeforeTheWriteIsDiscarded)
{
    // A byte left on the line before the transfer must not be taken for an
    // echo. Writing one on the radio's line makes the cable echo it back.
    test::radio_sim_process& sim = radio_on_com1({}, radio_memory());
    const int fd = open(sim.path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "x", 1), 1);
    close(fd);
    // The echo is made by another process; 50 ms give it time to arrive, so that the byte is
    // already waiting when the transfer starts.
    usleep(50000);
    test::headless_screen hs;
    editor_model();
    hs.keys().key(space).key(space);
    EXPECT_FALSE(hs.run([] { write_ch_data(test::ed(), write_part::user); }));
    EXPECT_EQ(message_shown(write_done), write_done);
}

// A radio that sends no factory blocks leaves range 3 at zero: the editor
// then works in the start-up range and takes a typed frequency.
TEST_F(Transfers, AReadWithoutFactoryBlocksLeavesFrequenciesTypable)
{
    radio_on_com1({"--no-factory"}, radio_memory());
    test::headless_screen hs;
    // With the snapshot equal to the model there is no unsaved change, so the read asks no
    // question and Enter alone closes the closing message.
    snapshot_image(test::ed().doc);
    hs.keys().key(space).key(space).key(code_of(key::enter));
    std::optional<radio_change> result;
    // The typing below needs the radio's data in the editor, so the test stops here if the read
    // did not finish.
    ASSERT_TRUE(hs.run([&] { result = read_ch_data(test::ed()); }));
    ASSERT_EQ(result, radio_change::replaced);
    EXPECT_EQ(test::ed().doc.factory_data.freq_range3_min, 0);
    EXPECT_EQ(test::ed().doc.factory_data.freq_range3_max, 0);
    take_backups();

    test::script(hs, "146.52\r");
    main_loop_state s = test::cursor_on(0, 1);
    // The result is not checked, as the loop just has to take the typed keys; what they did is
    // read from the channel table and the screen.
    hs.run([&] { test::main_loop(s); });
    // 146.52 typed in MHz is stored in Hz.
    EXPECT_EQ(test::ed().doc.ch_table[0].rxfreq, 146'520'000);
    EXPECT_FALSE(test::screen_contains(freq_range_text));
    EXPECT_EQ(test::text_at(2, 3, 23), "Range:130.0000-174.0000");
}

}  // namespace
