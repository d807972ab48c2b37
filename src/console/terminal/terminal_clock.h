// The system clocks for the terminal backend.
#pragma once

#include <cstdint>

#include "console/backend.h"

// Local wall-clock time, to the hundredth of a second.
LocalTime LocalNow();

// CLOCK_MONOTONIC in ms: unaffected by changes to the wall clock.
std::int64_t MonotonicNowMs();
