// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Undo and redo over the radio being edited. A radio is a few kilobytes, so
// a step keeps the whole radio as it was before the key that changed it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "radio/radio_data.h"

enum class model_part : uint8_t { none, channels, options, dialers, factory };

// The first place two states differ: the part, and the row (channels) or
// the memory (dialers). A row whose priority reference alone differs counts
// only when no row differs otherwise; row_tag is scratch and never counts.
struct model_difference {
    model_part part = model_part::none;
    std::optional<int> index = std::nullopt;
};
model_difference first_difference(const radio_data& a, const radio_data& b);

// Steps kept; older ones drop off.
constexpr size_t history_depth = 1000;

enum class history_move : uint8_t { undo, redo };

// The steps of one radio being edited.
class undo_history {
public:
    explicit undo_history(radio_data& radio) : radio_(radio) {}
    undo_history(const undo_history&) = delete;
    undo_history& operator=(const undo_history&) = delete;

    // The model has been replaced (a load, a read): nothing before it can be
    // undone, so undo never mixes two radios.
    void clear();

    // The part the next undo or redo would change; none when there is no step.
    model_part next_step_part(history_move move) const;

    // Undoes or redoes one step; the state it replaced, for the screens to
    // find what changed, or nothing when there was no step.
    std::optional<radio_data> move(history_move move);

    size_t undo_steps() const { return undo_.size(); }
    size_t redo_steps() const { return redo_.size(); }

private:
    friend class history_step;
    radio_data& radio_;
    std::deque<radio_data> undo_;  // the model before each step, oldest first
    std::deque<radio_data> redo_;  // the model after each step undone, latest last
    // Raised by every clear, so that a step open across a load records nothing.
    uint64_t generation_ = 0;
};

// Held around one key that may change the model. When the model differs at
// the end, the key becomes one step and the steps undone before are gone.
class history_step {
public:
    explicit history_step(undo_history& history);
    ~history_step();
    history_step(const history_step&) = delete;
    history_step& operator=(const history_step&) = delete;

private:
    undo_history& history_;
    radio_data before_;
    uint64_t generation_;
};
