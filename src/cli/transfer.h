// Transfers on one or several ports at once, one thread each, with the
// progress shown as it goes and the outcome of every port at the end.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "link/engine.h"
#include "radio/model.h"

namespace CLI {
class App;
class Option;
}

namespace cli {

struct transfer_options {
    std::vector<std::string> ports{"COM1"};
    int bps = 9600;
    bool wait = false;  // wait for Enter on the terminal first
};

// -p PORT (once, or many times with several), -s SPEED, --wait.
void add_transfer_options(CLI::App& command, transfer_options& o, bool several_ports);

enum class job_kind { read, write };

struct port_job {
    std::string port;  // as given on the command line
    job_kind kind = job_kind::read;
    write_part part = write_part::user;
    bool verify = false;  // a write reads the radio back and compares
    image_buffer image{};  // written, or read
    radio_model model = radio_model::rz351;  // names the fields of the differences

    // The results.
    std::string device;   // the port resolved
    transfer_outcome outcome;
    std::string failure;  // empty on success: what went wrong, for a person
    std::optional<image_buffer> image_back;  // what a verifying write read back
    std::vector<std::string> differences;    // between the two, in the written part
    std::string note;  // the summary's word instead of "done"
    double seconds = 0;
    int status = 0;  // the exit status this port asks for
};

// Runs every job at once, showing progress on standard error, and returns
// the worst status. A stop signal cancels all of them.
int run_jobs(std::vector<port_job>& jobs, int bps);

// One summary line per port on standard output (unless --quiet).
void print_summary(const std::vector<port_job>& jobs);

// Waits for Enter on standard input with the prompt on standard error;
// false at the end of input or on "q".
bool wait_for_enter(const std::string& prompt);

// With --wait, waits for Enter; false when the input ended first.
bool wait_for_start(const transfer_options& o);

// read and verify: waits as --wait asks, then reads the radio on the one
// port into job.image. The exit status: 0 when the image is there.
int read_one_radio(const transfer_options& o, port_job& job);

// The image with the bytes of the part (a write's part) taken from source:
// what a compare of that part looks at.
image_buffer with_part_from(const image_buffer& base, const image_buffer& source, write_part part);

// The exit status for a stop by signal, or 0 while none has come.
int stop_status();

}  // namespace cli
