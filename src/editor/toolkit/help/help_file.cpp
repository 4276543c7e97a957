// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "help/help_file.h"

#include <array>
#include <optional>

#include "help/help_viewer.h"
#include "radio/model.h"

namespace {

// Lines are read in pieces of at most this many characters and each piece is
// judged by its first character: the help files are written for that reading.
constexpr size_t piece_size = 127;

// The file as a text stream: CR LF reads as one line feed, and the offset
// of every byte in the file stays known.
class text_stream {
public:
    explicit text_stream(host::read_file& file) : file_(file) {}

    int64_t offset() const { return offset_; }

    // The next piece of a line, its line feed included when it fits; false
    // at the end of the file.
    bool read_piece(std::string& piece)
    {
        piece.clear();
        while (piece.size() < piece_size) {
            const std::optional<uint8_t> c = next();
            if (!c) break;
            piece += static_cast<char>(*c);
            if (*c == '\n') break;
        }
        return !piece.empty();
    }

private:
    // None at the end of the file.
    std::optional<uint8_t> peek(size_t ahead)
    {
        if (used_ + ahead >= filled_) {
            if (used_ > 0) {
                std::copy(buffer_.begin() + used_, buffer_.begin() + filled_, buffer_.begin());
                filled_ -= used_;
                used_ = 0;
            }
            const long n = file_.read_at(offset_ + filled_, buffer_.data() + filled_,
                                         buffer_.size() - filled_);
            if (n > 0) filled_ += static_cast<size_t>(n);
            if (used_ + ahead >= filled_) return std::nullopt;
        }
        return buffer_[used_ + ahead];
    }

    std::optional<uint8_t> next()
    {
        std::optional<uint8_t> c = peek(0);
        if (!c) return std::nullopt;
        if (c == '\r' && peek(1) == '\n') {
            consume();
            c = '\n';
        }
        consume();
        return c;
    }

    void consume()
    {
        ++used_;
        ++offset_;
    }

    host::read_file& file_;
    std::array<uint8_t, 4096> buffer_{};
    size_t used_ = 0;
    size_t filled_ = 0;
    int64_t offset_ = 0;  // file offset of buffer_[used_]
};

void add_index_entry(std::vector<help_index_entry>& help_index, const std::string& text)
{
    const size_t gap = text.find_first_of(" \t");
    if (gap == std::string::npos) {
        help_index.push_back({"", "   "});
        return;
    }
    const size_t title = text.find('%', gap + 1);
    if (title == std::string::npos) return;
    help_index_entry entry{text.substr(0, gap), text.substr(title + 1)};
    // An entry with neither key nor title would read as the end of the table.
    if (entry.key.empty() && entry.title.empty()) return;
    help_index.push_back(std::move(entry));
}

}  // namespace

bool open_help_file(const help_library& library, host::read_file& file)
{
    const std::string& dir = library.program_dir;
    if (file.open(dir + help_file_name)) return true;
    return !dir.empty() && file.open(dir + "../share/rz35x/" + help_file_name);
}

void load_help_index(help_library& library, const std::string& program_dir)
{
    library = help_library{program_dir, {}, {}};
    std::vector<help_topic>& help_topics = library.topics;
    std::vector<help_index_entry>& help_index = library.index;
    host::read_file file;
    if (!open_help_file(library, file)) return;
    text_stream in(file);
    std::string piece;
    for (;;) {
        const int64_t offset = in.offset();
        if (!in.read_piece(piece)) return;
        if (piece.back() == '\n') piece.pop_back();
        if (piece.empty()) continue;
        if (piece[0] == '!' && help_topics.size() < help_table_size) {
            help_topics.push_back({piece.substr(1), static_cast<int32_t>(offset)});
        } else if (piece[0] == '%' && help_index.size() < help_table_size) {
            add_index_entry(help_index, piece.substr(1));
        }
    }
}
