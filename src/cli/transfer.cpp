#include "transfer.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

#include "cli.h"
#include "progress.h"
#include "backups/backups.h"
#include "host/stop_signals.h"
#include "link/serial_line.h"
#include "link/wire_protocol.h"

namespace cli {

namespace {

constexpr const char* verify_failed_text = "verify found differences";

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
    explicit job_observer(transfer_progress& p) : p_(p) {}
    void block_sent(const wire_block& kind) override { p_.bytes_done += kind.length; }
    void block_received(const wire_block& kind, int) override { p_.bytes_done += kind.length; }
    void progress(int done, int total) override
    {
        p_.blocks_done = done;
        p_.blocks_total = total;
    }
    bool cancel_requested() override { return host::stop_signal() != 0; }

private:
    transfer_progress& p_;
};

void start_phase(transfer_progress& p, const char* phase, int blocks, int bytes, int later_line_bytes = 0)
{
    p.phase = phase;
    p.later_line_bytes = later_line_bytes;
    p.blocks_done = 0;
    p.blocks_total = blocks;
    p.bytes_done = 0;
    p.bytes_total = bytes;
}

int status_of(const transfer_outcome& outcome)
{
    return outcome.result == transfer_result::done ? status_ok : status_radio;
}

void run_job(port_job& job, int bps, transfer_progress& p)
{
    job.device = port_device(job.port);
    serial_open_result opened = open_serial_line(job.device, bps, options.trace_log);
    if (!opened.line) {
        job.failure = opened.reason;
        job.status = status_radio;
        return;
    }
    job_observer observer(p);
    if (job.kind == job_kind::read) {
        start_phase(p, "reading", read_block_count(), part_bytes(write_part::all));
        job.outcome = read_radio(*opened.line, job.image, observer);
    } else {
        start_phase(p, "writing", write_block_count(job.part), part_bytes(job.part),
                    job.verify ? line_bytes(read_block_count(), part_bytes(write_part::all)) : 0);
        job.outcome = write_radio(*opened.line, job.image, job.part, observer);
        if (job.outcome.result == transfer_result::done && job.verify) {
            image_buffer back{};
            start_phase(p, "verifying", read_block_count(), part_bytes(write_part::all));
            job.outcome = read_radio(*opened.line, back, observer);
            // An incomplete one is kept only for its backup.
            if (job.outcome.result == transfer_result::done || job.outcome.result == transfer_result::incomplete_read)
                job.image_back = back;
        }
    }
    job.status = status_of(job.outcome);
    if (job.outcome.result == transfer_result::cancelled) job.status = std::max(stop_status(), int{status_radio});
    if (job.status != status_ok) {
        job.failure = describe(job.outcome);
    } else if (job.image_back && with_part_from(job.image, *job.image_back, job.part) != job.image) {
        // The differences are named after the jobs, with the others' results.
        job.status = status_differences;
        job.failure = verify_failed_text;
    }
}

// Every image a radio gave is kept before anything else is done with it,
// and what an incomplete read brought is kept too, marked so; a backup that
// cannot be made costs a warning, never the command.
void back_up(const port_job& job)
{
    const bool incomplete = job.outcome.result == transfer_result::incomplete_read;
    const bool whole = job.outcome.result == transfer_result::done;
    const image_buffer* read = job.kind == job_kind::read && (whole || incomplete) ? &job.image
                               : job.image_back                                 ? &*job.image_back
                                                                                : nullptr;
    if (!read) return;
    backup_info info;
    info.complete = !incomplete;
    const backup_result r = back_up_read(*read, options.model == 350, info);
    if (r.problem)
        report_error("warning: " + job.port, std::string("the radio's data was not backed up: ") + r.problem);
}

}  // namespace

void add_transfer_options(CLI::App& command, transfer_options& o, bool several_ports)
{
    constexpr const char* one_port = "the port the radio is on: a device path, COM1 or COM2 (default COM1)";
    constexpr const char* many_ports =
        "a port the radio is on: a device path, COM1 or COM2 (default COM1); give it several times to program "
        "several radios at once";
    auto* port = command.add_option("-p,--port", o.ports, several_ports ? many_ports : one_port);
    port->option_text("PORT");
    if (!several_ports) port->expected(1)->multi_option_policy(CLI::MultiOptionPolicy::Throw);
    command.add_option("-s,--speed", o.bps, "the line's speed in bps: 9600 (default) or 2400")
        ->check(CLI::IsMember({9600, 2400}))
        ->option_text("9600|2400");
    command.add_flag("--wait", o.wait, "wait for Enter on the terminal before starting");
}

image_buffer with_part_from(const image_buffer& base, const image_buffer& source, write_part part)
{
    image_buffer out = base;
    for (const wire_block& b : wire_blocks) {
        if (!block_in_part(b, part)) continue;
        std::copy_n(source.begin() + b.offset, b.length * b.count, out.begin() + b.offset);
    }
    return out;
}

int stop_status()
{
    const int s = host::stop_signal();
    return s ? 128 + s : 0;
}

int run_jobs(std::vector<port_job>& jobs, int bps)
{
    std::vector<std::unique_ptr<transfer_progress>> progress;
    std::vector<transfer_progress*> views;
    std::vector<std::string> names;
    for (const port_job& job : jobs) {
        progress.push_back(std::make_unique<transfer_progress>());
        views.push_back(progress.back().get());
        names.push_back(job.port);
    }
    std::mutex mutex;
    std::condition_variable ended;
    int running = static_cast<int>(jobs.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < jobs.size(); ++i) {
        threads.emplace_back([&, i] {
            port_job& job = jobs[i];
            transfer_progress& p = *progress[i];
            run_job(job, bps, p);
            p.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - p.start).count();
            job.seconds = p.seconds;
            p.result = job.failure.empty() ? "done" : job.failure;
            p.failed = !job.failure.empty();
            p.finished = true;
            std::lock_guard lock(mutex);
            --running;
            ended.notify_all();
        });
    }
    progress_display display(names, views, bps);
    {
        // Ten redraws a second at most, and the last one once all have ended.
        constexpr auto redraw = std::chrono::milliseconds(100);
        auto next = std::chrono::steady_clock::now() + redraw;
        std::unique_lock lock(mutex);
        while (!ended.wait_until(lock, next, [&] { return running == 0; })) {
            lock.unlock();
            display.update();
            lock.lock();
            next = std::chrono::steady_clock::now() + redraw;
        }
    }
    for (std::thread& t : threads) t.join();
    display.finish();

    for (const port_job& job : jobs) back_up(job);
    int worst = status_ok;
    for (port_job& job : jobs) {
        if (job.status == status_differences)
            job.differences = differences(job.image, with_part_from(job.image, *job.image_back, job.part), job.model);
        // COM1 and COM2 name the device they stand for.
        const std::string what = job.device == job.port ? job.port : job.port + " (" + job.device + ")";
        if (!job.failure.empty()) report_error(what, job.failure);
        worst = std::max(worst, job.status);
    }
    return worst;
}

void print_summary(const std::vector<port_job>& jobs)
{
    if (options.quiet) return;
    size_t width = 0;
    for (const port_job& job : jobs) width = std::max(width, job.port.size());
    for (const port_job& job : jobs) {
        const std::string outcome = !job.failure.empty() ? job.failure : !job.note.empty() ? job.note : "done";
        std::printf("%-*s  %s  %.1f s\n", static_cast<int>(width), job.port.c_str(), outcome.c_str(), job.seconds);
    }
    std::fflush(stdout);
}

bool wait_for_enter(const std::string& prompt)
{
    std::fprintf(stderr, "%s", prompt.c_str());
    std::fflush(stderr);
    std::string line;
    if (!std::getline(std::cin, line)) {
        std::fputc('\n', stderr);
        return false;
    }
    return line != "q" && line != "Q";
}

bool wait_for_start(const transfer_options& o)
{
    return !o.wait || wait_for_enter("Connect the radio, switch it on and press Enter: ");
}

int read_one_radio(const transfer_options& o, port_job& job)
{
    host::install_stop_signals();
    if (!wait_for_start(o)) return stop_status();
    job.port = o.ports.front();
    job.kind = job_kind::read;
    std::vector<port_job> jobs(1, job);
    const int status = run_jobs(jobs, o.bps);
    job = std::move(jobs[0]);
    if (const int stopped = stop_status()) return stopped;
    return status;
}

}  // namespace cli
