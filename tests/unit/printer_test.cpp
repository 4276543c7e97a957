/*
 * Checks the host's printing functions against tables of cases and real files. The queue name and
 * lpstat tests pass fixed strings straight in, so their results do not depend on the printers set
 * up on the machine. The file tests choose a destination through printer_setting, which changes
 * the session shared by the whole process, and only then call printer_ready and print_job. Each of
 * them works in a temporary directory that is removed when the test ends.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "host/printer.h"
#include "print_support.h"

namespace {

using print_test::file_bytes;
using print_test::printer_setting;

// A hyphen is refused only at the front, where a command would take the name for an option. One
// slash may divide a name from its instance, with text needed on both sides.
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
    EXPECT_FALSE(host::valid_queue_name(std::string(128, 'q'))) << "longer than CUPS allows";
}

TEST(PrinterLpstat, DefaultQueue)
{
    struct reply_case {
        const char* name;
        const char* output;
        std::optional<std::string> queue;
    };
    // An unsafe default gives the same empty result as no default at all, so a caller never gets a
    // name that valid_queue_name would refuse here.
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

TEST(PrinterLpstat, QueueReadiness)
{
    struct reply_case {
        const char* name;
        const char* output;
        bool ready;
    };
    // Readiness needs both lines, an enabled printer and an accepting queue, and each is left out
    // or negated in turn. T10 shows that a matching prefix is not enough; t1 shows that letter
    // case does not count.
    const std::vector<reply_case> cases = {
        {"idle and accepting",
         "printer T1 is idle.  enabled since Tue Dec 22 02:20:06 2026\n"
         "T1 accepting requests since Tue Dec 22 02:20:06 2026\n",
         true},
        {"printing and accepting",
         "printer T1 now printing T1-4.  enabled since Tue Dec 22 02:20:06 2026\n"
         "T1 accepting requests since Tue Dec 22 02:20:06 2026\n",
         true},
        {"disabled",
         "printer T1 disabled since Tue Dec 22 02:20:12 2026 -\n\tPaused\n"
         "T1 accepting requests since Tue Dec 22 02:20:12 2026\n",
         false},
        {"rejecting jobs",
         "printer T1 is idle.  enabled since Tue Dec 22 02:20:12 2026\n\tRejecting Jobs\n"
         "T1 not accepting requests since Tue Dec 22 02:20:12 2026 -\n\tRejecting Jobs\n",
         false},
        {"no printer line", "T1 accepting requests since Tue Dec 22 02:20:06 2026\n", false},
        {"no accepting line", "printer T1 is idle.  enabled since Tue Dec 22 02:20:06 2026\n", false},
        {"another queue",
         "printer T10 is idle.  enabled since Tue Dec 22 02:20:06 2026\n"
         "T10 accepting requests since Tue Dec 22 02:20:06 2026\n",
         false},
        {"name case differs",
         "printer t1 is idle.  enabled since Tue Dec 22 02:20:06 2026\n"
         "t1 accepting requests since Tue Dec 22 02:20:06 2026\n",
         true},
        {"empty", "", false},
    };
    for (const reply_case& c : cases)
        EXPECT_EQ(host::queue_ready_from_lpstat(c.output, "T1"), c.ready) << c.name;
}

TEST(PrinterFile, ReadyWhenItCanBeOpenedForAppending)
{
    print_test::temp_dir dir;
    const std::string fifo = dir.path() + "/fifo";
    // Stops the test on failure, since the FIFO case would otherwise name a missing file, which
    // counts as ready.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct dest_case {
        const char* name;
        std::string dest;
        bool ready;
    };
    const std::vector<dest_case> cases = {
        {"new file", dir.path() + "/new.prn", true},
        {"inside a missing directory", dir.path() + "/missing/out.prn", false},
        {"a directory", dir.path(), false},
        // A FIFO nobody reads would hang the editor on open.
        {"a FIFO without a reader", fifo, false},
        {"queue name that looks like an option", "lp:-x", false},
    };
    for (const dest_case& c : cases) {
        // Lives for one pass, so the former destination is back before the next case.
        printer_setting dest(c.dest);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(host::printer_ready(), c.ready) << c.name;
        // The job must succeed exactly when printer_ready said it would.
        EXPECT_EQ(host::print_job("x\r\n\f"), c.ready) << c.name;
        // The limit covers both calls together.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.name;
    }
}

TEST(PrinterFile, EachJobIsAppended)
{
    print_test::temp_dir dir;
    const std::string path = dir.path() + "/out.prn";
    printer_setting dest(path);
    // The lengths are given because the second job holds a zero byte: without its 8, the string
    // would end after "two".
    const std::string first("one\r\n\f", 6);
    const std::string second("two\0\xDA\r\n\f", 8);
    // The file does not exist yet, so the first job creates it and the second must add to it.
    ASSERT_TRUE(host::print_job(first));
    ASSERT_TRUE(host::print_job(second));
    EXPECT_EQ(file_bytes(path), first + second) << "bytes go out unchanged, one job after the other";
}

}  // namespace
