// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

// Two radios compared field by field: what diff prints and what verify, a
// dry run and a read-back report.
#pragma once

#include <string>
#include <vector>

#include "radio/model.h"

namespace cli {

// Field-by-field differences between two images, one line each, with the
// names the editor shows; empty when they hold the same data. Bytes that
// no field shows are compared too. The fields are named as the model names
// them.
std::vector<std::string> differences(const image_buffer& a, const image_buffer& b, radio_model model);

}  // namespace cli
