/*
 * Reads the system clocks and truncates, rather than rounds, to the unit returned.
 */
#include "console/terminal/terminal_clock.h"

#include <ctime>

#include "console/local_time.h"

LocalTime LocalNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  // Nanoseconds become hundredths from 0 to 99: 987654321 gives 98.
  return LocalTimeFromTm(local, static_cast<int>(now.tv_nsec / 10000000));
}

std::int64_t MonotonicNowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
