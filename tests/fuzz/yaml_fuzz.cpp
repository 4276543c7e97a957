// Any text is either refused with errors that say where, or read into a
// radio that writes and reads back to itself.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "formats/yaml_form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const radio_data base;
    const format_result r = from_yaml(text, "fuzz.yaml", base);
    if (!r.ok()) {
        if (!(r.radio == base)) {
            std::fprintf(stderr, "a refused document changed the radio\n");
            std::abort();
        }
        return 0;
    }
    const format_result again = from_yaml(to_yaml(r.radio), "again.yaml", base);
    if (!again.ok() || !(again.radio == r.radio)) {
        std::fprintf(stderr, "an accepted document does not write back to itself\n");
        std::abort();
    }
    return 0;
}
