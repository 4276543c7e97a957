// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// rz35xc station: programs each radio as its USB adapter is plugged in,
// several at once, until Ctrl-C, and ends with the day's tally.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "cli.h"
#include "records.h"
#include "radio_files.h"
#include "plan_check.h"
#include "port_names.h"
#include "progress.h"
#include "transfer.h"
#include "write_loop.h"
#include "files/escape_text.h"
#include "host/dir_watch.h"
#include "host/files.h"
#include "host/serial_ports.h"
#include "host/stop_signals.h"

namespace cli {

namespace {

// Programs a radio on each USB adapter that appears, several at once. station_command loads every
// plan before any radio is touched; station::run then watches for adapters on the calling thread,
// and start gives each one a row and, if it has a plan, a thread in program. That thread reads,
// writes and reports its radio, taking the station's lock only between transfers. Rows stay until
// the end, since the tally is made from them; run joins the threads first.
struct station_args {
    std::string file;
    std::string job;
    int bps = default_bps;
    bool verify = false;
    bool no_backup = false;
    file_args files;
};

// A radio on an adapter that was plugged in.
struct radio_row {
    std::string link;  // the adapter's by-id path
    std::vector<port_job> jobs;  // the one job, as run_step takes it
    const plan* p = nullptr;  // nothing: the adapter is not in the job
    transfer_progress progress;
    // Not started for an adapter without a plan, so it has to be tested with joinable before a
    // join.
    std::thread thread;
    // Set under the station's lock after the last change to the job, so whoever sees it there may
    // read the job's outcome.
    std::atomic<bool> done{false};
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::string serial;  // the radio's, once read; under the station's lock
    std::string shown_phase;  // the stage a pipe was last told
    bool gone = false;  // unplugged after it was done: off the table
};

class station {
public:
    station(const common_options& options, write_settings w) : options_(options), w_(std::move(w))
    {
        // False with --quiet too, which makes erase do nothing there.
        terminal_ = host::stderr_is_terminal() && !options.quiet;
    }

    // Runs until Ctrl-C and the running radios are done: the exit status.
    int run(const std::vector<port_plan>& planned, const std::map<std::string, plan>& plans, bool by_job);

private:
    void start(const host::serial_port_entry& adapter, const std::string& name, const port_plan* planned,
               const plan* p);
    // The body of the row's thread. It takes lock_ itself, so it must not be called with the lock
    // held.
    void program(radio_row& row);
    // Under lock_: the table taken off the terminal, so that lines can go above it.
    void erase();
    // Under lock_ too: it reads the rows and changes drawn_lines_.
    void draw();
    std::string state_of(const radio_row& row) const;

    // A reference: the options have to outlive the station and its threads.
    const common_options& options_;
    write_settings w_;
    bool terminal_ = false;
    std::mutex lock_;  // the output and the backups index, which two radios must not write at once
    // By pointer, so that a row keeps its address while the vector grows: its thread and its job's
    // progress pointer refer into it.
    std::vector<std::unique_ptr<radio_row>> rows_;
    // Table lines now on the terminal, heading included; 0 when there is nothing to take back.
    int drawn_lines_ = 0;
};

// The job's own fields are read only once it is done; until then its thread may be changing them,
// and the state comes from the progress values alone.
std::string station::state_of(const radio_row& row) const
{
    if (!row.p) return "not in the job";
    if (row.done) {
        const port_job& job = row.jobs.front();
        return job.failed() ? "failed" : job.note;
    }
    std::string phase = row.progress.phase.load();
    const int total = row.progress.blocks_total.load();
    // Whole percent, rounded down: 3 of 8 blocks is 300 / 8, shown as 37%. Without a total the
    // phase stands alone, which also avoids dividing by zero.
    if (total > 0) phase += " " + std::to_string(row.progress.blocks_done.load() * 100 / total) + "%";
    return phase;
}

void station::erase()
{
    if (!terminal_ || !drawn_lines_) return;
    // Moves up by the lines drawn, goes to the first column and clears to the end of the screen.
    // The test for 0 above matters, because terminals take a count of 0 as 1 and would clear a
    // line that is not the table's.
    std::fprintf(stderr, "\033[%dA\r\033[J", drawn_lines_);
    drawn_lines_ = 0;
}

void station::draw()
{
    if (options_.quiet) return;
    if (!terminal_) {
        // A line a radio and stage.
        for (auto& row : rows_) {
            // Finished radios are skipped, as their summary line has told the outcome. A stage
            // that begins and ends between two calls is not printed.
            if (!row->p || row->done) continue;
            const std::string phase = row->progress.phase.load();
            if (phase == row->shown_phase) continue;
            row->shown_phase = phase;
            print_line(stderr, row->jobs.front().name + ": " + phase);
        }
        std::fflush(stderr);
        return;
    }
    erase();
    const int columns = host::stderr_columns(), lines = host::stderr_rows();
    std::vector<const radio_row*> shown;
    for (const auto& row : rows_)
        if (!row->gone) shown.push_back(row.get());
    // Starts at the length of "PORT", so the heading fits over shorter names.
    size_t width = 4;
    for (const radio_row* row : shown) width = std::max(width, row->jobs.front().name.size());
    // Prints one table line and counts it. A line must fill exactly one terminal row, or erase
    // would go up too few: hence the cut to columns - 1, 79 characters on 80 columns. The escaping
    // comes first because it can make the text longer.
    const auto fit = [&](std::string text) {
        text = escape_text(text);
        if (columns > 1 && text.size() >= static_cast<size_t>(columns)) text.resize(columns - 1);
        std::fprintf(stderr, "%s\033[K\n", text.c_str());
        ++drawn_lines_;
    };
    const auto pad = [](std::string s, size_t n) { return s.size() < n ? s + std::string(n - s.size(), ' ') : s; };
    fit(pad("PORT", width) + "  " + pad("SERIAL", 7) + "  " + pad("STATE", 22) + "  TIME");
    // Never more lines than the terminal has, less one: a frame that scrolled could not be taken back.
    const size_t room = lines > 2 ? static_cast<size_t>(lines - 2) : shown.size();
    const auto now = std::chrono::steady_clock::now();
    for (size_t i = 0; i < shown.size(); ++i) {
        // The last free line tells how many are left. With 24 terminal lines room is 22: of 30
        // radios 21 are listed, then at i = 21 comes "... 9 more", 23 lines with the heading.
        // Exactly 22 radios are all listed.
        if (i + 1 == room && shown.size() > room) {
            fit("... " + std::to_string(shown.size() - i) + " more");
            break;
        }
        const radio_row& row = *shown[i];
        // Counts on while the radio is being programmed and stands still at the job's own time
        // afterwards.
        const double seconds = row.done ? row.jobs.front().seconds
                                        : std::chrono::duration<double>(now - row.start).count();
        char time[32];
        std::snprintf(time, sizeof time, "%.1f s", seconds);
        fit(pad(row.jobs.front().name, width) + "  " + pad(row.serial.empty() ? "-" : row.serial, 7) + "  " +
            pad(state_of(row), 22) + "  " + (row.p ? time : ""));
    }
    std::fflush(stderr);
}

// Called without lock_, which it takes itself. planned is null when one PLAN serves every radio,
// and p is null for an adapter the job does not name; such a row stays on the table but gets no
// thread.
void station::start(const host::serial_port_entry& adapter, const std::string& name, const port_plan* planned,
                    const plan* p)
{
    auto row = std::make_unique<radio_row>();
    row->link = adapter.path;
    row->p = p;
    port_job job;
    job.port = adapter.path;
    job.name = name;
    job.device = adapter.path;
    job.given = adapter.path;
    job.part = w_.part;
    job.verify = w_.verify;
    // The first Ctrl-C lets a radio that has begun end its job.
    job.stops_to_cancel = 2;
    job.progress = &row->progress;
    if (p) {
        job.file = p->path;
        job.label = planned ? planned->label : "";
        job.sha256 = sha256_hex(p->bytes);
        job.model = p->file.radio.model;
        job.later_line_bytes = write_line_bytes(job.part, job.verify);
    }
    row->jobs.push_back(std::move(job));
    // Taken before the move into rows_, which leaves row empty.
    radio_row* r = row.get();
    {
        std::lock_guard guard(lock_);
        rows_.push_back(std::move(row));
        if (!p && !options_.quiet) {
            // The table goes first, so the message stays above it; the next draw puts the table
            // back.
            erase();
            report_error(name, "plugged in, but the job names no plan for this adapter: left alone");
        }
    }
    // Started after the row is in rows_ and the lock is released, as program will want the lock.
    if (p) r->thread = std::thread([this, r] { program(*r); });
}

// Transfers run without the lock, so radios do not wait for each other; files and output are
// handled under it. Each later step is taken only if the job has not failed, but the report at the
// end is made in either case.
void station::program(radio_row& row)
{
    // The steps show on the station's table; their own display says nothing.
    common_options quiet = options_;
    quiet.quiet = true;
    port_job& job = row.jobs.front();
    const int bps = w_.transfer.bps;
    // The read is the radio's first wake-up: a radio that answers once a
    // power-up is not spent on a probe.
    if (w_.backup || row.p->lands_on_radio) {
        // lands_on_radio asks for the read even with --no-backup; keep_reads is then told by
        // w_.backup that no backup is wanted.
        run_step(quiet, row.jobs, bps, job_step::read);
        std::lock_guard guard(lock_);
        erase();
        keep_reads(row.jobs, backup_kind::before_write, w_.backup);
        // Set under the lock because draw reads it from other threads.
        row.serial = serial_text(job.radio_serial);
    }
    // After a failed read nothing is prepared or written, so a radio whose contents could not be
    // kept is not overwritten.
    if (!job.failed()) {
        std::lock_guard guard(lock_);
        erase();
        prepare_write(options_, job, *row.p, w_);
    }
    // The count is looked at again here, since the second Ctrl-C may have come while no step was
    // running. A single one lets the write go ahead.
    if (!job.failed() && host::stop_signal_count() < 2) {
        run_step(quiet, row.jobs, bps, job_step::write);
        if (w_.verify) {
            std::lock_guard guard(lock_);
            erase();
            keep_reads(row.jobs, backup_kind::read_back, false);
        }
    }
    // Given up before waiting for the lock, so it is not held while another radio reports.
    job.line.reset();
    // Held to the end, which keeps one radio's failures, differences and summary together on the
    // output.
    std::lock_guard guard(lock_);
    erase();
    report_failures(row.jobs);
    print_differences(options_, row.jobs, true);
    print_summary(options_, row.jobs, "station");
    // Comes after the summary: run may leave its loop and print the tally as soon as all rows are
    // done, and the summaries belong before it.
    row.done = true;
    draw();
}

// Each pass looks for Ctrl-C, starts a radio on each new adapter, redraws and waits briefly. After
// the first Ctrl-C no adapter is taken up, and the loop goes on until the running radios are done.
// plans must hold the file of every entry in planned, and at least one plan when by_job is false.
int station::run(const std::vector<port_plan>& planned, const std::map<std::string, plan>& plans, bool by_job)
{
    const std::string dir = host::serial_by_id_dir();
    // Set up before the first listing, so an adapter that appears while that listing is made still
    // brings another look.
    host::directory_watch watch(dir);
    if (!options_.quiet)
        print_line(stderr, "Waiting for radios on " + dir + ": plug in an adapter with its radio on (Ctrl-C ends)");
    // look starts true for the adapters that are already plugged in.
    bool stopping = false, look = true;
    for (;;) {
        if (!stopping && host::stop_signal_count() > 0) {
            stopping = true;
            std::lock_guard guard(lock_);
            erase();
            const auto running = std::count_if(rows_.begin(), rows_.end(), [](const auto& r) { return r->p && !r->done; });
            if (running && !options_.quiet)
                print_line(stderr, "Stopping: the " + std::to_string(running) +
                                       (running == 1 ? " radio" : " radios") +
                                       " being programmed finish first; Ctrl-C again cancels them");
        }
        if (look && !stopping) {
            const std::vector<host::serial_port_entry> adapters = host::list_usb_adapters();
            const std::vector<std::string> names = adapter_names(adapters);
            // Only collected under the lock and started after it is released: start locks the same
            // mutex, which would deadlock here.
            std::vector<size_t> fresh;
            {
                std::lock_guard guard(lock_);
                const auto plugged = [&](const std::string& link) {
                    return std::any_of(adapters.begin(), adapters.end(), [&](const auto& a) { return a.path == link; });
                };
                // An adapter pulled out after its radio was done leaves the
                // table; plugged in again, it brings another radio.
                for (auto& row : rows_)
                    if (!row->gone && (row->done || !row->p) && !plugged(row->link)) row->gone = true;
                // An adapter is new when no row still on the table has its link. A radio still
                // being programmed keeps its row even when unplugged, so its link gets no second
                // thread meanwhile.
                for (size_t i = 0; i < adapters.size(); ++i)
                    if (std::none_of(rows_.begin(), rows_.end(),
                                     [&](const auto& r) { return !r->gone && r->link == adapters[i].path; }))
                        fresh.push_back(i);
            }
            // The job's ports resolved once for the pass, among the adapters it
            // found: a name or serial number leads to its adapter only once that
            // is plugged in.
            std::vector<std::string> targets;
            if (by_job && !fresh.empty())
                for (const port_plan& l : planned) targets.push_back(port_device(options_, l.port, adapters));
            for (const size_t i : fresh) {
                const port_plan* line = nullptr;
                // targets[j] belongs to planned[j], and the first entry that leads to this adapter
                // wins. Without a job targets is empty and line stays null.
                for (size_t j = 0; j < targets.size() && !line; ++j)
                    if (host::same_target(targets[j], adapters[i].path)) line = &planned[j];
                const plan* p = by_job ? (line ? &plans.at(line->file) : nullptr) : &plans.begin()->second;
                start(adapters[i], names[i], line, p);
            }
        }
        look = false;
        {
            std::lock_guard guard(lock_);
            draw();
            // Rows without a plan count as finished, and with no rows at all the test holds at
            // once, so Ctrl-C on an idle station ends it.
            if (stopping && std::all_of(rows_.begin(), rows_.end(), [](const auto& r) { return !r->p || r->done; }))
                break;
        }
        // Where the watch is not on, every pass lists the adapters instead of waiting for a
        // change.
        look = watch.wait(100) || !watch.on();
    }
    // A std::thread destroyed while still joinable ends the whole program, so each is joined
    // before rows_ goes.
    for (auto& row : rows_)
        if (row->thread.joinable()) row->thread.join();
    std::lock_guard guard(lock_);
    erase();
    std::vector<port_job> day;
    bool all_programmed = true;
    // Radios that have left the table count as well; adapters without a plan do not. A day without
    // radios returns status_ok.
    for (const auto& row : rows_) {
        if (!row->p) continue;
        day.push_back(row->jobs.front());
        if (row->jobs.front().failed() || row->jobs.front().status != status_ok) all_programmed = false;
    }
    print_tally(options_, day, "station", false, true);
    return all_programmed ? status_ok : status_radio;
}

int station_command(command_context& context, const station_args& args)
{
    const common_options& options = context.options;
    std::vector<port_plan> planned;
    if (!args.job.empty()) {
        const std::optional<std::vector<port_plan>> job = port_plans({}, false, args.file, args.job);
        if (!job) return status_usage;
        planned = *job;
    } else if (args.file.empty()) {
        report_error("station", "a PLAN to write, or --job FILE");
        return status_usage;
    } else {
        // The port is left empty because run does not look at it when there is no job.
        planned.push_back({"", args.file, "", ""});
    }
    std::map<std::string, plan> plans;
    for (const port_plan& l : planned) {
        // A plan named by several lines of the job is loaded, and warned about, once.
        if (plans.count(l.file)) continue;
        if (!input_leaves_enter(l.file, false)) return status_usage;
        std::optional<plan> p = load_plan(context, l.file, args.files);
        if (!p) return status_file;
        warn_of_plan(options, l.file, p->file.radio);
        // Moves the plan away, so the warning above has to come first. The map is not changed
        // after this loop, which keeps the plan pointers in the rows valid.
        plans.emplace(l.file, std::move(*p));
    }
    write_settings w;
    w.transfer.bps = args.bps;
    w.verify = args.verify;
    w.backup = !args.no_backup;
    host::install_stop_signals();
    station s(options, w);
    return s.run(planned, plans, !args.job.empty());
}

}  // namespace

void add_station_command(CLI::App& app, command_run& run)
{
    // Shared, because the options write into it during parsing and the stored command reads it
    // after this function has returned.
    const auto args = std::make_shared<station_args>();
    CLI::App* c = add_command(
        app, "station", "program each radio as its USB adapter is plugged in",
        "Watches the USB adapters' by-id directory and, as each adapter appears (and for those there at the "
        "start), programs the radio on it at once: reads it and keeps what it held as a backup, writes PLAN "
        "(or the job's plan for that adapter), verifies with --verify, and appends its summary line to the job "
        "log. Several radios are programmed at once. On a terminal a table shows each port, the radio's "
        "serial number, its state and time; elsewhere a line per radio and stage. An adapter unplugged "
        "mid-write fails that radio alone; plugged in again, it is another radio. Ctrl-C lets the radios being "
        "programmed finish and ends with the day's tally; a second Ctrl-C cancels them. Exit status 0 when "
        "every radio was programmed, 4 when any failed.",
        takes_port::no);
    c->add_option("PLAN", args->file, "the file to write into every radio (may be left out with --job)");
    add_input_options(*c, args->files, "the format of PLAN (else by its extension)",
                      "what each radio held, from its read before the write");
    add_speed_option(*c, args->bps);
    c->add_flag("--verify", args->verify, "read every radio back afterwards and compare the part that was written");
    add_job_option(*c, args->job);
    c->add_flag("--no-backup", args->no_backup,
                "write without reading each radio first (a CSV without --base still reads it): what it held is "
                "lost");
    c->callback([&run, args] {
        run = [args](command_context& context) { return station_command(context, *args); };
    });
}

}  // namespace cli
