// Converts between LocalTime and std::tm, so that the terminal's clock and
// the headless one fill the same fields.
#pragma once

#include <ctime>

#include "console/backend.h"

LocalTime LocalTimeFromTm(const std::tm& tm, int hundredths);
// Seconds and up; std::tm has no field for hundredths.
std::tm TmFromLocalTime(const LocalTime& time);
