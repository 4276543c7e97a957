// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// rz35xc report: a job sheet from the job log, to standard output, a file
// or a print queue.
#include <CLI/CLI.hpp>

#include <map>
#include <memory>
#include <optional>

#include "cli.h"
#include "files/escape_text.h"
#include "host/files.h"
#include "host/paths.h"
#include "host/process.h"
#include "host/printer.h"
#include "job_sheet.h"
#include "radio/listing_text.h"
#include "radio_files.h"
#include "records.h"

namespace cli {

namespace {

// Turns the JSON records of a job log into a printable job sheet. report_command parses the log
// line by line, lets sheet_plans filter and group the records, and joins a head and a channel
// listing for each plan into one string. That string goes to one destination: a printer, standard
// output or a file. plan_listing puts its reason on the sheet where a listing cannot be made, so a
// lost plan file does not end the run. add_report_command only fills report_args and stores the
// command for its caller to run.
struct report_args {
    std::string log;
    std::string since;
    std::vector<std::string> labels;
    std::string output;
    std::optional<std::string> printer;
};

// The channel listing of the plan as the editor prints it, or a line that
// says why it is not there: the plan is gone, or is no longer the file
// that was written. bytes: the plan file's, as whole_file read it.
std::string plan_listing(command_context& context, const sheet_plan& plan,
                         const std::optional<std::vector<uint8_t>>& bytes)
{
    // The form feed ends the page, so the next plan's head starts on a new one even when there is
    // no listing.
    if (!bytes) return "The plan's channel listing is left out: " + escape_text(plan.file) + " cannot be read.\r\n\f";
    const std::string sha = sha256_hex(*bytes);
    // A record without a SHA-256 has nothing to compare with, so the file is then listed as it is
    // now.
    if (!plan.sha256.empty() && sha != plan.sha256)
        return "The plan's channel listing is left out: " + escape_text(plan.file) +
               " has changed since (its SHA-256 is now " + sha + ").\r\n\f";
    // Parsed from the same bytes that were hashed above. Reading the file again here could list
    // contents that the check never saw.
    const std::optional<radio_file> file = load_radio_bytes(context, plan.file, *bytes, {});
    if (!file) return "The plan's channel listing is left out: " + escape_text(plan.file) + " cannot be read.\r\n\f";
    // The printer's characters: what is not ASCII in the name shows as '?'.
    std::string name = plan.file;
    // Works byte by byte, so a letter of two UTF-8 bytes shows as two '?'. Only the copy is
    // changed: the messages above give plan.file through escape_text.
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
    return channel_page_bytes(file->radio, std::string(model_name(file->radio.model)) + " CH Data Editor", name);
}

// Returns status_usage for a --since that cannot be read, and status_file when the log cannot be
// read, yields no plan, or the sheet cannot be delivered.
int report_command(command_context& context, const report_args& args)
{
    std::string since;
    if (!args.since.empty()) {
        const std::optional<std::string> time = since_time(args.since);
        if (!time) {
            report_error("--since", "takes a date (2027-01-31) or a date and time (2027-01-31T09:30), not '" +
                                        args.since + "'");
            return status_usage;
        }
        since = *time;
    }
    // Reads at most 2^28 bytes (256 MiB). The size comparison below refuses a log that was read
    // only in part, as its sheet would leave out radios without saying so.
    const host::file_contents log = host::read_regular_file(args.log, size_t(1) << 28);
    if (log.status != host::read_status::ok || static_cast<int64_t>(log.bytes.size()) != log.size) {
        report_error(args.log, "cannot read the job log");
        return status_file;
    }
    std::vector<log_record> records;
    // A view into log.bytes, not a copy, so log has to stay alive and unchanged while the lines
    // are parsed.
    const std::string_view text(reinterpret_cast<const char*>(log.bytes.data()), log.bytes.size());
    // A last line without a newline counts too: for "a\nb" the starts are 0 and 2, then end
    // becomes 3 and start 4, which ends the loop. An empty log gives no pass at all.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        // Lines of text records, and one an earlier run left cut, are no records.
        if (std::optional<log_record> r = parse_log_record(text.substr(start, end - start))) records.push_back(*r);
        start = end + 1;
    }
    const std::vector<sheet_plan> plans = sheet_plans(records, since, args.labels);
    if (plans.empty()) {
        // Tells a log without one JSON record from one whose records were all left out, and names
        // just the filters that were given.
        report_error(args.log, records.empty()
                                   ? "no JSON records: a job sheet is made from a log written with --json --log"
                                   : "no radio written or verified" +
                                         std::string(since.empty() ? "" : " since " + since) +
                                         (args.labels.empty() ? "" : " with that label"));
        return status_file;
    }
    std::string sheet;
    // A plan the log names with two SHA-256s (changed between runs) is read once too.
    std::map<std::string, std::optional<std::vector<uint8_t>>> plan_files;
    for (const sheet_plan& plan : plans) {
        // count, not the value, tells whether the file was tried: an unreadable file is stored as
        // an empty optional and is not read again for a later plan.
        if (!plan_files.count(plan.file)) plan_files[plan.file] = whole_file(plan.file);
        sheet += sheet_head(plan) + plan_listing(context, plan, plan_files[plan.file]);
    }
    // Unset means that --printer was not given; set but empty means that it came without DEST, and
    // RZ35X_PRINTER is asked next. An empty destination is passed on when that is unset too.
    if (args.printer) {
        const std::string destination = !args.printer->empty()
                                            ? *args.printer
                                            : host::environment("RZ35X_PRINTER").value_or("");
        const host::print_result done =
            host::print_job({sheet, sheet, "rz35xc job sheet " + host::base_part(args.log)}, destination);
        if (!done) {
            report_error(done.place, "the job sheet was not printed: " + done.reason);
            return status_file;
        }
        return status_ok;
    }
    const std::vector<uint8_t> bytes(sheet.begin(), sheet.end());
    // No -o and "-o -" both mean standard output.
    if (args.output.empty() || args.output == "-")
        return host::write_standard_output(bytes) ? status_ok : status_file;
    if (const host::save_status s = host::save_file(args.output, bytes); s != host::save_status::ok) {
        report_error(args.output, "the job sheet was not written: " + save_result(s).reason);
        return status_file;
    }
    return status_ok;
}

}  // namespace

void add_report_command(CLI::App& app, command_run& run)
{
    // Shared, because the options below write into it during parsing and the stored command reads
    // it after this function has returned.
    const auto args = std::make_shared<report_args>();
    CLI::App* c = add_command(
        app, "report", "a job sheet for the customer from a job log",
        "Makes a printable job sheet from the JSON records of a job log (written by write, verify and station "
        "with --json --log LOG): for each plan the dates, its name and SHA-256 and a line per radio (time, "
        "port, the radio's serial number, label, outcome, seconds; a radio that failed and was written "
        "again is listed by its later try), followed by the plan's channel listing as the editor prints it (left out, with the "
        "reason, when the plan is gone or has changed since). To standard output, a file (-o) or a print "
        "queue (--printer).",
        takes_port::no);
    c->add_option("LOG", args->log, "the job log")->required();
    c->add_option("--since", args->since,
                  "only the records from DATE on: YYYY-MM-DD, or a date and time YYYY-MM-DDTHH:MM[:SS], in UTC "
                  "as the log's times are")
        ->option_text("DATE");
    c->add_option("--label", args->labels, "only the radios with this label (given again, with any of them)")
        ->option_text("LABEL");
    c->add_option("-o,--output", args->output, "write the sheet to FILE ('-' standard output, the default)")
        ->option_text("FILE");
    // An optional with zero or one argument keeps "not given" apart from "given without DEST".
    // Excluding --output lets report_command test the printer first without dropping a file the
    // user asked for.
    c->add_option("--printer", args->printer,
                  "print the sheet: DEST is lp:QUEUE or a file that takes one job after the other (without DEST: "
                  "RZ35X_PRINTER, else lp's default queue)")
        ->expected(0, 1)
        ->option_text("[DEST]")
        ->excludes("--output");
    // Runs nothing yet: it puts the command into run, to be called once there is a context.
    c->callback([&run, args] {
        run = [args](command_context& context) { return report_command(context, *args); };
    });
}

}  // namespace cli
