// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Undo and redo over the radio being edited. A radio is a few kilobytes, so
// a step keeps the whole radio as it was before the key that changed it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "radio/radio_data.h"

// A copy of the radio being edited.
radio_data current_model();

enum class model_part : uint8_t { none, channels, options, dialers, factory };

// The first place two states differ: the part, and the row (channels) or
// the memory (dialers), else -1. A row whose priority reference alone
// differs counts only when no row differs otherwise; row_tag is scratch and
// never counts.
struct model_difference {
    model_part part = model_part::none;
    int index = -1;
};
model_difference first_difference(const radio_data& a, const radio_data& b);

// Steps kept; older ones drop off.
constexpr size_t history_depth = 1000;

// The model has been replaced (a load, a read): nothing before it can be
// undone, so undo never mixes two radios.
void clear_history();

// Held around one key that may change the model. When the model differs at
// the end, the key becomes one step and the steps undone before are gone.
class history_step {
public:
    history_step();
    ~history_step();
    history_step(const history_step&) = delete;
    history_step& operator=(const history_step&) = delete;

private:
    radio_data before_;
    uint64_t generation_;
};

enum class history_move : uint8_t { undo, redo };

// The part the next undo or redo would change; none when there is no step.
model_part next_step_part(history_move move);

// Undoes or redoes one step; the state it replaced, for the screens to find
// what changed, or nothing when there was no step.
std::optional<radio_data> move_history(history_move move);

size_t undo_steps();
size_t redo_steps();
