// The system clocks as the console wants them.
#pragma once

#include <cstdint>

#include "console/backend.h"

// Local wall-clock time, to the hundredth of a second.
LocalTime LocalNow();

// Milliseconds of CLOCK_MONOTONIC: never goes back, whatever the wall clock does.
std::int64_t MonotonicNowMs();
