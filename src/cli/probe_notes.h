// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// The ports where a probe saw a radio answer, kept from one run to the
// next. A radio counts a session at every wake-up it answers, so one that
// answers once a power-up is silent after a probe until it is turned off
// and on; a later transfer's "no answer" should say so.
#pragma once

#include <string>
#include <vector>

namespace cli {

// Said by a probe that saw an answer, and by a transfer that then got none.
extern const char* const power_cycle_text;

// What was learnt of the devices in one step: the probes that saw an answer
// and the transfers that got one (after which a probe no longer explains a
// silence). Nothing is written when both are empty.
void note_sessions(const std::vector<std::string>& probed, const std::vector<std::string>& answered);

// Whether a probe saw a radio answer on the device since its last transfer
// that got an answer.
bool probe_used_session(const std::string& device);

}  // namespace cli
