// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "transfer.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "cli.h"
#include "radio_files.h"
#include "differences.h"
#include "job_file.h"
#include "progress.h"
#include "port_names.h"
#include "probe_notes.h"
#include "radio/codec.h"
#include "radio/image_layout.h"
#include "files/value_texts.h"
#include "backups/backups.h"
#include "host/calendar.h"
#include "host/fiber_loop.h"
#include "host/files.h"
#include "host/port_holders.h"
#include "host/serial.h"
#include "host/stop_signals.h"
#include "link/serial_line.h"
#include "link/wire_protocol.h"

namespace cli {

namespace {

// Sums length times count over the block kinds that belong to the part. The progress totals and
// the line-time figures below both build on this number, so they agree on how much data a transfer
// carries.
int part_bytes(write_part part)
{
    int bytes = 0;
    for (const wire_block& b : wire_blocks)
        if (block_in_part(b, part)) bytes += b.length * b.count;
    return bytes;
}

// Engine events become counts the display reads.
class job_observer final : public transfer_observer {
public:
    // stops: how many stop signals cancel the transfer.
    job_observer(transfer_progress& p, int stops, bool* sent = nullptr) : p_(p), stops_(stops), sent_(sent) {}
    // Raises the caller's flag, if one was given, when the engine reports a block going out.
    // Through job.wrote this later tells report_failures that the radio may hold part of a file.
    void sending_block(const wire_block&, int) override
    {
        if (sent_) *sent_ = true;
    }
    // Adds one block's payload, the same unit part_bytes sums, so bytes_done reaches bytes_total
    // when each block has gone through once.
    void block_sent(const wire_block& kind) override { p_.bytes_done += kind.length; }
    void block_received(const wire_block& kind, int) override { p_.bytes_done += kind.length; }
    void progress(int done, int total) override
    {
        p_.blocks_done = done;
        p_.blocks_total = total;
    }
    // Compares the running count of stop signals with this job's threshold. With stops_ at 2, the
    // first signal lets the transfer carry on and the second cancels it.
    bool cancel_requested() override { return host::stop_signal_count() >= stops_; }

private:
    // Held by reference and shared with the display, so the progress object must outlive the
    // observer.
    transfer_progress& p_;
    int stops_;
    bool* sent_;
};

// Resets the counters so that a verify following a write counts from zero again. The start time is
// left alone, which lets the clock run on across the phases of one step. later_line_bytes is what
// the line still has to carry after this phase.
void start_phase(transfer_progress& p, const char* phase, int blocks, int bytes, int later_line_bytes = 0)
{
    p.phase = phase;
    p.later_line_bytes = later_line_bytes;
    p.blocks_done = 0;
    p.blocks_total = blocks;
    p.bytes_done = 0;
    p.bytes_total = bytes;
}

}  // namespace


int read_line_bytes() { return line_bytes(read_block_count(), part_bytes(write_part::all)); }

// A verify adds the line bytes of a whole read, whichever part is written, because the read-back
// in run_job fetches the entire image.
int write_line_bytes(write_part part, bool verify)
{
    return line_bytes(write_block_count(part), part_bytes(part)) + (verify ? read_line_bytes() : 0);
}


namespace {

// Reading: the outcome is a read's (a write's read-back too).
void fail(port_job& job, const transfer_outcome& outcome, bool reading)
{
    // A cancelled job takes the shell's signal status, for example 130 after SIGINT. Without a
    // recorded signal stop_status() is 0, and the maximum falls back to status_radio. The int{}
    // gives both arguments of std::max the same type.
    job.status = outcome.result == transfer_result::cancelled ? std::max(stop_status(), int{status_radio})
                                                              : int{status_radio};
    job.failure = failure_text(outcome, reading, speed_option);
}

// The line's waits go to the waiter for the run of this job.
class line_waits {
public:
    // Binds the waiter for the lifetime of this object. The line stays open in job.line from step
    // to step while each run is handed its own waiter, so the destructor clears the pointer on
    // every way out of run_job; otherwise the device would keep one from a run that is over.
    line_waits(serial_line& line, host::fd_waiter& waiter) : device_(line.device()) { device_.set_waiter(&waiter); }
    ~line_waits() { device_.set_waiter(nullptr); }
    line_waits(const line_waits&) = delete;
    line_waits& operator=(const line_waits&) = delete;

private:
    host::serial_device& device_;
};

// Carries out one step for one port, inside a fiber of run_step. Results go into the job: outcome,
// status and failure, the images, and a note on success. A step that is neither probe nor read is
// taken as a write, with the read-back after it if job.verify is set.
void run_job(const common_options& options, port_job& job, int bps, job_step step, transfer_progress& p,
             host::fd_waiter& waiter)
{
    // A line left open by an earlier step is used again, so a write after a read goes on over the
    // same connection. job.holder was filled in by look_for_holders before the loops started.
    if (!job.line) {
        serial_open_result opened = open_serial_line(job.device, bps, options.trace_log, job.holder);
        if (!opened.line) {
            job.failure = opened.reason;
            job.status = status_radio;
            return;
        }
        job.line = std::move(opened.line);
    }
    const line_waits waits(*job.line, waiter);
    if (step == job_step::probe) {
        job_observer observer(p, job.stops_to_cancel);
        // A probe counts as one block with no bytes to total.
        start_phase(p, "probing", 1, 0);
        job.outcome = probe_radio(*job.line, observer);
        if (job.outcome.result != transfer_result::done) fail(job, job.outcome, false);
        else job.note = "a radio answered";
        return;
    }
    if (step == job_step::read) {
        job_observer observer(p, job.stops_to_cancel);
        // Starts zeroed, so that blocks an interrupted read did not bring hold zeros and not stray
        // bytes.
        image_buffer image{};
        start_phase(p, "reading", read_block_count(), part_bytes(write_part::all), job.later_line_bytes);
        job.outcome = read_radio(*job.line, image, observer);
        // What a read that ended early brought is kept only for its backup.
        if (what_read_brought(job.outcome) != read_brought::nothing) {
            job.image_read = image;
            job.radio_serial = radio_serial_of(image, job.outcome);
        }
        if (job.outcome.result != transfer_result::done) fail(job, job.outcome, true);
        return;
    }
    // The write alone passes job.wrote to its observer; the probe and the read leave that flag
    // untouched.
    job_observer observer(p, job.stops_to_cancel, &job.wrote);
    start_phase(p, "writing", write_block_count(job.part), part_bytes(job.part),
                job.verify ? read_line_bytes() : 0);
    job.outcome = write_radio(*job.line, job.image, job.part, observer);
    // Must be recorded before the verify, which replaces job.outcome with the read-back's. After
    // that, this flag is what still says that the write itself went through.
    job.written = job.outcome.result == transfer_result::done;
    // Tells fail() which wording fits: it turns true once the outcome belongs to the read-back and
    // no longer to the write.
    bool reading = false;
    if (job.outcome.result == transfer_result::done && job.verify) {
        reading = true;
        image_buffer back{};
        start_phase(p, "verifying", read_block_count(), part_bytes(write_part::all));
        job.outcome = read_radio(*job.line, back, observer);
        if (what_read_brought(job.outcome) != read_brought::nothing) {
            job.image_back = back;
            // A serial number known from a read before the write is kept; the read-back supplies
            // one just when there was none.
            if (job.radio_serial.empty()) job.radio_serial = radio_serial_of(back, job.outcome);
        }
    }
    if (job.outcome.result != transfer_result::done) {
        fail(job, job.outcome, reading);
        // No answer with the block number still 0 means the exchange failed at its very start, as
        // opposed to a radio that fell quiet partway. The two cases get different advice below.
        const bool silent = job.outcome.result == transfer_result::no_answer && job.outcome.block_number == 0;
        // Applies when this run read the radio first and then sent no block of the write, so the
        // advice can name the read as what came before.
        if (silent && job.image_read && !job.wrote) job.failure = no_answer_after_read_text;
        // The radio holds the whole file; only the check is missing.
        if (job.written && job.outcome.result != transfer_result::cancelled)
            job.failure = silent ? read_back_no_answer_text : "written; the read-back failed: " + job.failure;
        return;
    }
    job.note = job.verify ? "written and verified" : "written";
    // Lays the written part of the read-back over the intended image and compares the result with
    // that image. Bytes outside the part come from job.image on both sides, so whatever the radio
    // holds there cannot count as a difference.
    if (job.image_back && with_part_from(job.image, *job.image_back, job.part) != job.image) {
        job.status = status_differences;
        job.note = "differs";
        job.differences = differences(job.image, with_part_from(job.image, *job.image_back, job.part), job.model);
    }
}

// Which of the ports still to open another program holds, in one look at
// every process for the whole step rather than one a port.
void look_for_holders(const common_options& options, const std::vector<port_job*>& active)
{
    // Kept in step with devices: opening[i], devices[i] and later holders[i] all speak of the same
    // port.
    std::vector<port_job*> opening;
    std::vector<std::string> devices;
    for (port_job* job : active) {
        // This process already has the port open, so there is nothing to look up for it.
        if (job->line) continue;
        // jobs_for_ports has found it once for the whole run.
        if (job->device.empty()) job->device = port_device(options, job->port);
        opening.push_back(job);
        devices.push_back(job->device);
    }
    const std::vector<std::optional<host::port_holder>> holders = host::other_holders(devices);
    for (size_t i = 0; i < opening.size(); ++i) opening[i]->holder = holders[i];
}

// Prints under the job's name and leaves its status and failure as they are.
void warn(const port_job& job, const std::string& text)
{
    report_error("warning: " + job.name, text);
}

}  // namespace

const char* const read_back_no_answer_text =
    "written; the read-back got no answer: turn the radio off and on, then run verify";
const char* const port_plan_elsewhere_text =
    "PORT=FILE (a port's own file) is for write and verify; this command takes no file per port";

const char* const no_answer_after_read_text =
    "no answer to the write after the read: turn the radio off and on, then run again";

// Builds one job per port, in the order given, or reports the problem and returns nothing.
// devices, resolved and names are all indexed like ports.
std::optional<std::vector<port_job>> jobs_for_ports(const common_options& options,
                                                    const std::vector<std::string>& ports)
{
    // Two -p for one device would use it once and then find it busy. One
    // look at each port: a fleet's pairs would be many.
    std::vector<std::string> devices, resolved;
    // Listed once: a job names each of a fleet's adapters by its label.
    const std::vector<host::serial_port_entry> adapters = host::list_usb_adapters();
    for (const std::string& port : ports) {
        devices.push_back(port_device(options, port, adapters));
        // A command that takes a plan per port splits PORT=FILE before it
        // comes here; elsewhere it would be looked for as a device.
        if (port.find('=') != std::string::npos && host::type_of(devices.back()) == host::file_type::none) {
            report_error(port, port_plan_elsewhere_text);
            return std::nullopt;
        }
        resolved.push_back(host::device_of(devices.back()));
    }
    // Identity catches one device given under two different names. Ports without an identity are
    // compared by their path text instead.
    std::map<host::file_identity, size_t> first_of_identity;
    std::map<std::string, size_t> first_of_path;  // those that cannot be looked at
    for (size_t i = 0; i < ports.size(); ++i) {
        // emplace leaves an existing entry in place and returns it, so j is the index of the first
        // port with that key. If ports 0 and 1 are one device, i = 0 stores 0 and gives j = 0; i =
        // 1 finds that 0 again, and j != i reports the pair.
        const auto identity = host::identity_of(devices[i]);
        // The first port of that identity (or path): i itself when it is new.
        const size_t j = identity ? first_of_identity.emplace(*identity, i).first->second
                                  : first_of_path.emplace(devices[i], i).first->second;
        if (j == i) continue;
        std::string what = ports[j];
        // The same text given twice is named once; two names for one device are both shown.
        if (ports[i] != ports[j]) what.append(" and ").append(ports[i]);
        report_error(what, "the same port given twice");
        return std::nullopt;
    }
    std::vector<port_job> jobs(ports.size());
    const std::vector<std::string> names = port_names(ports, resolved, adapters);
    for (size_t i = 0; i < ports.size(); ++i) {
        jobs[i].port = ports[i];
        jobs[i].name = names[i];
        jobs[i].device = devices[i];
        jobs[i].model = options.model;
    }
    return jobs;
}

// Pairs each port with the file it is to get, either from a job file or from the -p values with
// FILE as the fallback. Every problem is reported before the empty result is returned, so callers
// need not add a message.
std::optional<std::vector<port_plan>> port_plans(const std::vector<std::string>& ports, bool ports_given,
                                                 const std::string& file, const std::string& job_file)
{
    std::vector<port_plan> plans;
    if (!job_file.empty()) {
        if (ports_given || !file.empty()) {
            report_error("--job", "names every port and its plan: give no -p and no FILE beside it");
            return std::nullopt;
        }
        const std::optional<std::vector<job_line>> job = read_job_file(job_file);
        if (!job) return std::nullopt;
        for (const job_line& l : *job) {
            // A plan that is not there would fail its radio after the others had begun.
            if (host::type_of(l.plan) == host::file_type::none) {
                report_error(job_file + ":" + std::to_string(l.line), "no plan " + l.plan);
                return std::nullopt;
            }
            // The last field rebuilds the PORT=FILE form, matching what the -p branch stores
            // there.
            plans.push_back({l.port, l.plan, l.label, l.port + "=" + l.plan});
        }
        return plans;
    }
    for (const std::string& p : ports) {
        // Splits at the first '=', so "COM1=a=b.csv" gives port COM1 and file a=b.csv. Without
        // '=', substr takes the whole text as the port and the common FILE applies; a file of the
        // port's own wins over FILE.
        const size_t equals = p.find('=');
        port_plan pp{p.substr(0, equals), equals == std::string::npos ? file : p.substr(equals + 1), "", p};
        if (pp.port.empty() || pp.file.empty()) {
            // "COM1" with no FILE gets the first message. "COM1=" beside a FILE gets the second,
            // since an explicit empty name does not fall back to FILE; so does "=a.csv", which
            // lacks the port.
            report_error(p, pp.file.empty() && file.empty()
                                ? "no FILE to write or compare for this port (give FILE, -p PORT=FILE or --job)"
                                : "not PORT or PORT=FILE");
            return std::nullopt;
        }
        plans.push_back(std::move(pp));
    }
    return plans;
}

// CLI11 keeps a reference to job_file and fills it while parsing, so the string must live until
// then.
void add_job_option(CLI::App& command, std::string& job_file)
{
    command
        .add_option("--job", job_file,
                    "the ports and their plans from FILE, a CSV (port,plan,label) or YAML (- port: ..., plan: ..., "
                    "label: ...) list, in place of -p and FILE; the label goes into the summaries")
        ->option_text("FILE");
}

// Gives an empty string unless the factory blocks arrived in full, so a partial read cannot yield
// a serial number made of bytes that never came.
std::string radio_serial_of(const image_buffer& image, const transfer_outcome& read)
{
    for (const wire_block& b : wire_blocks)
        if (b.factory && read.received.count(b.type) < b.count) return "";
    char text[16];
    // Pads to at least six digits: 42 becomes "000042". A longer number is printed whole, and 16
    // characters hold any 32-bit int with its sign.
    std::snprintf(text, sizeof text, "%06d", static_cast<int>(decode_image(image, radio_model::rz351).factory.serial_no));
    return text;
}

std::string serial_text(const std::string& radio_serial) { return radio_serial.empty() ? "unknown" : radio_serial; }

// Looks at the factory blocks alone and stops at the first nonzero byte. Each kind's blocks lie
// one after another from b.offset, so one range covers them all.
bool factory_part_zero(const image_buffer& image)
{
    for (const wire_block& b : wire_blocks) {
        if (!b.factory) continue;
        const auto first = image.begin() + b.offset;
        if (std::any_of(first, first + b.length * b.count, [](uint8_t byte) { return byte != 0; })) return false;
    }
    return true;
}

// Backs up what the last step read and must run before the next step changes job.outcome. With
// required set, a backup that could not be made fails its job, and run_step then passes that job
// over, so the write does not happen.
void keep_reads(std::vector<port_job>& jobs, backup_kind kind, bool required)
{
    // Every port's in one batch: a fleet's backups cost about what one does.
    std::vector<backup_request> requests;
    // Jobs without an image add no request, so this list, not jobs, gives the owner of results[i].
    std::vector<port_job*> backed_up;
    for (port_job& job : jobs) {
        const std::optional<image_buffer>& read = kind == backup_kind::read_back ? job.image_back : job.image_read;
        if (!read) continue;
        // Run right after the step that read, so the outcome is that read's.
        backup_info info;
        info.complete = what_read_brought(job.outcome) == read_brought::all;
        info.kind = kind;
        info.port = job.name;
        info.radio_serial = job.radio_serial;
        requests.push_back({*read, job.model, info});
        backed_up.push_back(&job);
    }
    const std::vector<backup_result> results = back_up_reads(requests);
    for (size_t i = 0; i < results.size(); ++i) {
        port_job& job = *backed_up[i];
        const backup_result& r = results[i];
        // job.backup is the file report_failures offers for putting the old contents back, so a
        // read-back, taken after the write, must not replace it.
        if (kind != backup_kind::read_back) job.backup = r.path;
        if (!r.warning.empty()) warn(job, r.warning);
        if (r.problem.empty()) continue;
        // Fails the job only if no backup file came of it and the job has not failed already. An
        // earlier failure keeps its own text and status, and the backup problem becomes a warning.
        if (required && r.path.empty() && !job.failed()) {
            job.failure = "the radio's data could not be backed up (" + r.problem +
                          "), so it is not written (--no-backup writes without one)";
            job.status = status_file;
        } else {
            warn(job, "the radio's data was not backed up: " + r.problem);
        }
    }
}

// Prints the failures and returns the numerically highest status of all jobs, for use as the
// command's result.
int report_failures(std::vector<port_job>& jobs)
{
    int worst = status_ok;
    int cut_short = 0;  // radios of a fleet stopped mid-write, which the rerun writes whole
    for (port_job& job : jobs) {
        // COM1, COM2 and an adapter's name say the device they stand for.
        const std::string what = job.device == job.name ? job.name : job.name + " (" + job.device + ")";
        if (job.failed()) {
            // Works on a copy, so the advice added below does not end up in job.failure.
            std::string text = job.failure;
            // A write that sent every block left nothing of the file out.
            const bool part = job.wrote && !job.written;
            const bool stopped = job.outcome.result == transfer_result::cancelled;
            // In a run of several radios, those stopped mid-write are counted and share one
            // message after the loop. A lone radio gets its own advice in the branches below.
            if (part && stopped && jobs.size() > 1)
                ++cut_short;
            else if (part && !job.backup.empty())
                text += "; the radio may now hold part of the file: rz35xc write " + job.backup + " -p " +
                        job.port + " puts back what it held";
            else if (part)
                text += "; the radio may now hold part of the file";
            report_error(what, text);
        }
        // Outside the failure branch on purpose: a verify that found differences sets a status
        // too, and it has to count here.
        worst = std::max(worst, job.status);
    }
    if (cut_short)
        report_error(std::to_string(cut_short) + (cut_short == 1 ? " radio" : " radios"),
                     "stopped mid-write, so each may hold part of the file: the command below writes them "
                     "again ('rz35xc backups' lists what each held before)");
    return worst;
}

// bps is bound by reference and keeps the caller's value when the option is absent. IsMember turns
// away any speed but the two listed while the command line is parsed.
void add_speed_option(CLI::App& command, int& bps, const std::string& lead)
{
    const int slow = host::bits_per_second(host::com_speed::bps2400);
    const std::string fast_text = std::to_string(default_bps), slow_text = std::to_string(slow);
    command.add_option("-s,--speed", bps, lead + "the line's speed in bps: " + fast_text + " (default) or " + slow_text)
        ->check(CLI::IsMember({default_bps, slow}))
        ->option_text(fast_text + "|" + slow_text);
}

void add_transfer_options(CLI::App& command, transfer_options& o, bool several_ports)
{
    constexpr const char* one_port = "the port the radio is on: a device path, COM1 or COM2 (default COM1)";
    constexpr const char* many_ports =
        "a port the radio is on: a device path, COM1 or COM2 (default COM1); give it several times to program "
        "several radios at once";
    auto* port = command.add_option("-p,--port", o.ports, several_ports ? many_ports : one_port);
    port->option_text("PORT");
    // o.ports is a list, which would otherwise collect repeated options. Taking one value and
    // throwing on more makes a second -p an error for commands that work on a single radio.
    if (!several_ports) port->expected(1)->multi_option_policy(CLI::MultiOptionPolicy::Throw);
    add_speed_option(command, o.bps);
    command.add_flag("--wait", o.wait, "wait for Enter on the terminal before starting");
}

// Returns a copy of base with the part's blocks taken from source at the same offsets; neither
// input changes. run_job uses it to limit its comparison to what was written.
image_buffer with_part_from(const image_buffer& base, const image_buffer& source, write_part part)
{
    image_buffer out = base;
    for (const wire_block& b : wire_blocks) {
        if (!block_in_part(b, part)) continue;
        std::copy_n(source.begin() + b.offset, b.length * b.count, out.begin() + b.offset);
    }
    return out;
}

// Follows the shell's convention of 128 plus the signal number: 130 for SIGINT, 143 for SIGTERM.
// Zero means that no stop signal came.
int stop_status()
{
    const int s = host::stop_signal();
    return s ? 128 + s : 0;
}

// Runs one step on all jobs that have not failed and returns when the last has ended. Jobs that
// succeed keep their line open for the next step. Pointers into jobs are held throughout, so the
// vector must not be resized meanwhile.
void run_step(const common_options& options, std::vector<port_job>& jobs, int bps, job_step step)
{
    std::vector<port_job*> active;
    for (port_job& job : jobs)
        if (!job.failed()) active.push_back(&job);
    if (active.empty()) return;
    // Owns the progress objects made here, while views also points at those of callers. Each sits
    // in its own allocation, so growing this vector does not move one that a view points to.
    std::vector<std::unique_ptr<transfer_progress>> progress;
    std::vector<transfer_progress*> views;
    std::vector<std::string> names;
    for (const port_job* job : active) {
        transfer_progress* view = job->progress;
        // The caller's goes on from step to step: this step's clock starts now.
        if (view) view->start = std::chrono::steady_clock::now();
        else view = progress.emplace_back(std::make_unique<transfer_progress>()).get();
        // Set before the threads start: the display reads it all along.
        view->seconds_before = job->seconds;
        views.push_back(view);
        names.push_back(job->name.empty() ? job->port : job->name);
    }
    look_for_holders(options, active);
    std::mutex mutex;
    std::condition_variable ended;
    int running = static_cast<int>(active.size());
    // A few loops, each many ports on one thread: the kernel switches
    // between a thread a core, not a thread a port.
    std::vector<std::unique_ptr<host::fiber_loop>> loops(host::fiber_loop_count(active.size()));
    for (auto& loop : loops) loop = std::make_unique<host::fiber_loop>();
    for (size_t i = 0; i < active.size(); ++i) {
        // Deals the ports out in turn: five on two loops become 0, 2, 4 and 1, 3. i is captured by
        // value because it has moved on by the time the fiber runs; the rest may be captured by
        // reference, as the threads are joined before this function returns.
        loops[i % loops.size()]->add([&, i](host::fd_waiter& waiter) {
            port_job& job = *active[i];
            transfer_progress& p = *views[i];
            run_job(options, job, bps, step, p, waiter);
            // Adds this step's time to that of earlier steps, so a read followed by a write shows
            // their sum.
            job.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - p.start).count();
            p.seconds = job.seconds;
            job.ended = host::calendar_seconds();
            p.result = job.failed() ? job.failure : !job.note.empty() ? job.note : "done";
            p.failed = job.failed();
            // Goes up last, once result and failed hold their final values.
            p.finished = true;
            // The count changes under the mutex, so the waiting thread cannot test it, miss the
            // notification and go to sleep on an old value.
            std::lock_guard lock(mutex);
            --running;
            ended.notify_all();
        });
    }
    std::vector<std::thread> threads;
    for (auto& loop : loops) threads.emplace_back([&loop] { loop->run(); });
    // Off a terminal the summary is each port's one line.
    // A probe's listing names every port once; its frame would name them twice.
    const bool shown_elsewhere = std::any_of(active.begin(), active.end(), [](const port_job* j) { return j->progress; });
    progress_display display(names, views, bps, options.quiet || shown_elsewhere, step == job_step::probe,
                             step == job_step::probe);
    {
        // Ten redraws a second at most, and the last one once all have ended.
        constexpr auto redraw = std::chrono::milliseconds(100);
        auto next = std::chrono::steady_clock::now() + redraw;
        std::unique_lock lock(mutex);
        // Comes back false when the redraw is due with ports still running, and true as soon as
        // the last one ends, so the loop does not wait out the remaining interval.
        while (!ended.wait_until(lock, next, [&] { return running == 0; })) {
            // Drawing happens without the lock; a slow terminal would otherwise hold up a port
            // that wants to report its end, and with it the other ports on the same loop.
            lock.unlock();
            display.update();
            lock.lock();
            // Counted from the end of the drawing, so slow redraws do not pile up.
            next = std::chrono::steady_clock::now() + redraw;
        }
    }
    // running reaches 0 while the last fiber is still inside its function. The join makes sure the
    // loops are done before the jobs are read below and the locals they refer to go away.
    for (std::thread& t : threads) t.join();
    display.finish();
    // A probe's answer used a session of the radio; a transfer's answer
    // shows that it has one again (it was turned off and on, or needs not be).
    std::vector<std::string> probed, answered;
    for (port_job* job : active) {
        const std::string device = host::device_of(job->device);
        if (!job->failed()) (step == job_step::probe ? probed : answered).push_back(device);
        else if (step != job_step::probe && job->outcome.result == transfer_result::no_answer && !job->wrote &&
                 probe_used_session(device))
            job->failure = std::string("no answer after the probe of this port: ") + power_cycle_text;
    }
    note_sessions(probed, answered);
    // A job that failed is done with its port.
    for (port_job* job : active)
        if (job->failed()) job->line.reset();
}

// Prompts on stderr, which keeps standard output free for the command's own results. End of input
// counts as a refusal, as does a line of just q or Q; anything else, an empty line included, means
// go on.
bool wait_for_enter(const std::string& prompt)
{
    std::fprintf(stderr, "%s", prompt.c_str());
    std::fflush(stderr);
    std::string line;
    if (!std::getline(std::cin, line)) {
        // At end of input no Enter was typed, so the prompt's line is ended here.
        std::fputc('\n', stderr);
        return false;
    }
    return line != "q" && line != "Q";
}

// Without --wait the answer is yes at once and standard input is not touched.
bool wait_for_start(const transfer_options& o)
{
    return !o.wait || wait_for_enter("Connect the radio, switch it on and press Enter: ");
}

}  // namespace cli
