// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "files/format_error.h"

std::string format_error::text() const
{
    std::string out = file;
    // Appended piece by piece: ":" + a temporary is what GCC 12 at -O3
    // falsely flags (-Wrestrict).
    if (line > 0) out.append(":").append(std::to_string(line));
    if (line > 0 && column > 0) out.append(":").append(std::to_string(column));
    return out.append(": ").append(reason);
}
