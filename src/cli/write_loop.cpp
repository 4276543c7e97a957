// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "write_loop.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>

#include "differences.h"
#include "backups/backups.h"
#include "radio_files.h"
#include "records.h"

namespace cli {

namespace {

// A radio's backup goes back into that radio alone (a port may have gone
// to another radio since): false, with the job failed, for another radio.
bool wrong_radio_checked(port_job& job, const plan& p, const write_settings& w)
{
    // A plan that is no backup has nothing to compare, and --force skips the check together with
    // its warnings.
    if (p.backup_of_radio.empty() || w.force) return true;
    // The device is added only where it says more than the name: "left (/dev/ttyUSB0)", but plain
    // "/dev/ttyUSB0" when both are the same.
    const std::string what = job.device == job.name ? job.name : job.name + " (" + job.device + ")";
    if (!job.image_read) {
        report_error("warning: " + what, p.path + " is a backup of radio " + p.backup_of_radio +
                                             "; with --no-backup nothing is read first, so which radio this is "
                                             "is not checked");
        return true;
    }
    // Either side may be unknown. The test comes before the comparison because an unknown serial
    // number is no proof of another radio, so the write goes on with a warning.
    if (job.radio_serial.empty() || p.backup_of_radio == "unknown") {
        report_error("warning: " + what, p.path + " is a backup of radio " + p.backup_of_radio + ", and this is radio " +
                                             serial_text(job.radio_serial) + ": not compared");
        return true;
    }
    if (job.radio_serial == p.backup_of_radio) return true;
    // A backup of radio 123456 on a port that answered as 654321 ends here: the failure text makes
    // failed() true, and the job is left out of the write step.
    job.failure = p.path + " is the backup of radio " + p.backup_of_radio + ", and this is radio " +
                  job.radio_serial + ": not written (--force writes it all the same)";
    job.status = status_file;
    return false;
}

}  // namespace

// Settles what goes into the radio, job.image, or fails the job. It needs job.part set and, where
// a read was made, its result in job.image_read. Nothing is sent from here.
bool prepare_write(const common_options& options, port_job& job, const plan& p, const write_settings& w)
{
    if (!wrong_radio_checked(job, p, w)) return false;
    // With nothing read the plan's own image is sent as it is; otherwise plan_on_read builds the
    // image from the plan and what this radio held, so ports that share a plan can get different
    // images.
    if (!job.image_read) {
        job.image = p.file.image;
    } else if (std::string error; const auto image = plan_on_read(options, p, *job.image_read, error)) {
        job.image = *image;
    } else {
        job.failure = error;
        job.status = status_file;
        return false;
    }
    // Tested on the final image, since a plan completed from the radio may have taken its zeros
    // from there.
    if (job.part == write_part::all && factory_part_zero(job.image)) {
        job.failure = "the factory part is all zeros (the radio sends none); not written with --all";
        job.status = status_file;
        return false;
    }
    if (w.dry_run) {
        // write_pass reads before every dry run and skips failed jobs, so image_read is there to
        // compare with. Only the part to be written is taken from the new image, so bytes outside
        // it cannot show up as changes.
        job.differences = differences(*job.image_read, with_part_from(*job.image_read, job.image, job.part), job.model);
        job.note = job.differences.empty() ? "nothing to change" : "would change";
        if (!job.differences.empty()) job.status = status_differences;
    }
    return true;
}

namespace {

// One pass over every port: read (and back up) where anything needs it,
// then write, or with dry_run name what the write would change.
int write_pass(const common_options& options, std::vector<port_job>& jobs, const std::vector<const plan*>& plans,
               const write_settings& w, const char* command)
{
    // One such plan is enough to have every port read, even with --no-backup, as a step runs on
    // all jobs together.
    const bool lands = std::any_of(plans.begin(), plans.end(), [](const plan* p) { return p->lands_on_radio; });
    if (w.backup || w.dry_run || lands) {
        // Lets the read step count the coming write in its time left; a dry run has no write to
        // count.
        for (port_job& job : jobs) job.later_line_bytes = w.dry_run ? 0 : write_line_bytes(job.part, job.verify);
        run_step(options, jobs, w.transfer.bps, job_step::read);
        // A dry run writes nothing, so what it read is a plain read.
        keep_reads(jobs, w.dry_run ? backup_kind::read : backup_kind::before_write, w.backup && !w.dry_run);
    }
    // Jobs whose read failed, or whose required backup could not be made, are passed over. The
    // result of prepare_write can be ignored because a refusal is kept in job.failure, which
    // run_step looks at.
    for (size_t i = 0; i < jobs.size(); ++i)
        if (!jobs[i].failed()) prepare_write(options, jobs[i], *plans[i], w);
    // A stop during the read keeps the write from starting on any port.
    if (!w.dry_run && !stop_status()) {
        run_step(options, jobs, w.transfer.bps, job_step::write);
        if (w.verify) keep_reads(jobs, backup_kind::read_back, false);
    }
    // Closed only now, as the write goes over the line that the read left open.
    for (port_job& job : jobs) job.line.reset();
    const int status = report_failures(jobs);
    print_differences(options, jobs, true);
    print_summary(options, jobs, command);
    print_tally(options, jobs, command);
    return status;
}

}  // namespace

int write_once(const common_options& options, std::vector<port_job>& jobs, const std::vector<const plan*>& plans,
               const write_settings& w, const char* command)
{
    // Set before the pass begins: the byte counts and prepare_write both read them from the job.
    for (port_job& job : jobs) {
        job.part = w.part;
        job.verify = w.verify;
    }
    return write_pass(options, jobs, plans, w, command);
}

// Wait for Enter, write, report, again, until the end of input or "q".
int write_loop(const common_options& options, const std::vector<port_job>& fleet,
               const std::vector<const plan*>& plans, const write_settings& w,
               const char* command)
{
    int attempts = 0, radios = 0, succeeded = 0, worst = status_ok;
    std::vector<std::string> failed;
    while (!stop_status()) {
        const std::string prompt = "Attempt " + std::to_string(attempts + 1) +
                                   ": connect the radio, switch it on and press Enter (q or Ctrl-D ends): ";
        if (!wait_for_enter(prompt)) break;
        ++attempts;
        // Each attempt starts from the fleet as planned, none of the last one's results.
        std::vector<port_job> jobs = fleet;
        // Statuses are compared as plain numbers, and the highest of all attempts is what the loop
        // returns.
        worst = std::max(worst, write_once(options, jobs, plans, w, command));
        for (const port_job& job : jobs) {
            // Counts ports times attempts, not distinct radios: two ports over three attempts make
            // six.
            ++radios;
            // A job can miss status_ok without having failed, as a dry run that "would change"
            // something does; its note then stands in for the failure text.
            if (job.status == status_ok) ++succeeded;
            else failed.push_back("attempt " + std::to_string(attempts) + " on " + job.port + " (" +
                                  (job.failed() ? job.failure : job.note) + ")");
        }
        // Goes to standard error, so it is shown with --json too; the closing tally is on standard
        // output and is left out there.
        if (!options.quiet)
            std::fprintf(stderr, "%d programmed, %zu failed so far\n", succeeded, failed.size());
    }
    // A stop by signal ends the loop without the closing tally; only the end of input or "q"
    // reaches it.
    if (const int stopped = stop_status()) return stopped;
    if (!options.quiet && !options.json) {
        std::printf("%d of %d radios programmed\n", succeeded, radios);
        for (const std::string& f : failed) print_line(stdout, "failed: " + f);
    }
    return worst;
}

// The command must already have --wait, which --repeat excludes, and w must outlive the parsing,
// as the flags write straight into it.
void add_write_settings(CLI::App& command, write_settings& w, bool dry_run)
{
    command.add_flag("--verify", w.verify,
                     "read every radio back afterwards and compare the part that was written (exit status 1 "
                     "when it differs)");
    // The clone loop waits for Enter before every radio already.
    command
        .add_flag("--repeat", w.repeat,
                  "the clone loop: wait for Enter, write (and verify), report, and again, until Ctrl-D or q; at "
                  "the end how many radios succeeded and which attempts failed")
        ->excludes(command.get_option("--wait"));
    // Left to the caller; where the flag is not offered, w.dry_run keeps its default of false.
    if (dry_run)
        command.add_flag("--dry-run", w.dry_run,
                         "do everything but write: read each radio and print, per port, the differences the "
                         "write would make (as diff does); exit status 1 when there are any");
}

}  // namespace cli
