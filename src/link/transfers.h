// The editor's Write and Read live in transfer/; this name is kept for the
// code that has always included it.
#pragma once

#include "transfer/transfers.h"
