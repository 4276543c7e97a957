// Loading and saving the memory image in a file, whatever the file's kind:
// every command-line command goes through this one pair, and the kind is
// chosen by the name's extension.
#pragma once

#include <string>

#include "radio/model.h"

struct data_file_result {
    bool ok = true;
    std::string reason;  // why not: "wrong length 1690 (a channel data file is 1694 bytes)"
};

data_file_result load_data_file(const std::string& path, image_buffer& image);

// Written as the editor saves (temporary file, flushed, renamed over the
// old one), so a failure leaves whatever was there untouched.
data_file_result save_data_file(const std::string& path, const image_buffer& image);
