// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// What the text readers take for a radio's file and for files built to be
// heavy near the 4 MiB that any radio file may have: time per read and the
// process's peak memory after each (which only grows), in MiB.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "files/csv_form.h"
#include "files/data_files.h"
#include "files/yaml_form.h"

namespace {

// Times the YAML and CSV readers on two ordinary exports and on texts built to strain them,
// printing one line for each. measure() repeats a read, averages the time and adds the process's
// peak memory. That peak never falls, so a line shows a reader's own need only where it rises
// above the line before; the order of the calls is part of the result.
double peak_mib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The result of each read is destroyed within the timed loop, so freeing it counts too. Only the
// last round's outcome is printed, and "refused" is an ordinary result here.
void measure(const char* what, int rounds, const std::function<format_result()>& read)
{
    const auto start = std::chrono::steady_clock::now();
    bool ok = false;
    for (int i = 0; i < rounds; ++i) ok = read().ok();
    const std::chrono::duration<double, std::milli> taken = std::chrono::steady_clock::now() - start;
    std::printf("%-44s %9.3f ms a read  %s  peak %6.1f MiB\n", what, taken.count() / rounds, ok ? "read   " : "refused",
                peak_mib());
}

}  // namespace

int main()
{
    constexpr size_t limit = largest_data_file;
    const radio_data base = start_up_radio_data(radio_model::rz351);
    radio_data full = base;
    // Clears the blank mark so that the exports carry every channel.
    for (int row = 0; row < memory_channels; ++row) full.channels[row].blank = 0;
    const std::string yaml = to_yaml(full);
    const std::string csv = to_csv(full);
    std::printf("start: peak %.1f MiB\n", peak_mib());
    measure("YAML radio, 40 channels in use", 200, [&] { return from_yaml(yaml, "r.yaml", base); });
    measure("CSV list, 40 channels", 200, [&] { return from_csv(csv, "r.csv", base); });

    // The head is 24 bytes and each "1," adds two, so filling stops at limit - 4 and the closing
    // three bytes end the text one byte under the limit.
    std::string flat = "model: RZ-351\nfactory: [";
    while (flat.size() < limit - 4) flat += "1,";
    flat += "1]\n";
    measure("YAML, 4 MiB flat list (past the value bound)", 5, [&] { return from_yaml(flat, "f.yaml", base); });

    // A file of little over 2 MiB that would come to about 200 MiB if every alias were copied out
    // in full.
    std::string copies = "a: &a \"" + std::string(limit / 2, 'x') + "\"\nb: [";
    for (int i = 0; i < 100; ++i) copies += "*a, ";
    copies += "*a]\n";
    measure("YAML, 2 MiB text and 100 aliases of it", 5, [&] { return from_yaml(copies, "a.yaml", base); });

    // The brackets are never closed, so each one nests a level deeper.
    std::string deep = "model: ";
    while (deep.size() < limit / 2) deep += "[";
    measure("YAML, 2 MiB of [ (past the nesting bound)", 5, [&] { return from_yaml(deep, "d.yaml", base); });

    // Each "- " opens a list inside the one before, about two million levels without a line break.
    std::string dashes = "model: RZ-351\nchannels:\n";
    while (dashes.size() < limit - 4) dashes += "- ";
    measure("YAML, 4 MiB of \"- \" on one line", 5, [&] { return from_yaml(dashes + "x\n", "s.yaml", base); });

    // The same key comes back some 838,000 times.
    std::string keys = "model: RZ-351\n";
    while (keys.size() < limit - 16) keys += "k: v\n";
    measure("YAML, 4 MiB of keys (past the value bound)", 5, [&] { return from_yaml(keys, "k.yaml", base); });

    std::string chained = "a: ";
    while (chained.size() < limit - 4) chained += "a: ";
    measure("YAML, 4 MiB of \"a: \" on one line", 5, [&] { return from_yaml(chained, "c.yaml", base); });

    // The quoted comma makes the reader honour quotes in every row, and all rows name location 1.
    // A row is 28 bytes, so the margin of 64 keeps the text under the limit.
    std::string rows = "Location,Name,Frequency\n";
    while (rows.size() < limit - 64) rows += "1,\"a name, long\",146.520000\n";
    measure("CSV, 4 MiB of rows", 3, [&] { return from_csv(rows, "l.csv", base); });

    std::string commas = "Location,Frequency\n1,146.52";
    // The size is taken before anything is appended: 27 bytes, then limit - 28 commas and the line
    // end, exactly the limit.
    commas += std::string(limit - commas.size() - 1, ',') + "\n";
    measure("CSV, 4 MiB of empty fields on one row", 3, [&] { return from_csv(commas, "e.csv", base); });
    return 0;
}
