// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job_sheet.h"

namespace {

// Follows a log line on its way to a job sheet. A line is parsed into a record, a map from field
// name to text, and text that is not one whole object gives none. Records are grouped into plans,
// narrowed by a starting time or by labels, and a plan's head is rendered as text with CRLF line
// ends. The grouping test builds its records by hand, so it does not depend on the parser.
TEST(JobSheet, RecordsAsTheLogWritesThem)
{
    const auto r = cli::parse_log_record(
        R"({"time":"2027-01-01T09:00:00Z","label":"unit \"7\" \u00e9\ud83d\udcfb","serial":null,)"
        R"("status":0,"seconds":7.1,"differences":["a","b]"],"ok":true})");
    ASSERT_TRUE(r);
    // The last two escapes are one surrogate pair: 0x10000 + (0x3D << 10) + 0xFB is U+1F4FB, four
    // bytes in UTF-8.
    EXPECT_EQ(r->at("label"), "unit \"7\" \xC3\xA9\xF0\x9F\x93\xBB");
    EXPECT_EQ(r->at("status"), "0");
    EXPECT_EQ(r->at("seconds"), "7.1");
    EXPECT_EQ(r->at("ok"), "true");
    // Null and arrays leave no key behind. The bracket inside the string "b]" must not end the
    // array, or the "ok" after it would be lost.
    EXPECT_FALSE(r->count("serial"));
    EXPECT_FALSE(r->count("differences"));
    EXPECT_EQ(cli::parse_log_record(R"({"a":"\udc00"})")->at("a"), "\xEF\xBF\xBD");
    // Text records, a line a run left cut, and what follows an object.
    for (const char* line : {"2027-01-01T09:00:00Z  COM1  written  7.1 s", R"({"time":"2027-01-01T09)",
                             R"({"a":1} x)", R"({"a":"b\q"})", R"({"a":})", "{\"a\":\"\x01\"}", ""})
        EXPECT_FALSE(cli::parse_log_record(line)) << line;
}

TEST(JobSheet, SinceTakesADateOrADateAndTime)
{
    // A null pointer marks a text to be refused. A missing time means midnight and missing seconds
    // mean 00, but a month or hour of one digit is refused.
    const std::pair<const char*, const char*> cases[] = {
        {"2027-01-31", "2027-01-31T00:00:00Z"},   {"2027-01-31T09:30", "2027-01-31T09:30:00Z"},
        {"2027-01-31 09:30:15", "2027-01-31T09:30:15Z"}, {"2027-01-31T09:30:15Z", "2027-01-31T09:30:15Z"},
        {"2027-13-01", nullptr}, {"2027-1-31", nullptr}, {"2027-01-31T9:30", nullptr}, {"2027-01-31T24:00", nullptr},
        {"yesterday", nullptr},  {"", nullptr},
    };
    for (const auto& [date, time] : cases) {
        const auto got = cli::since_time(date);
        if (time) EXPECT_EQ(got.value_or("none"), time) << date;
        else EXPECT_FALSE(got) << date;
    }
}

cli::log_record radio(const char* time, const char* serial, const char* label, const char* outcome,
                      const char* file = "club.351", const char* command = "write")
{
    // The status follows the outcome's first letter: "written" gives 0, and other outcomes, "read"
    // included, give 4.
    cli::log_record r{{"time", time}, {"command", command}, {"name", "A50285BI"}, {"file", file},
                      {"sha256", "ab12"}, {"outcome", outcome}, {"status", outcome[0] == 'w' ? "0" : "4"},
                      {"seconds", "7.1"}, {"label", label}};
    // A radio of unknown serial has no such key at all, rather than an empty one.
    if (*serial) r["radio_serial"] = serial;
    return r;
}

TEST(JobSheet, ARadioOnceByItsLastTryEachPlanApart)
{
    const std::vector<cli::log_record> records = {
        radio("2027-01-01T09:00:00Z", "111111", "unit 1", "the cable was unplugged"),
        radio("2027-01-01T09:01:00Z", "222222", "unit 2", "written and verified"),
        radio("2027-01-01T09:02:00Z", "111111", "unit 1", "written and verified"),
        radio("2027-01-01T09:03:00Z", "", "unit 3", "written"),
        radio("2027-01-01T09:04:00Z", "", "unit 4", "written"),  // two radios of unknown serial stay two
        radio("2027-01-01T09:05:00Z", "222222", "unit 6", "written"),  // a serial twice, both good: two
        radio("2027-01-02T08:00:00Z", "333333", "unit 5", "written", "sup.351"),
        radio("2027-01-02T08:00:00Z", "444444", "", "read", "r.351", "read"),
        {{"tally", "2 of 2 radios written"}, {"command", "write"}},
    };
    const auto plans = cli::sheet_plans(records, "", {});
    ASSERT_EQ(plans.size(), 2u);
    // The failed try of 111111 gives way to its later one, while 222222 counts twice: 1 + 2 and
    // the two unknown radios make five. The read and the tally add none.
    ASSERT_EQ(plans[0].radios.size(), 5u);
    EXPECT_EQ(plans[0].radios[0].at("outcome"), "written and verified");
    EXPECT_EQ(plans[1].file, "sup.351");

    const std::string head = cli::sheet_head(plans[0]);
    EXPECT_NE(head.find("Job sheet, 2027-01-01\r\nPlan: club.351\r\nSHA-256: ab12\r\n"), std::string::npos) << head;
    // The serial column is as wide as "unknown", so the six digits of 111111 get one space of
    // padding before the two that part the columns.
    EXPECT_NE(head.find("2027-01-01T09:02:00Z  A50285BI  111111   unit 1  written and verified  7.1 s\r\n"),
              std::string::npos) << head;
    EXPECT_NE(head.find("unknown  unit 3"), std::string::npos) << head;
    EXPECT_NE(head.find("5 of 5 radios programmed"), std::string::npos) << head;

    EXPECT_EQ(cli::sheet_plans(records, "2027-01-02T00:00:00Z", {}).size(), 1u);
    const auto labelled = cli::sheet_plans(records, "", {"unit 2", "unit 5"});
    ASSERT_EQ(labelled.size(), 2u);
    EXPECT_EQ(labelled[0].radios.size(), 1u);
}

}  // namespace
