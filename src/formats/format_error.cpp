#include "formats/format_error.h"

std::string format_error::text() const
{
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on ":" + text.
    std::string out = file;
    if (line > 0) out.append(":").append(std::to_string(line));
    if (line > 0 && column > 0) out.append(":").append(std::to_string(column));
    return out.append(": ").append(reason);
}
