#include "format/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "format/file_calls.h"

namespace {

FileKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::Regular;
  if (S_ISDIR(mode)) return FileKind::Directory;
  if (S_ISFIFO(mode)) return FileKind::Fifo;
  if (S_ISCHR(mode)) return FileKind::CharDevice;
  if (S_ISBLK(mode)) return FileKind::BlockDevice;
  if (S_ISSOCK(mode)) return FileKind::Socket;
  return FileKind::Other;
}

OpenedFile Refused(FileKind kind) {
  OpenedFile result;
  result.kind = kind;
  result.error = kind == FileKind::Directory ? EISDIR : EPERM;
  return result;
}

OpenedFile Failed(int err) {
  OpenedFile result;
  result.error = err;
  return result;
}

FileStamp StampOfStat(const struct stat& st) {
  return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
          static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
          static_cast<long long>(st.st_mtim.tv_nsec)};
}

OpenedFile ClosedAfter(int fd, OpenedFile failure) {
  SysClose(fd);
  return failure;
}

}  // namespace

std::string_view FileKindWord(FileKind kind) {
  switch (kind) {
    case FileKind::Directory:
      return "directory";
    case FileKind::Fifo:
      return "FIFO";
    case FileKind::CharDevice:
    case FileKind::BlockDevice:
      return "device";
    case FileKind::Socket:
      return "socket";
    case FileKind::Regular:
    case FileKind::Other:
      break;
  }
  return {};
}

FileStamp StampOf(int fd) {
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) return {};
  return StampOfStat(st);
}

FileStamp StampOfPath(const std::string& path) {
  struct stat st {};
  if (SysStat(path, st) != 0) return {};
  return StampOfStat(st);
}

OpenedFile OpenRegularFile(const std::string& path, int access) {
  // Looked at before the open, so that a device is never opened at all:
  // opening one can act (a watchdog starts, a tape rewinds).
  struct stat st {};
  if (SysStat(path, st) == 0 && !S_ISREG(st.st_mode)) return Refused(KindOf(st.st_mode));

  // O_NONBLOCK in case the name was swapped for a FIFO since: the open of
  // one without a writer would wait for ever.
  int fd = -1;
  if (const int err = SysOpen(path, access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0, fd)) {
    return Failed(err);
  }

  // What was opened is what counts.
  if (const int err = SysFstat(fd, st)) return ClosedAfter(fd, Failed(err));
  if (!S_ISREG(st.st_mode)) return ClosedAfter(fd, Refused(KindOf(st.st_mode)));
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    return ClosedAfter(fd, Failed(errno));
  }
  OpenedFile result;
  result.fd = fd;
  return result;
}

OpenedFile ProbeRegularFile(const std::string& path) {
  OpenedFile opened = OpenRegularFile(path, O_RDONLY);
  if (opened.fd >= 0) SysClose(opened.fd);
  opened.fd = -1;
  return opened;
}

PathFault FindPathFault(const std::string& path) {
  // Every component before the last slash is a directory the open had to
  // pass through; the first one that is missing or no directory is named.
  const std::size_t last = path.find_last_of('/');
  if (last == std::string::npos) return {};
  std::size_t pos = 0;
  while (pos < last) {
    if (path[pos] == '/') {
      ++pos;
      continue;
    }
    const std::size_t next = path.find('/', pos);
    const std::string part = path.substr(0, next);
    struct stat st {};
    if (::stat(part.c_str(), &st) != 0) {
      // Another failure (no search permission, a loop) is not this one's
      // to name; the open's own errno says it.
      return errno == ENOENT ? PathFault{ENOENT, part} : PathFault{};
    }
    if (!S_ISDIR(st.st_mode)) return PathFault{ENOTDIR, part};
    pos = next;
  }
  return {};
}

std::string ErrnoText(int err) {
  // Not strerror: its words follow the locale, the programs' own texts do not.
  const char* text = ::strerrordesc_np(err);
  return text != nullptr ? text : "Error " + std::to_string(err);
}
