// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "support/radio_sim_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "files/ch_data_format.h"

// Runs the simulator as a child process, learns from its first output line which pseudo-terminal
// to open, and passes radio memory in and out through a file in a fresh temporary directory. The
// file has to be written before the spawn, since the simulator loads it at start-up, and read
// after the stop, since it saves only on its way out.
extern char** environ;

namespace test {

void write_memory_file(const std::string& path, const image_buffer& image)
{
    const std::vector<uint8_t> bytes = ch_data_file_bytes(image);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

image_buffer read_memory_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    image_buffer image{};
    if (!parse_ch_data_file(bytes, image)) throw std::runtime_error("bad memory file " + path);
    return image;
}

radio_sim_process::radio_sim_process(const std::vector<std::string>& args,
                                     const std::optional<image_buffer>& memory)
{
    char temp[] = "/tmp/rz35x-sim-XXXXXX";
    if (!mkdtemp(temp)) throw std::runtime_error("mkdtemp");
    dir_ = temp;
    memory_path_ = dir_ + "/radio.351";
    // Without memory the file stays missing, and the simulator starts from its factory data.
    if (memory) write_memory_file(memory_path_, *memory);

    std::vector<std::string> argv_text = {RZ35X_BINARY_DIR "/rz35x-radio-sim", "--memory=" + memory_path_};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers reach into argv_text, which must not grow or go away before the spawn.
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end open, the read below would never see end of file from a child
    // that dies before printing its path.
    close(out[1]);
    if (rc != 0) throw std::runtime_error("cannot start rz35x-radio-sim");
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') path_ += c;
    close(out[0]);
    if (path_.empty()) throw std::runtime_error("rz35x-radio-sim printed no path");
}

radio_sim_process::~radio_sim_process()
{
    // Stopping comes first: a simulator saving after the unlink would recreate the file and make
    // rmdir fail.
    stop();
    unlink(memory_path_.c_str());
    rmdir(dir_.c_str());
}

void radio_sim_process::stop()
{
    // Makes a repeated stop harmless; kill with -1 would signal every process the caller may
    // signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

image_buffer radio_sim_process::stop_and_read_memory()
{
    stop();
    return read_memory_file(memory_path_);
}

}  // namespace test
