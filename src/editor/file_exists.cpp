#include "editor/file_exists.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "format/regular_file.h"

bool FileExists(const std::string& name) {
  // Only a regular file: a FIFO or a device would stall the read that
  // follows, or take what is written as if it were kept.
  const OpenedFile file = OpenRegularFile(name, O_RDWR);
  if (file.fd < 0) return false;
  // A file without write permission is read-only for everyone, the superuser
  // included, as a read-only file was on the PC.
  struct stat st {};
  const bool writable =
      fstat(file.fd, &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
  close(file.fd);
  return writable;
}
