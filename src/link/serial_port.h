// The editor's COM port layer lives in transfer/; this name is kept for the
// code that has always included it.
#pragma once

#include "transfer/serial_port.h"
