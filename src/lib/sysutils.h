#pragma once
// The runtime stand-in moved to platform/rtl; this name is kept for code
// written before the move.
#include "platform/rtl/sysutils.h"
