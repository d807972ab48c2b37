#include "editor/file_exists.h"

#include "format/file_calls.h"
#include "format/regular_file.h"

bool FileExists(const std::string& name) {
  // Only a regular file: a FIFO or a device would block the read that
  // follows, or swallow what is written as if it were stored.
  const OpenedFile file = OpenRegularFile(name, kOpenReadWrite);
  if (file.fd < 0) return false;
  // A file without write permission is read-only for everyone, the superuser
  // included, as a read-only file was on the PC.
  constexpr FileMode kAnyoneWrites = 0222;
  FileStatus st;
  const bool writable = QuietFstat(file.fd, st) == 0 && (st.permissions & kAnyoneWrites) != 0;
  QuietClose(file.fd);
  return writable;
}
