// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "terminal/backend.h"

namespace host {

namespace {
std::function<void()> hangup_handler;
}  // namespace

void on_hangup(std::function<void()> handler) { hangup_handler = std::move(handler); }

void run_hangup_handler()
{
    if (hangup_handler) hangup_handler();
}

}  // namespace host
