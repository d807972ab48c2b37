/*
 * Reads the /proc/self/exe link, using the returned length because readlink adds no NUL.
 */
#include "platform/program_path.h"

#include <unistd.h>

std::string RunningProgramPath() {
  char buffer[4096];
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  return std::string(buffer, static_cast<std::size_t>(length));
}
