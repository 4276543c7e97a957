// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Write CH Data and Read CH Data against the simulated radio: how close the
// transfer comes to the time its bytes take on the wire, the cost per byte
// when the line is not paced, what the user waits: from the second space
// bar to the completion message, and what the serial trace adds to it.
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/headless.h"
#include "terminal/keys.h"
#include "main_loop/main_loop.h"
#include "support/headless_backend.h"
#include "host/process.h"
#include "host/serial.h"
#include "host/serial_trace.h"
#include "radio/codec.h"
#include "radio/model.h"
#include "transfer/transfers.h"
#include "document/document.h"
#include "transfer/com_ports.h"

extern char** environ;

namespace {

using clock_type = std::chrono::steady_clock;

// From the first byte of the wake-up string to the end byte "Q".
struct stopwatch : host::serial_observer {
    clock_type::time_point start, end;
    bool started = false;
    bool q_sent = false;
    long on_line = 0;  // every byte comes back to the PC once: its own as echo
    long at_end = 0;
    // The program's own share: from a byte received to the next byte sent.
    clock_type::time_point last_received;
    bool answer_due = false;
    clock_type::duration turnaround{};
    long turnarounds = 0;
    clock_type::duration user_wait{};

    void sent(uint8_t b) override
    {
        const auto now = clock_type::now();
        if (!started) {
            started = true;
            start = now;
        }
        if (answer_due) {
            turnaround += now - last_received;
            ++turnarounds;
        }
        answer_due = false;
        q_sent = b == 'Q';
    }
    void received(uint8_t b) override
    {
        if (!started) return;
        last_received = clock_type::now();
        answer_due = true;
        ++on_line;
        // The echo of a "Q" sent ends a write; a "Q" received ends a read.
        if (q_sent || b == 'Q') {
            end = clock_type::now();
            at_end = on_line;
        }
        q_sent = false;
    }
};

// The headless script, with the moments the user sees: the second space
// bar taken, and the closing message box waiting for its key.
struct user_clock : host::backend {
    host::headless_backend& script;
    int spaces = 0;
    clock_type::time_point second_space, message;

    explicit user_clock(host::headless_backend& s) : script(s) {}
    std::optional<host::key_event> poll_key() override
    {
        auto k = script.poll_key();
        if (k && k->code == code_of(key::space) && ++spaces == 2) second_space = clock_type::now();
        return k;
    }
    void wait(int timeout_ms) override
    {
        try {
            script.wait(timeout_ms);
        } catch (const host::script_ended&) {
            message = clock_type::now();
            throw;
        }
    }
    int64_t now_ms() override { return script.now_ms(); }
    void flush() override { script.flush(); }
};

struct sim_process {
    pid_t pid = -1;
    std::string path;

    explicit sim_process(const std::vector<std::string>& args)
    {
        // The simulator is built next to the benchmark.
        std::vector<std::string> text = {host::executable_dir() + "rz35x-radio-sim"};
        text.insert(text.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : text) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0) std::exit(1);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) std::exit(1);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        char c = 0;
        while (read(out[0], &c, 1) == 1 && c != '\n') path += c;
        close(out[0]);
    }
    ~sim_process()
    {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
};

enum class transfer { write, read };

stopwatch run(transfer what, long pace, const std::string& trace = "")
{
    host::serial_trace trace_file;
    if (!trace.empty() && trace_file.open(trace) != 0) std::exit(1);
    sim_process sim(pace ? std::vector<std::string>{"--pace=" + std::to_string(pace)}
                         : std::vector<std::string>{});
    test::ed().ses.com_device[host::com_index(host::com_port::com1)] = sim.path;
    test::ed().ses.com_port = host::com_port::com1;
    test::ed().ses.com_speed = pace == 2400 ? host::com_speed::bps2400 : host::com_speed::bps9600;
    reset_radio(test::ed().doc, radio_model::rz351);
    snapshot_image(test::ed().doc);
    com_ports port;
    if (trace_file.on()) port.set_trace(&trace_file);
    test::ed().ses.port = &port;

    stopwatch watch;
    test::ed().ses.port->set_observer(&watch);
    {
        host::headless_backend keys;
        keys.key(code_of(key::space)).key(code_of(key::space)).key('Y');
        user_clock user(keys);
        test::scr().show_on(&user);
        try {
            if (what == transfer::write) write_ch_data(test::ed(), write_part::user);
            else read_ch_data(test::ed());
        } catch (const host::script_ended&) {
            // the closing message box waits for a key that never comes
        }
        test::scr().show_on(nullptr);
        watch.user_wait = user.message - user.second_space;
    }
    test::ed().ses.port->set_observer(nullptr);
    test::ed().ses.port->close();
    test::ed().ses.port = nullptr;
    return watch;
}

double seconds(clock_type::duration d) { return std::chrono::duration<double>(d).count(); }

double mean_us(const stopwatch& w)
{
    return w.turnarounds ? std::chrono::duration<double, std::micro>(w.turnaround).count() / w.turnarounds : 0;
}

}  // namespace

int main()
{
    setenv("RZ35X_SERIAL_TIMEOUT_MS", "1000", 0);
    // Each read keeps a backup: in a directory of the bench's own, never the home.
    char data_home[] = "/tmp/rz35x-bench-XXXXXX";
    if (!mkdtemp(data_home)) return 1;
    setenv("XDG_DATA_HOME", data_home, 1);
    const std::string trace = std::string(data_home) + "/trace.txt";
    std::printf("%-6s %-8s %8s %10s %10s %8s  %-28s %-20s %s\n", "", "pace", "bytes", "elapsed", "wire", "ratio",
                "program turnaround", "space bar to message", "with the trace");
    auto elapsed_of = [](const stopwatch& w) { return std::chrono::duration<double>(w.end - w.start).count(); };
    for (transfer what : {transfer::write, transfer::read}) {
        const char* name = what == transfer::write ? "write" : "read";
        for (long pace : {9600L, 2400L, 0L}) {
            const stopwatch w = run(what, pace);
            const stopwatch traced = run(what, pace, trace);
            const double elapsed = elapsed_of(w);
            // Goal: the trace costs the transfer a few percent at most.
            char with_trace[64];
            std::snprintf(with_trace, sizeof with_trace, "%.4fs (%+.1f%%)", elapsed_of(traced),
                          (elapsed_of(traced) / elapsed - 1) * 100);
            if (pace) {
                const double wire = w.at_end * 10.0 / pace;
                std::printf("%-6s %-8ld %8ld %9.3fs %9.3fs %8.4f  %5.1fus (goal <= 1.05)       %8.3fs %12s %s\n", name,
                            pace, w.at_end, elapsed, wire, elapsed / wire, mean_us(w), seconds(w.user_wait), "",
                            with_trace);
            } else {
                std::printf("%-6s %-8s %8ld %9.4fs %10s %6.1fus/byte  %5.1fus (goal < 100us/byte)  %8.3fs %12s %s\n",
                            name, "unpaced", w.at_end, elapsed, "", elapsed * 1e6 / w.at_end, mean_us(w),
                            seconds(w.user_wait), "", with_trace);
            }
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(data_home, ignored);
    return 0;
}
