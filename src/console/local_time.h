// LocalTime and the C library's broken-down time, both ways: the terminal's
// clock and the headless one read the same fields.
#pragma once

#include <ctime>

#include "console/backend.h"

LocalTime LocalTimeFromTm(const std::tm& tm, int hundredths);
// Seconds and larger; the hundredths have no place in a std::tm.
std::tm TmFromLocalTime(const LocalTime& time);
