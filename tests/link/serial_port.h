// The editor's COM port layer (src/transfer/), under the name the link tests
// have always included.
#pragma once

#include "transfer/serial_port.h"
