// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The listing on a real print queue: a CUPS scheduler of the test's own,
// with its own configuration and spool in a scratch directory, and a raw
// queue whose device is a capture backend that appends each job to a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "main_screen/channel_table.h"
#include "main_loop/main_loop.h"
#include "host/printer.h"
#include "print/listing.h"
#include "support/print_support.h"
#include "radio/model.h"
#include "support/headless.h"
#include "terminal/cp437.h"
#include "document/document.h"

// POSIX leaves this declaration to the program. run_tool copies the list for its children, so the
// variables changed through env_setting reach the CUPS tools.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using print_test::file_bytes;
using print_test::printer_setting;

const char* const cups_server_bin = "/usr/lib/cups";
const char* const queue = "rz35x_test";
const char* const cups_pdf_ppd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

// A loaded machine may keep a scheduler slow to start, to answer or to get
// a job out: every wait here ends as soon as what it waits for is there,
// with a ceiling that only a scheduler that is stuck reaches. The editor's
// own limits on lpstat and lp get the same (they are tested elsewhere).
constexpr auto patience = 120s;
const char* const patience_ms = "120000";

// Looks in fixed directories instead of PATH, because cupsd and the administration tools live in
// sbin directories that a PATH may lack. The first executable match wins; nothing found gives
// nullopt.
std::optional<std::string> find_tool(const std::string& name)
{
    for (const char* dir : {"/usr/sbin", "/usr/bin", "/sbin", "/bin"}) {
        const fs::path p = fs::path(dir) / name;
        if (::access(p.c_str(), X_OK) == 0) return p.string();
    }
    return std::nullopt;
}

struct tool_result {
    // Stays -1 when the tool is not found, cannot be started or is killed by a signal, so it never
    // equals a real exit status.
    int status = -1;
    std::string output;
};

// Runs a CUPS tool with its output collected; bounded by the tool itself
// talking to a local socket.
tool_result run_tool(const std::vector<std::string>& argv)
{
    tool_result result;
    const std::optional<std::string> path = find_tool(argv[0]);
    if (!path) {
        result.output = argv[0] + " not found";
        return result;
    }
    int out[2];
    if (::pipe(out) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both output streams go into the one pipe, so error messages land in the same text as normal
    // output. The child has no use for the read end and closes it.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // The tool is started by its full path, so argv must hold at least the tool's name.
    args[0] = const_cast<char*>(path->c_str());
    args.push_back(nullptr);
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    // SetUp has removed LC_ALL from the environment, so this is the only such entry and it
    // overrides the German LANG. The search for "scheduler is running" needs the English text.
    env.push_back(const_cast<char*>("LC_ALL=C"));
    env.push_back(nullptr);
    pid_t pid;
    const int rc = ::posix_spawn(&pid, path->c_str(), &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The parent closed its own write end just above; with that still open the read loop would
    // never see the end of the output. Reading to the end before waiting also keeps a talkative
    // tool from blocking on a full pipe.
    if (rc == 0) {
        char chunk[4096];
        ssize_t n;
        while ((n = ::read(out[0], chunk, sizeof chunk)) > 0) result.output.append(chunk, n);
        int status = 0;
        ::waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ::close(out[0]);
    return result;
}

// Sets an environment variable for the test's lifetime.
class env_setting {
public:
    // A null value removes the variable instead of setting it. The previous value is copied into a
    // string first, since setenv may invalidate what getenv returned.
    env_setting(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) saved_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~env_setting()
    {
        if (saved_)
            ::setenv(name_, saved_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would restore the old value a second time, possibly over a newer setting.
    env_setting(const env_setting&) = delete;
    env_setting& operator=(const env_setting&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* name_;
    // Empty means the variable did not exist, which the destructor restores by unsetting it; that
    // is different from a variable set to an empty text.
    std::optional<std::string> saved_;
};

void write_file(const fs::path& path, const std::string& text, fs::perms perms)
{
    // The temporary stream is flushed and closed at the end of this statement. The mode set
    // afterwards replaces the one the umask produced.
    std::ofstream(path) << text;
    fs::permissions(path, perms);
}

class print_queue : public ::testing::Test {
protected:
    print_test::temp_dir dir;
    fs::path root = dir.path();
    fs::path capture = root / "captured.prn";
    pid_t cupsd = -1;
    std::optional<env_setting> server, dest, printer, home, lang, all, limits;
    test::headless_screen hs;

    void SetUp() override
    {
        if (::geteuid() != 0) GTEST_SKIP() << "not run: the CUPS test starts its own scheduler and needs root";
        const std::optional<std::string> daemon = find_tool("cupsd");
        if (!daemon) GTEST_FAIL() << "cupsd not found: install the Debian package cups";
        for (const char* tool : {"lpadmin", "lpstat", "lp", "cupsdisable", "cupsenable", "cupsreject", "cupsaccept"})
            if (!find_tool(tool)) GTEST_FAIL() << tool << " not found: install the Debian package cups";
        if (!fs::is_directory(fs::path(cups_server_bin) / "daemon"))
            GTEST_FAIL() << cups_server_bin << "/daemon is missing: install the Debian package cups";
        ASSERT_FALSE(dir.path().empty());

        // Jobs run as root only from a backend that nobody else may touch;
        // the scheduler's helpers run as lp and must reach the directory.
        fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        for (const char* sub : {"etc", "spool", "cache", "state", "log", "bin", "bin/backend"})
            fs::create_directory(root / sub);
        for (const char* sub : {"cgi-bin", "daemon", "driver", "filter", "monitor", "notifier"})
            if (fs::exists(fs::path(cups_server_bin) / sub))
                fs::create_directory_symlink(fs::path(cups_server_bin) / sub, root / "bin" / sub);
        write_file(root / "bin/backend/capture",
                   "#!/bin/sh\n"
                   "if [ $# -eq 0 ]; then echo 'direct capture \"Unknown\" \"rz35x test capture\"'; exit 0; fi\n"
                   "out=\"${DEVICE_URI#capture:}\"\n"
                   "if [ $# -ge 6 ]; then cat \"$6\" >> \"$out\"; else cat >> \"$out\"; fi\n",
                   fs::perms::owner_all);
        const std::string r = root.string();
        write_file(root / "etc/cupsd.conf",
                   "Listen " + r + "/cups.sock\n"
                   "LogLevel debug\n"
                   "Browsing No\n"
                   "WebInterface No\n"
                   "DefaultAuthType None\n"
                   "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n",
                   fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        write_file(root / "cups-files.conf",
                   "ServerRoot " + r + "/etc\n"
                   "RequestRoot " + r + "/spool\n"
                   "CacheDir " + r + "/cache\n"
                   "StateDir " + r + "/state\n"
                   "TempDir " + r + "/spool\n"
                   "ServerBin " + r + "/bin\n"
                   "DataDir /usr/share/cups\n"
                   "AccessLog " + r + "/log/access_log\n"
                   "ErrorLog " + r + "/log/error_log\n"
                   "PageLog " + r + "/log/page_log\n"
                   "SystemGroup root\n"
                   "FileDevice No\n",
                   fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

        // Only our scheduler, and no default taken from the caller's setup.
        server.emplace("CUPS_SERVER", (r + "/cups.sock").c_str());
        dest.emplace("LPDEST", nullptr);
        printer.emplace("PRINTER", nullptr);
        home.emplace("HOME", r.c_str());
        // The spooler's tools speak German here unless the editor asks them for
        // the C locale (CUPS brings its own catalogues).
        lang.emplace("LANG", "de_DE.UTF-8");
        all.emplace("LC_ALL", nullptr);
        limits.emplace("RZ35X_PRINTER_TIMEOUT_MS", patience_ms);

        const std::string conf = r + "/etc/cupsd.conf";
        const std::string files = r + "/cups-files.conf";
        const std::string log = r + "/log/cupsd.out";
        std::vector<char*> args = {const_cast<char*>(daemon->c_str()), const_cast<char*>("-f"),
                                   const_cast<char*>("-c"), const_cast<char*>(conf.c_str()),
                                   const_cast<char*>("-s"), const_cast<char*>(files.c_str()), nullptr};
        // The scheduler goes with the test, even when the test dies.
        const pid_t parent = ::getpid();
        cupsd = ::fork();
        if (cupsd == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent) ::_exit(127);
            const int null_in = ::open("/dev/null", O_RDONLY);
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(null_in, STDIN_FILENO);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
            ::execv(daemon->c_str(), args.data());
            ::_exit(127);
        }
        if (cupsd < 0) GTEST_FAIL() << "cupsd could not be started: " << std::strerror(errno);
        for (auto deadline = std::chrono::steady_clock::now() + patience; std::chrono::steady_clock::now() < deadline;
             std::this_thread::sleep_for(100ms)) {
            if (::waitpid(cupsd, nullptr, WNOHANG) == cupsd) {
                cupsd = -1;
                GTEST_FAIL() << "cupsd ended at start-up:\n" << scheduler_log();
            }
            if (run_tool({"lpstat", "-r"}).output.find("scheduler is running") != std::string::npos) return;
        }
        GTEST_FAIL() << "cupsd did not answer within " << patience.count() << " s:\n" << scheduler_log();
    }

    void TearDown() override
    {
        std::error_code ignored;
        if (!pdf_conf.empty()) fs::remove(pdf_conf, ignored);
        if (cupsd <= 0) return;
        ::kill(cupsd, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            if (::waitpid(cupsd, nullptr, WNOHANG) == cupsd) return;
            std::this_thread::sleep_for(100ms);
        }
        ::kill(cupsd, SIGKILL);
        ::waitpid(cupsd, nullptr, 0);
    }

    std::string scheduler_log()
    {
        return file_bytes((root / "log/cupsd.out").string()) + file_bytes((root / "log/error_log").string());
    }

    void admin(const std::vector<std::string>& argv)
    {
        const tool_result r = run_tool(argv);
        // A failed ASSERT leaves only this helper; the test is marked as failed but carries on
        // with its next statement.
        ASSERT_EQ(r.status, 0) << argv[0] << " failed: " << r.output << "\n" << scheduler_log();
    }

    // Here -E enables the queue and makes it accept jobs. The scheme of the device URI selects the
    // backend script of the same name, and the rest is the path it writes to.
    void add_queue() { admin({"lpadmin", "-p", queue, "-E", "-v", "capture:" + capture.string()}); }

    // A cups-pdf queue that writes into pdf_dir. cups-pdf reads its settings
    // from /etc/cups alone: one file named after the queue, removed with it.
    fs::path pdf_dir = root / "pdf";
    fs::path pdf_conf;
    std::string add_pdf_queue()
    {
        const std::string name = "rz35x_test_pdf_" + std::to_string(::getpid());
        pdf_conf = fs::path("/etc/cups") / ("cups-pdf-" + name + ".conf");
        fs::create_directory(pdf_dir);
        write_file(pdf_conf,
                   "Out " + pdf_dir.string() + "\nAnonDirName " + pdf_dir.string() + "\nSpool " +
                       (root / "pdf-spool").string() + "\nLog " + (root / "log").string() +
                       "\nTitlePref 1\nCut -1\n",
                   fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
        fs::create_symlink(fs::path(cups_server_bin) / "backend/cups-pdf", root / "bin/backend/cups-pdf");
        // Debian's advice for its PDF queue: the Cairo renderer keeps the
        // text of the PDF readable (the others lose its character map).
        admin({"lpadmin", "-p", name, "-E", "-v", "cups-pdf:/" + name, "-P", cups_pdf_ppd, "-o",
               "pdftops-renderer-default=pdftocairo"});
        return name;
    }

    // Waits until the queue has finished every job and the capture holds
    // the expected number of bytes.
    std::string captured_when_done(size_t expected_size)
    {
        for (auto deadline = std::chrono::steady_clock::now() + patience; std::chrono::steady_clock::now() < deadline;
             std::this_thread::sleep_for(100ms)) {
            const tool_result pending = run_tool({"lpstat", "-o", queue});
            if (pending.status == 0 && pending.output.empty() && fs::exists(capture) &&
                fs::file_size(capture) >= expected_size)
                return file_bytes(capture.string());
        }
        ADD_FAILURE() << "the jobs did not come out of the queue within " << patience.count() << " s; pending: "
                      << run_tool({"lpstat", "-o", queue}).output << "\n" << scheduler_log();
        return fs::exists(capture) ? file_bytes(capture.string()) : std::string();
    }
};

TEST_F(print_queue, ListingComesOutOfTheSpoolerUnchanged)
{
    add_queue();
    test::ed().doc.dialer_memory[0].dialer_length = 2;
    test::ed().doc.dialer_memory[0].dialer_digits[0] = 1;
    test::ed().doc.dialer_memory[0].dialer_digits[1] = 15;
    test::ed().doc.ch_table[1].blank = 0;
    test::ed().doc.file_name = "/srv/radio/\xC3\xA9t\xC3\xA9.351";

    // The listing as printed into a file, checked page by page elsewhere.
    const std::string file_copy = root / "listing.prn";
    {
        printer_setting to_file(file_copy);
        ASSERT_TRUE(hs.run([] { print_listing(test::scr(), test::ed().doc, test::ed().ses); }));
    }
    const std::string listing = file_bytes(file_copy);
    ASSERT_EQ(std::count(listing.begin(), listing.end(), '\f'), 2);

    // The same through the Print choice of the File & Quit menu and lp.
    printer_setting to_queue(std::string("lp:") + queue);
    draw_screen_frame(test::scr(), test::ed().ses);
    draw_column_heads(test::scr());
    draw_list(test::scr(), test::ed().doc, 0);
    main_loop_state s;
    hs.keys().text("p").text("y");
    ASSERT_TRUE(hs.run([&] { main_loop_key(test::ed(), s, key::f2); }));
    // A queue takes the text in UTF-8, the printer's controls as they are.
    const std::string text = cp437::to_utf8_printout(listing);
    ASSERT_NE(text.find("\xC3\xA9t\xC3\xA9.351\r\n"), std::string::npos);
    const std::string captured = captured_when_done(text.size());
    EXPECT_EQ(captured.size(), text.size());
    EXPECT_TRUE(captured == text) << "the spooler must pass the listing on byte for byte";
}

TEST_F(print_queue, ReadinessFollowsTheQueueState)
{
    {
        printer_setting default_queue("");
        EXPECT_FALSE(host::printer_ready(test::ed().ses.printer)) << "no queue at all";
    }
    add_queue();
    const std::string named = std::string("lp:") + queue;
    struct state_case {
        const char* name;
        std::vector<std::string> admin;
        std::string dest;
        bool ready;
    };
    const std::vector<state_case> cases = {
        {"no default queue yet", {}, "", false},
        {"the named queue", {}, named, true},
        {"a queue that does not exist", {}, "lp:no_such_queue", false},
        {"disabled", {"cupsdisable", queue}, named, false},
        {"enabled again", {"cupsenable", queue}, named, true},
        {"rejecting jobs", {"cupsreject", queue}, named, false},
        {"accepting again", {"cupsaccept", queue}, named, true},
        {"the default queue", {"lpadmin", "-d", queue}, "", true},
    };
    for (const state_case& c : cases) {
        if (!c.admin.empty()) admin(c.admin);
        printer_setting dest(c.dest);
        EXPECT_EQ(host::printer_ready(test::ed().ses.printer).ok, c.ready) << c.name;
    }

    // A job the queue refuses is skipped and reported as not delivered.
    admin({"cupsreject", queue});
    printer_setting refused(named);
    EXPECT_FALSE(host::print_job("refused\r\n\f", test::ed().ses.printer));

    // The default queue takes a job through lp as well.
    admin({"cupsaccept", queue});
    printer_setting by_default("");
    const std::string job("default\r\n\f\xDA", 11);
    EXPECT_TRUE(host::print_job(job, test::ed().ses.printer));
    EXPECT_EQ(captured_when_done(job.size()), job);
}

// A PDF queue files each job under its title: both pages of one listing
// are one job, and every character comes out readable.
TEST_F(print_queue, APdfQueueKeepsBothPagesInOneFile)
{
    for (const std::string tool : {"pdfinfo", "pdftotext"})
        if (!find_tool(tool)) GTEST_FAIL() << tool << " not found: install the Debian package poppler-utils";
    if (!fs::exists(fs::path(cups_server_bin) / "backend/cups-pdf") || !fs::exists(cups_pdf_ppd))
        GTEST_FAIL() << "cups-pdf not found: install the Debian package printer-driver-cups-pdf";
    const std::string pdf_queue = add_pdf_queue();
    test::ed().doc.file_name = "/srv/radio/\xC3\xA9t\xC3\xA9.351";
    test::ed().doc.ch_table[1].blank = 0;
    test::ed().doc.ch_table[1].rxfreq = 145'012'500;
    test::ed().doc.ch_table[1].txfreq = 145'612'500;

    printer_setting to_queue("lp:" + pdf_queue);
    host::print_result printed;
    ASSERT_TRUE(hs.run([&] { printed = print_listing(test::scr(), test::ed().doc, test::ed().ses); }));
    ASSERT_TRUE(printed.ok) << printed.place << ": " << printed.reason;

    std::vector<fs::path> pdfs;
    for (auto deadline = std::chrono::steady_clock::now() + patience; std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(200ms)) {
        pdfs.clear();
        for (const auto& e : fs::directory_iterator(pdf_dir))
            if (e.path().extension() == ".pdf") pdfs.push_back(e.path());
        if (!pdfs.empty() && run_tool({"lpstat", "-o", pdf_queue}).output.empty()) break;
    }
    ASSERT_EQ(pdfs.size(), 1u) << "one file for the one job\n" << scheduler_log();
    EXPECT_NE(pdfs[0].filename().string().find("rz35x"), std::string::npos)
        << pdfs[0] << ": named after the job's title";
    const tool_result info = run_tool({"pdfinfo", pdfs[0].string()});
    EXPECT_NE(info.output.find("Pages:           2\n"), std::string::npos) << info.output;
    const tool_result text = run_tool({"pdftotext", "-layout", pdfs[0].string(), "-"});
    for (const char* shown : {" CH data ", "145.0125", "145.6125", "130.0000", "File Name: /srv/radio/\xC3\xA9t\xC3\xA9.351"})
        EXPECT_NE(text.output.find(shown), std::string::npos) << shown << " in:\n" << text.output;
}

}  // namespace
