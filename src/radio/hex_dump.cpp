// Placeholder until the hex dump lands.
#include "radio/hex_dump.h"

void hex_dump() {}
