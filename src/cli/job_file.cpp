// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "job_file.h"

#include <yaml-cpp/yaml.h>

#include <array>
#include <cstdio>

#include "cli.h"
#include "files/csv_form.h"
#include "files/escape_text.h"
#include "files/value_texts.h"
#include "host/files.h"

namespace cli {

namespace {

// A job is a few dozen lines; anything much larger is not one.
constexpr size_t job_size_limit = 1 << 20;

// Only the count is used, as the limit on a CSV row's fields; the columns are read by position.
constexpr std::array<const char*, 3> job_columns = {"port", "plan", "label"};

// Cuts blanks and tabs at both ends. With text from index 2 to 5 it takes 5 - 2 + 1 = 4
// characters; a string of blanks alone gives "".
std::string trimmed(const std::string& s)
{
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Relative plans are beside the job, wherever the command runs.
std::string plan_path(const std::string& plan, const std::string& file)
{
    const size_t slash = file.rfind('/');
    // A plan "a.350" in "jobs/may.csv" becomes "jobs/a.350". When the job's own path has no slash,
    // the plan is already relative to the same directory.
    if (plan.empty() || plan[0] == '/' || slash == std::string::npos) return plan;
    return file.substr(0, slash + 1) + plan;
}

// Reports at most one error a line, the missing port before the missing plan, then resolves the
// plan's path. The line stays in the caller's list either way; the error is what makes
// read_job_file refuse the job.
void check_line(job_line& l, const std::string& file, std::vector<format_error>& errors)
{
    if (l.port.empty()) errors.push_back({file, l.line, 0, "no port"});
    else if (l.plan.empty()) errors.push_back({file, l.line, 0, "no plan for " + l.port});
    l.plan = plan_path(l.plan, file);
}

std::vector<job_line> parse_csv_job(const std::string& text, const std::string& file, std::vector<format_error>& errors)
{
    std::vector<job_line> lines;
    // The limit passed is one above the allowed three, so that a row with a fourth field can be
    // noticed and reported below.
    std::vector<csv_line> rows = csv_lines(text, file, errors, job_columns.size() + 1);
    // The first field alone decides: a first row that begins with "port" is taken as the header
    // and dropped. Later rows are not tested.
    if (!rows.empty() && !rows.front().fields.empty() && same_word(trimmed(rows.front().fields[0]), "port"))
        rows.erase(rows.begin());
    for (const csv_line& row : rows) {
        // The row is skipped but the loop goes on, so one run reports the errors of all rows.
        if (row.fields.size() > job_columns.size()) {
            errors.push_back({file, row.line, 0, "more than three columns (port, plan, label)"});
            continue;
        }
        // Trailing columns may be missing and then read as "". A missing plan is caught by
        // check_line, a missing label is allowed.
        job_line l{row.line, trimmed(row.fields[0]), row.fields.size() > 1 ? trimmed(row.fields[1]) : "",
                   row.fields.size() > 2 ? trimmed(row.fields[2]) : ""};
        check_line(l, file, errors);
        lines.push_back(std::move(l));
    }
    return lines;
}

// Structural errors are collected and reading goes on with the next item or key; an exception from
// yaml-cpp ends it.
std::vector<job_line> parse_yaml_job(const std::string& text, const std::string& file,
                                     std::vector<format_error>& errors)
{
    std::vector<job_line> lines;
    try {
        const YAML::Node root = YAML::Load(text);
        if (!root.IsSequence()) {
            errors.push_back({file, root.Mark().line + 1, 0, "not a list of radios (- port: ..., plan: ...)"});
            return lines;
        }
        for (const YAML::Node& item : root) {
            job_line l;
            // yaml-cpp counts lines from zero, people from one.
            l.line = item.Mark().line + 1;
            if (!item.IsMap()) {
                errors.push_back({file, l.line, 0, "not a radio's port, plan and label"});
                continue;
            }
            for (const auto& field : item) {
                const std::string key = field.first.as<std::string>();
                // A key with nothing after its colon is null in YAML, not a scalar, so it is
                // reported here too.
                if (!field.second.IsScalar()) {
                    errors.push_back({file, field.first.Mark().line + 1, 0, key + " is not one value"});
                    continue;
                }
                const std::string value = field.second.as<std::string>();
                if (key == "port") l.port = value;
                else if (key == "plan") l.plan = value;
                else if (key == "label") l.label = value;
                else errors.push_back({file, field.first.Mark().line + 1, 0, "unknown key " + key + " (port, plan, label)"});
            }
            check_line(l, file, errors);
            lines.push_back(std::move(l));
        }
    } catch (const YAML::Exception& e) {
        // Items read before the exception stay in lines, but the error added here keeps
        // read_job_file from returning them.
        errors.push_back({file, e.mark.line + 1, e.mark.column + 1, e.msg});
    }
    return lines;
}

}  // namespace

// Works on text alone, without touching a file; file serves the error messages and the directory
// of relative plans.
std::vector<job_line> parse_job(const std::string& text, const std::string& file, bool yaml,
                                std::vector<format_error>& errors)
{
    return yaml ? parse_yaml_job(text, file, errors) : parse_csv_job(text, file, errors);
}

// Returns lines only when there is at least one and no error of any kind, so a caller never starts
// on part of a job.
std::optional<std::vector<job_line>> read_job_file(const std::string& path)
{
    const host::file_contents f = host::read_regular_file(path, job_size_limit);
    if (f.status != host::read_status::ok) {
        report_error(path, f.status == host::read_status::not_found ? "no such job file" : "not a regular file");
        return std::nullopt;
    }
    // Fewer bytes read than the file's size means the limit of 1048576 bytes cut it short. Half a
    // job must not pass for a whole one.
    if (static_cast<int64_t>(f.bytes.size()) != f.size) {
        report_error(path, "too large for a job");
        return std::nullopt;
    }
    const std::string text(f.bytes.begin(), f.bytes.end());
    // The test is case-sensitive: "job.YAML" is read as CSV.
    const bool yaml = path.ends_with(".yaml") || path.ends_with(".yml");
    std::vector<format_error> errors;
    std::vector<job_line> lines = parse_job(text, path, yaml, errors);
    // An empty file, or a header alone, gives neither lines nor errors, and would otherwise pass
    // as a job.
    if (lines.empty() && errors.empty()) errors.push_back({path, 0, 0, "names no port"});
    // Every error is printed before giving up. They are escaped because they can quote the job's
    // own text, such as an unknown key.
    for (const format_error& e : errors) std::fprintf(stderr, "rz35xc: %s\n", escape_text(e.text()).c_str());
    if (!errors.empty()) return std::nullopt;
    return lines;
}

}  // namespace cli
