// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The pieces of rz35xc's per-radio records: the UTC time, the SHA-256 and
// the JSON objects.
#include <gtest/gtest.h>

#include "records.h"

namespace {

// Checks the parts a record is made of: a time in UTC, a SHA-256 in hex and a JSON object built
// field by field. The JSON must stay valid whatever bytes a file or port name holds, and bytes
// that are not UTF-8 must still be recoverable from it.
TEST(CliRecords, UtcTimeAcrossLeapDaysAndCenturies)
{
    // Times before 1970 must round down: -1 is the last second of 1969.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "1970-01-01T00:00:00Z"},
        {951782400, "2000-02-29T00:00:00Z"},   // a leap day of a 400th year
        {4107542399, "2100-02-28T23:59:59Z"},  // 2100 is no leap year
        {4107542400, "2100-03-01T00:00:00Z"},
        {1798025250, "2026-12-23T11:27:30Z"},
        {-1, "1969-12-31T23:59:59Z"},
    };
    for (const auto& [t, text] : cases) EXPECT_EQ(cli::utc_time_text(t), text) << t;
}

TEST(CliRecords, Sha256OfKnownMessages)
{
    EXPECT_EQ(cli::sha256_hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(cli::sha256_hex({'a', 'b', 'c'}), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(CliRecords, JsonEscapesWhatAPortOrFileNameMayHold)
{
    cli::json_line j;
    j.add("file", std::string("a\"b\\c\n\x01\x7f\xc3\xa9"))
        .add_or_null("serial", "")
        .add("seconds", 12.34)
        .add("status", 4LL)
        .add("differences", std::vector<std::string>{"x", "y\t"});
    // Fields keep the order they were added in. An empty text becomes null through add_or_null,
    // 12.34 is cut to one decimal, and DEL is escaped while the valid two bytes of \xc3\xa9 pass
    // as they are.
    EXPECT_EQ(j.text(), "{\"file\":\"a\\\"b\\\\c\\u000a\\u0001\\u007f\xc3\xa9\",\"serial\":null,\"seconds\":12.3,"
                        "\"status\":4,\"differences\":[\"x\",\"y\\u0009\"]}");
    EXPECT_EQ(cli::json_line().text(), "{}");
}

TEST(CliRecords, JsonTextThatIsNotUtf8KeepsItsBytesInHex)
{
    struct json_case {
        const char* name;
        std::string value;
        const char* json;
    };
    // Each bad byte becomes one U+FFFD, so the two bytes of the cut sequence give two. The hex
    // holds the whole value, not just the bad byte: 626164 is "bad", then ff, then 2e333531 for
    // ".351".
    const json_case cases[] = {
        {"a byte that begins nothing", "bad\xff.351",
         "{\"file\":\"bad\xef\xbf\xbd.351\",\"file_hex\":\"626164ff2e333531\"}"},
        {"a sequence cut short", "a\xe2\x82", "{\"file\":\"a\xef\xbf\xbd\xef\xbf\xbd\",\"file_hex\":\"61e282\"}"},
        {"a C1 control is valid but escaped", "\xc2\x9b" "2J", "{\"file\":\"\\u009b2J\"}"},
        {"valid UTF-8 alone", "Z\xc3\xbcrich", "{\"file\":\"Z\xc3\xbcrich\"}"},
    };
    for (const json_case& c : cases) EXPECT_EQ(cli::json_line().add("file", c.value).text(), c.json) << c.name;
    // One bad element puts the whole list into hex, "ok" as 6f6b too, so both arrays match by
    // position.
    EXPECT_EQ(cli::json_line().add("differences", std::vector<std::string>{"ok", "\xff"}).text(),
              "{\"differences\":[\"ok\",\"\xef\xbf\xbd\"],\"differences_hex\":[\"6f6b\",\"ff\"]}");
}

}  // namespace
