// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "document/history.h"

#include <deque>

#include "document/document.h"

namespace {

std::deque<radio_data> undo_states;  // the model before each step, oldest first
std::deque<radio_data> redo_states;  // the model after each step undone, latest last
// Raised by every clear, so that a step open across a load records nothing.
uint64_t generation = 0;

bool same_row(const ch_record& a, const ch_record& b)
{
    ch_record untagged = a;
    untagged.row_tag = b.row_tag;
    return untagged == b;
}

// The same but for the priority reference, which follows a channel that
// moved or went blank elsewhere.
bool same_but_priority(const ch_record& a, const ch_record& b)
{
    ch_record other = a;
    other.row_tag = b.row_tag;
    other.prich = b.prich;
    other.prich_ch = b.prich_ch;
    return other == b;
}

bool same_model(const radio_data& a, const radio_data& b)
{
    return first_difference(a, b).part == model_part::none;
}

void push_bounded(std::deque<radio_data>& states, const radio_data& state)
{
    states.push_back(state);
    if (states.size() > history_depth) states.pop_front();
}

}  // namespace

radio_data current_model() { return edited().radio; }

model_difference first_difference(const radio_data& a, const radio_data& b)
{
    // The row the user changed comes before rows whose references followed it.
    for (int row = 0; row < channel_rows; ++row)
        if (!same_but_priority(a.channels[row], b.channels[row])) return {model_part::channels, row};
    for (int row = 0; row < channel_rows; ++row)
        if (!same_row(a.channels[row], b.channels[row])) return {model_part::channels, row};
    if (a.option != b.option) return {model_part::options};
    for (int m = 0; m < dialer_memories; ++m)
        if (a.dialers[m] != b.dialers[m]) return {model_part::dialers, m};
    if (a.factory != b.factory) return {model_part::factory};
    return {};
}

void clear_history()
{
    undo_states.clear();
    redo_states.clear();
    ++generation;
}

history_step::history_step() : before_(current_model()), generation_(generation) {}

history_step::~history_step()
{
    if (generation_ != generation || same_model(before_, current_model())) return;
    push_bounded(undo_states, before_);
    redo_states.clear();
}

model_part next_step_part(history_move move)
{
    const std::deque<radio_data>& states = move == history_move::undo ? undo_states : redo_states;
    if (states.empty()) return model_part::none;
    return first_difference(states.back(), current_model()).part;
}

std::optional<radio_data> move_history(history_move move)
{
    std::deque<radio_data>& from = move == history_move::undo ? undo_states : redo_states;
    std::deque<radio_data>& to = move == history_move::undo ? redo_states : undo_states;
    if (from.empty()) return std::nullopt;
    const radio_data replaced = current_model();
    edited().radio = from.back();
    from.pop_back();
    push_bounded(to, replaced);
    return replaced;
}

size_t undo_steps() { return undo_states.size(); }
size_t redo_steps() { return redo_states.size(); }
