// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "document/history.h"

namespace {

// Keeps undo and redo as two stacks of whole radios. A history_step copies the radio when it is
// made and, when destroyed, pushes that copy if first_difference finds a change.
// undo_history::move then passes states between the stacks, with the live radio as the one in the
// middle.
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
    // Only what first_difference compares counts: a change to the comments or the model field
    // alone makes no step.
    return first_difference(a, b).part == model_part::none;
}

void push_bounded(std::deque<radio_data>& states, const radio_data& state)
{
    states.push_back(state);
    if (states.size() > history_depth) states.pop_front();
}

}  // namespace

model_difference first_difference(const radio_data& a, const radio_data& b)
{
    // The row the user changed comes before rows whose references followed it.
    for (int row = 0; row < channel_rows; ++row)
        if (!same_but_priority(a.channels[row], b.channels[row])) return {model_part::channels, row};
    // Reached only when no row differs beyond its priority reference; now a difference in prich or
    // prich_ch counts as well.
    for (int row = 0; row < channel_rows; ++row)
        if (!same_row(a.channels[row], b.channels[row])) return {model_part::channels, row};
    if (a.option != b.option) return {model_part::options};
    for (int m = 0; m < dialer_memories; ++m)
        if (a.dialers[m] != b.dialers[m]) return {model_part::dialers, m};
    if (a.factory != b.factory) return {model_part::factory};
    return {};
}

void undo_history::clear()
{
    undo_.clear();
    redo_.clear();
    ++generation_;
}

history_step::history_step(undo_history& history)
    : history_(history), before_(history.radio_), generation_(history.generation_)
{
}

history_step::~history_step()
{
    // A clear since the constructor raised the generation, so before_ belongs to a radio that can
    // no longer be returned to.
    if (generation_ != history_.generation_ || same_model(before_, history_.radio_)) return;
    push_bounded(history_.undo_, before_);
    history_.redo_.clear();
}

model_part undo_history::next_step_part(history_move move) const
{
    const std::deque<radio_data>& states = move == history_move::undo ? undo_ : redo_;
    if (states.empty()) return model_part::none;
    return first_difference(states.back(), radio_).part;
}

std::optional<radio_data> undo_history::move(history_move move)
{
    std::deque<radio_data>& from = move == history_move::undo ? undo_ : redo_;
    std::deque<radio_data>& to = move == history_move::undo ? redo_ : undo_;
    if (from.empty()) return std::nullopt;
    // Copied before the assignment because radio_ refers to the live radio. With A on undo_ and B
    // live, an undo makes A live and puts B on redo_.
    const radio_data replaced = radio_;
    radio_ = from.back();
    from.pop_back();
    push_bounded(to, replaced);
    return replaced;
}
