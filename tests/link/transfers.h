// The editor's Write and Read (src/transfer/), under the name the link tests
// have always included.
#pragma once

#include "transfer/transfers.h"
