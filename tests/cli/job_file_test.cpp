// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job_file.h"

namespace {

// Feeds small job texts, CSV and YAML, to cli::parse_job and checks the radios it lists or the
// first error it reports. Each row is parsed under the name "jobs/job", which supplies both the
// folder for relative plans and the head of each error. A row with an error set is judged by that
// alone; the others must match line by line.
struct job_case {
    const char* name;
    bool yaml;
    const char* text;
    std::vector<cli::job_line> lines;  // when it reads
    const char* error;                 // the first error's text, else nullptr
};

TEST(JobFile, LinesAndTheirErrors)
{
    const job_case cases[] = {
        {"CSV with a header", false, "port,plan,label\n/dev/ttyUSB0,taxi.351,unit 7\nA50285BI,/p/sup.351\n",
         {{2, "/dev/ttyUSB0", "jobs/taxi.351", "unit 7"}, {3, "A50285BI", "/p/sup.351", ""}}, nullptr},
        {"CSV without a header, quotes and blanks", false, "\n COM1 , \"a, b.351\" , \"unit \"\"12\"\"\"\n",
         {{2, "COM1", "jobs/a, b.351", "unit \"12\""}}, nullptr},
        {"CSV by semicolons", false, "ttyUSB0;x.yaml\n", {{1, "ttyUSB0", "jobs/x.yaml", ""}}, nullptr},
        {"CSV line without a plan", false, "port,plan\nCOM1\n", {}, "jobs/job:2: no plan for COM1"},
        {"CSV line with a fourth column", false, "COM1,a.351,l,x\n", {}, "jobs/job:1: more than three columns"},
        {"YAML list", true, "- port: /dev/ttyUSB0\n  plan: taxi.351\n  label: 7\n- {port: COM2, plan: b.351}\n",
         {{1, "/dev/ttyUSB0", "jobs/taxi.351", "7"}, {4, "COM2", "jobs/b.351", ""}}, nullptr},
        {"YAML key of its own", true, "- port: COM1\n  plan: a.351\n  customer: x\n", {},
         "jobs/job:3: unknown key customer"},
        {"YAML that is no list", true, "port: COM1\n", {}, "jobs/job:1: not a list of radios"},
        {"YAML line without a port", true, "- plan: a.351\n", {}, "jobs/job:1: no port"},
        {"YAML that does not parse", true, "- port: [COM1\n", {}, "jobs/job:"},
    };
    for (const job_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<format_error> errors;
        const std::vector<cli::job_line> lines = cli::parse_job(c.text, "jobs/job", c.yaml, errors);
        if (c.error) {
            ASSERT_FALSE(errors.empty());
            // rfind from position 0 tests for a prefix, so the unparsable YAML row can give just
            // "jobs/job:" and leave the parser's wording open.
            EXPECT_EQ(errors.front().text().rfind(c.error, 0), 0u) << errors.front().text();
            continue;
        }
        ASSERT_TRUE(errors.empty()) << errors.front().text();
        // Must hold before the loop, which uses the same index into both lists.
        ASSERT_EQ(lines.size(), c.lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].line, c.lines[i].line);
            EXPECT_EQ(lines[i].port, c.lines[i].port);
            EXPECT_EQ(lines[i].plan, c.lines[i].plan) << "a relative plan is beside the job";
            EXPECT_EQ(lines[i].label, c.lines[i].label);
        }
    }
}

}  // namespace
