// The process's user ID and home directory, for the editor's private cache
// directory.
#include <pwd.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix_calls.h"

std::uint32_t PosixUserId() {
  return ::geteuid();
}

int PosixUserHome(std::string& home) {
  const passwd* pw = ::getpwuid(::geteuid());
  if (!pw || !pw->pw_dir) return ENOENT;
  home = pw->pw_dir;
  return 0;
}
