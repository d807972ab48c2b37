// Path resolution, access checks and directory listing.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/posix_calls.h"

// On failure returns errno's value and leaves `resolved` as it was; realpath needs each component
// to exist.
int PosixResolve(const char* path, std::string& resolved) {
  char buffer[PATH_MAX];
  if (::realpath(path, buffer) == nullptr) return errno;
  resolved = buffer;
  return 0;
}

int PosixMayAccess(const char* path, AccessChecks checks, bool effectiveIds) {
  // With neither check asked for, the mode stays 0, which is F_OK: only existence is tested.
  int mode = 0;
  if (checks & kMayWrite) mode |= W_OK;
  if (checks & kMayExecute) mode |= X_OK;
  // access judges by the real user and group IDs, AT_EACCESS by the effective ones.
  const int result =
      effectiveIds ? ::faccessat(AT_FDCWD, path, mode, AT_EACCESS) : ::access(path, mode);
  return result == 0 ? 0 : errno;
}

// Appends to `names` without clearing it, in the order the directory yields.
int PosixListDirectory(const char* path, std::vector<std::string>& names) {
  DIR* d = ::opendir(path);
  if (!d) return errno;
  while (const dirent* entry = ::readdir(d)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(d);
  return 0;
}

int PosixChmod(const char* path, FileMode mode) {
  return ::chmod(path, mode) == 0 ? 0 : errno;
}

FileMode PosixCreationMask() {
  // umask can only be read by setting it: restore it at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}
