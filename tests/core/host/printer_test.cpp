// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "host/printer.h"
#include "support/print_support.h"

namespace {

using print_test::file_bytes;

// The checked name becomes an argument of lp and lpstat, where a leading hyphen would be read as
// an option. Only that position matters: -o is refused, hp-laserjet passes. One slash may split a
// queue from its instance, and then neither half may be empty.
TEST(PrinterQueueName, OnlySafeNamesReachLp)
{
    struct name_case {
        const char* name;
        const char* queue;
        bool valid;
    };
    const std::vector<name_case> cases = {
        {"plain", "Office_Laser", true},
        {"with instance", "PDF/draft", true},
        {"option-like", "-o", false},
        {"option-like instance", "-d/x", false},
        {"empty", "", false},
        {"blank inside", "my printer", false},
        {"tab inside", "a\tb", false},
        {"hash", "q#1", false},
        {"two slashes", "a/b/c", false},
        {"empty instance", "a/", false},
        {"empty name", "/a", false},
        {"control character", "a\x01", false},
        {"hyphen later", "hp-laserjet", true},
    };
    for (const name_case& c : cases) EXPECT_EQ(host::valid_queue_name(c.queue), c.valid) << c.name;
    // Every character here is allowed, so only the length can refuse the name.
    EXPECT_FALSE(host::valid_queue_name(std::string(128, 'q'))) << "longer than CUPS allows";
}

// The parser is fed the text of a reply, so no spooler is needed. A name in the reply must be safe
// as well: -o comes back as no queue at all.
TEST(PrinterLpstat, DefaultQueue)
{
    struct reply_case {
        const char* name;
        const char* output;
        // nullopt stands both for a reply without a default and for one whose name cannot be used.
        std::optional<std::string> queue;
    };
    const std::vector<reply_case> cases = {
        {"a default", "system default destination: Office\n", "Office"},
        {"an instance", "system default destination: PDF/draft\n", "PDF/draft"},
        {"none", "no system default destination\n", std::nullopt},
        {"empty reply", "", std::nullopt},
        {"not a safe name", "system default destination: -o\n", std::nullopt},
        {"no line end", "system default destination: Office", "Office"},
    };
    for (const reply_case& c : cases) EXPECT_EQ(host::default_queue_from_lpstat(c.output), c.queue) << c.name;
}

// Ready takes two lines about the same queue, the printer line and the accepting line; if either
// is missing, the queue counts as not found. Names are compared whole but without regard to case,
// so T10 is not T1 while t1 is.
TEST(PrinterLpstat, QueueReadiness)
{
    struct reply_case {
        const char* name;
        const char* output;
        bool ready;
        const char* state;  // what the box says of a queue that is not ready
    };
    const std::vector<reply_case> cases = {
        {"idle and accepting",
         "printer T1 is idle.  enabled since Tue Dec 22 02:20:06 2026\n"
         "T1 accepting requests since Tue Dec 22 02:20:06 2026\n",
         true, ""},
        {"printing and accepting",
         "printer T1 now printing T1-4.  enabled since Tue Dec 22 02:20:06 2026\n"
         "T1 accepting requests since Tue Dec 22 02:20:06 2026\n",
         true, ""},
        {"disabled",
         "printer T1 disabled since Tue Dec 22 02:20:12 2026 -\n\tPaused\n"
         "T1 accepting requests since Tue Dec 22 02:20:12 2026\n",
         false, "disabled (Paused)"},
        {"rejecting jobs",
         "printer T1 is idle.  enabled since Tue Dec 22 02:20:12 2026\n\tRejecting Jobs\n"
         "T1 not accepting requests since Tue Dec 22 02:20:12 2026 -\n\tRejecting Jobs\n",
         false, "not accepting jobs"},
        {"both, with a reason",
         "printer T1 disabled since Tue Dec 22 02:20:12 2026 -\n\tout of paper\n"
         "T1 not accepting requests since Tue Dec 22 02:20:12 2026 -\n\tRejecting Jobs\n",
         false, "disabled (out of paper), not accepting jobs"},
        {"no printer line", "T1 accepting requests since Tue Dec 22 02:20:06 2026\n", false, "not found by lpstat"},
        {"no accepting line", "printer T1 is idle.  enabled since Tue Dec 22 02:20:06 2026\n", false,
         "not found by lpstat"},
        {"another queue",
         "printer T10 is idle.  enabled since Tue Dec 22 02:20:06 2026\n"
         "T10 accepting requests since Tue Dec 22 02:20:06 2026\n",
         false, "not found by lpstat"},
        {"name case differs",
         "printer t1 is idle.  enabled since Tue Dec 22 02:20:06 2026\n"
         "t1 accepting requests since Tue Dec 22 02:20:06 2026\n",
         true, ""},
        {"empty", "", false, "not found by lpstat"},
    };
    for (const reply_case& c : cases) {
        EXPECT_EQ(host::queue_ready_from_lpstat(c.output, "T1"), c.ready) << c.name;
        // The state is asked for only when the queue is not ready, so the empty state in the ready
        // rows is never compared.
        if (!c.ready) {
            EXPECT_EQ(host::queue_state_from_lpstat(c.output, "T1"), c.state) << c.name;
        }
    }
}

// The check and the job itself must agree on each destination, in the verdict, the place and the
// reason, so that a refusal reads the same whichever call finds it.
TEST(PrinterFile, ReadyWhenItCanBeOpenedForAppending)
{
    print_test::temp_dir dir;
    const std::string fifo = dir.path() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct dest_case {
        const char* name;
        std::string dest;
        bool ready;
        const char* reason;  // the box's second line after the destination
    };
    const std::vector<dest_case> cases = {
        {"new file", dir.path() + "/new.prn", true, ""},
        {"inside a missing directory", dir.path() + "/missing/out.prn", false, "No such file or directory"},
        {"a directory", dir.path(), false, "Is a directory"},
        // A FIFO nobody reads would hang the editor on open.
        {"a FIFO without a reader", fifo, false, "no reader (a FIFO that nothing reads)"},
        {"queue name that looks like an option", "lp:-x", false, "not a queue name that lp takes"},
    };
    for (const dest_case& c : cases) {
        const std::string dest = c.dest;
        const auto start = std::chrono::steady_clock::now();
        // The elements of a braced list are evaluated from left to right, so printer_ready sees
        // the new file's path before print_job has written to it.
        for (const host::print_result& r : {host::printer_ready(dest), host::print_job("x\r\n\f", dest)}) {
            EXPECT_EQ(r.ok, c.ready) << c.name;
            EXPECT_EQ(r.place, c.dest) << c.name;
            EXPECT_EQ(r.reason, c.reason) << c.name;
        }
        // The bound covers both calls together.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.name;
    }
}

// Sets RZ35X_PRINTER_TIMEOUT_MS for one test.
class printer_timeout {
public:
    explicit printer_timeout(const char* ms) { ::setenv("RZ35X_PRINTER_TIMEOUT_MS", ms, 1); }
    // The variable is removed, not put back to an earlier value, so two of these must not overlap.
    ~printer_timeout() { ::unsetenv("RZ35X_PRINTER_TIMEOUT_MS"); }
    // A copy's destructor would unset the variable while the first object still relies on it.
    printer_timeout(const printer_timeout&) = delete;
    printer_timeout& operator=(const printer_timeout&) = delete;
};

// Readiness proves only that the destination opens. Here a reader exists, so printer_ready says
// yes, and only the time limit of 300 ms can end the job that follows.
TEST(PrinterFile, AReaderThatStopsIsAFailedJobInTime)
{
    print_test::temp_dir dir;
    const std::string fifo = dir.path() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A reader that takes nothing: the pipe fills and stays full.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    // Holding this descriptor open is what lets the FIFO be opened for writing. O_NONBLOCK lets
    // the reader's own open return before there is a writer.
    ASSERT_GE(reader, 0);
    const std::string dest = fifo;
    const printer_timeout limit("300");
    EXPECT_TRUE(host::printer_ready(dest));
    const auto start = std::chrono::steady_clock::now();
    // The job is 1,048,576 bytes and a Linux pipe holds 65,536 by default, so the writer stalls
    // with most of it unsent.
    EXPECT_FALSE(host::print_job(std::string(1 << 20, 'x'), dest));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "waited without bound";
    ::close(reader);
}

TEST(PrinterFile, EachJobIsAppended)
{
    print_test::temp_dir dir;
    const std::string path = dir.path() + "/out.prn";
    const std::string dest = path;
    // Three letters, CR, LF and FF make the 6 bytes.
    const std::string first("one\r\n\f", 6);
    // The length is given because a string built from the bare literal would end at the NUL. It
    // counts 3 letters, NUL, 0xDA and the three control bytes, 8 in all.
    const std::string second("two\0\xDA\r\n\f", 8);
    ASSERT_TRUE(host::print_job(first, dest));
    ASSERT_TRUE(host::print_job(second, dest));
    EXPECT_EQ(file_bytes(path), first + second) << "bytes go out unchanged, one job after the other";
}

}  // namespace

namespace {

// Stand-ins for lp and lpstat first on PATH, recording how they were run.
class fake_spooler : public ::testing::Test {
protected:
    print_test::temp_dir dir;
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";

    // The directory goes in front of the saved PATH, so the scripts win over installed tools while
    // cat, dirname and sleep are still found behind it.
    void SetUp() override
    {
        // printf repeats its format for each argument, so the bars show where one argument ends
        // and the next begins. The first redirection truncates the file, which leaves only the
        // latest run on record. The queue is echoed back from the arguments, so whichever queue is
        // asked about is ready.
        tool("lpstat",
             "printf '%s|' \"$@\" > \"$(dirname \"$0\")/lpstat.args\"\n"
             "echo \"LC_ALL=$LC_ALL\" >> \"$(dirname \"$0\")/lpstat.args\"\n"
             "[ \"$1\" = -d ] && { echo 'system default destination: Fallback'; exit 0; }\n"
             "echo \"printer $2 is idle.  enabled since today\"\n"
             "echo \"$4 accepting requests since today\"\n");
        // cat reads to the end of input before the script exits, so lp.job holds the whole job,
        // NUL bytes included.
        tool("lp",
             "printf '%s|' \"$@\" > \"$(dirname \"$0\")/lp.args\"\n"
             "cat > \"$(dirname \"$0\")/lp.job\"\n"
             "echo 'request id is x-1 (0 file(s))'\n");
        ::setenv("PATH", (dir.path() + ":" + saved_path).c_str(), 1);
    }
    void TearDown() override { ::setenv("PATH", saved_path.c_str(), 1); }

    // Writing truncates, so a second call with the same name replaces the script. The temporary
    // stream closes at the end of its statement, which leaves the file complete before it is made
    // executable.
    void tool(const std::string& name, const std::string& body)
    {
        const std::string path = dir.path() + "/" + name;
        std::ofstream(path) << "#!/bin/sh\n" << body;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    std::string recorded(const char* name) { return file_bytes(dir.path() + "/" + name); }
};

// The instance is cut off for lpstat and kept for lp: lp:PDF/draft asks about PDF and prints to
// PDF/draft. With no destination the name comes from lpstat -d, and the record then shows the
// later query about Fallback.
TEST_F(fake_spooler, QueueNamesArePassedAsTheyStand)
{
    struct run_case {
        const char* name;
        std::string dest;
        std::string lpstat_args;
        std::string lp_args;
    };
    const std::vector<run_case> cases = {
        {"named queue", "lp:Office", "-p|Office|-a|Office|", "-d|Office|"},
        // No shell ever sees the name.
        {"shell characters", "lp:a;touch${IFS}x$(id)", "-p|a;touch${IFS}x$(id)|-a|a;touch${IFS}x$(id)|",
         "-d|a;touch${IFS}x$(id)|"},
        {"instance", "lp:PDF/draft", "-p|PDF|-a|PDF|", "-d|PDF/draft|"},
        {"the default queue", "", "-p|Fallback|-a|Fallback|", "-d|Fallback|"},
    };
    // Four letters, three control bytes, NUL and 0xDA make 9; the explicit length keeps the NUL in
    // the job.
    const std::string job("page\r\n\f\x00\xDA", 9);
    for (const run_case& c : cases) {
        const std::string dest = c.dest;
        EXPECT_TRUE(host::printer_ready(dest)) << c.name;
        // The C locale matters because the replies are parsed by their English wording.
        EXPECT_EQ(recorded("lpstat.args"), c.lpstat_args + "LC_ALL=C\n") << c.name;
        EXPECT_TRUE(host::print_job(job, dest)) << c.name;
        EXPECT_EQ(recorded("lp.args"), c.lp_args) << c.name;
        EXPECT_EQ(recorded("lp.job"), job) << c.name;
    }
}

// An exit status of 0 is not enough: the first script reports success but leaves the job unread.
// When lp writes a message, it becomes the reason without its "lp: " prefix and final full stop;
// with no message the reason is the plain "lp failed".
TEST_F(fake_spooler, LpThatFailsOrStopsReadingIsAFailedJob)
{
    const std::string dest = "lp:Office";
    struct lp_case {
        const char* name;
        const char* body;
        const char* reason;  // for the box, after "lp:Office: "
    };
    const std::vector<lp_case> cases = {
        {"exits at once without reading", "exit 0\n", "lp failed"},
        {"refuses the job", "cat > /dev/null; echo 'lp: The printer or class does not exist.' >&2; exit 1\n",
         "The printer or class does not exist"},
    };
    // More than a pipe holds, so that the writer meets the closed end.
    const std::string job(1 << 20, 'x');
    for (const lp_case& c : cases) {
        tool("lp", c.body);
        // Writing to a pipe whose reader is gone raises SIGPIPE, which by default ends the
        // process. The failure has to come back as a result instead.
        const host::print_result r = host::print_job(job, dest);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.place, dest) << c.name;
        EXPECT_EQ(r.reason, c.reason) << c.name;
    }
}

// The listing goes to a queue as one titled job of UTF-8 text, its
// charset named for the spooler's text filter.
TEST_F(fake_spooler, ATitledTextJob)
{
    // Two box-drawing bytes, a blank, four letters and three control bytes make 10. In UTF-8 the
    // same page is 14 bytes, as each box character takes three, so the two forms cannot be
    // mistaken for each other below.
    const std::string bytes("\xDA\xC4 page\r\n\f", 10);
    const std::string utf8 = "\u250c\u2500 page\r\n\f";
    EXPECT_TRUE(host::print_job({bytes, utf8, "rz35x club.351"}, "lp:Office"));
    // The title contains a blank and still arrives as a single argument.
    EXPECT_EQ(recorded("lp.args"), "-d|Office|-t|rz35x club.351|-o|document-format=text/plain;charset=utf-8|");
    EXPECT_EQ(recorded("lp.job"), utf8);

    const std::string file = dir.path() + "/out.prn";
    EXPECT_TRUE(host::print_job({bytes, utf8, "rz35x club.351"}, file));
    EXPECT_EQ(file_bytes(file), bytes) << "a file gets the printer's bytes";
}

// A spooler that cannot be asked says why.
TEST_F(fake_spooler, ReasonsOfTheTools)
{
    tool("lpstat", "echo 'lpstat: Invalid destination name in list \"Nope\".' >&2; exit 1\n");
    EXPECT_EQ(host::printer_ready("lp:Nope").reason, "Invalid destination name in list \"Nope\"");
    // This script exits with 0, so the missing default has to be noticed from the text of the
    // reply.
    tool("lpstat", "echo 'no system default destination'\n");
    const host::print_result none = host::printer_ready("");
    EXPECT_EQ(none.place, "the default queue");
    EXPECT_EQ(none.reason, "lpstat -d names none");
    ::setenv("PATH", dir.path().c_str(), 1);
    // PATH now holds the test's directory alone, so with the script gone no installed lpstat can
    // stand in. TearDown puts the full PATH back.
    std::filesystem::remove(dir.path() + "/lpstat");
    EXPECT_EQ(host::printer_ready("lp:Office").reason, "lpstat cannot be run: install cups-client");
}

// At namespace scope the lambdas below can use the name without a capture, which they need to
// convert to plain function pointers.
constexpr const char* office = "lp:Office";

TEST_F(fake_spooler, HangingToolsEndInTime)
{
        const printer_timeout limit("300");
    struct hang_case {
        const char* name;
        const char* tool;
        const char* body;
        host::print_result (*ask)();
    };
    // The three rows hang at different points: waiting for an answer, writing the job, and waiting
    // for lp to end after it took everything. exec makes sleep replace the shell, so ending the
    // started process ends the sleep too, with no child left holding the pipes.
    const std::vector<hang_case> cases = {
        {"lpstat never answers", "lpstat", "exec sleep 600\n", [] { return host::printer_ready(office); }},
        {"lp never takes the job", "lp", "exec sleep 600\n",
         [] { return host::print_job(std::string(1 << 20, 'x'), office); }},
        {"lp takes the job and never ends", "lp", "cat > /dev/null; exec sleep 600\n",
         [] { return host::print_job("x\r\n\f", office); }},
    };
    for (const hang_case& c : cases) {
        // Calling it again does not lengthen PATH, since it always builds on saved_path.
        SetUp();  // both tools as they answer, then the one that hangs
        tool(c.tool, c.body);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(c.ask()) << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.name;
    }
}

}  // namespace

namespace {

// A wake that says stop gives a hanging spooler up at once, whatever its
// time limit; a wake that does not lets the job go on.
TEST_F(fake_spooler, AStopEndsTheJobAtOnce)
{
    int wake[2];
    ASSERT_EQ(::pipe(wake), 0);
    int wakes = 0;
    bool stop = false;
    // The callback reads up to the newline that makes up one wake. Left unread, that byte would
    // keep the descriptor readable and the same wake would be seen again. stop is captured by
    // reference, so one interrupt serves both halves of the test.
    const host::print_interrupt interrupt{wake[0], [&] {
                                              char b;
                                              while (::read(wake[0], &b, 1) == 1 && b != '\n') {
                                              }
                                              ++wakes;
                                              return stop;
                                          }};
    // The caller must join the returned thread, because destroying a joinable std::thread
    // terminates the program.
    auto wake_soon = [&] {
        return std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            (void)!::write(wake[1], "\n", 1);
        });
    };

    // lp has the job at once but runs for half a second, so the wake after 100 ms arrives while
    // the job is still being waited for.
    tool("lp", "cat > \"$(dirname \"$0\")/lp.job\"; sleep 0.5\n");
    std::thread resize = wake_soon();
    EXPECT_TRUE(host::print_job("page\r\n\f", office, interrupt)) << "a wake that is no stop";
    resize.join();
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(recorded("lp.job"), "page\r\n\f");

    stop = true;
    // The first script never reads, so the stop arrives during the write; the second takes
    // everything, so it arrives during the wait for lp to end.
    for (const char* body : {"exec sleep 600\n", "cat > /dev/null; exec sleep 600\n"}) {
        tool("lp", body);
        const auto start = std::chrono::steady_clock::now();
        // The thread starts first because print_job blocks until the stop reaches it.
        std::thread stopping = wake_soon();
        EXPECT_FALSE(host::print_job(std::string(1 << 20, 'x'), office, interrupt)) << body;
        stopping.join();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << body;
    }
    ::close(wake[0]);
    ::close(wake[1]);
}

}  // namespace
