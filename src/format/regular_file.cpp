#include "format/regular_file.h"

#include <cerrno>
#include <cstring>

#include "format/file_calls.h"

namespace {

FileKind KindOf(FileType type) {
  switch (type) {
    case FileType::Regular:
      return FileKind::Regular;
    case FileType::Directory:
      return FileKind::Directory;
    case FileType::Fifo:
      return FileKind::Fifo;
    case FileType::CharDevice:
      return FileKind::CharDevice;
    case FileType::BlockDevice:
      return FileKind::BlockDevice;
    case FileType::Socket:
      return FileKind::Socket;
    case FileType::Link:
    case FileType::Other:
      break;
  }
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

FileStamp StampOfStat(const FileStatus& st) {
  return {st.device, st.inode, st.size, st.modifiedSec, st.modifiedNsec};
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
  FileStatus st;
  if (fd < 0 || QuietFstat(fd, st) != 0) return {};
  return StampOfStat(st);
}

FileStamp StampOfPath(const std::string& path) {
  FileStatus st;
  if (SysStat(path, st) != 0) return {};
  return StampOfStat(st);
}

OpenedFile OpenRegularFile(const std::string& path, OpenFlags access) {
  // stat before open, so a device is never opened: opening one can have
  // side effects (a watchdog starts, a tape rewinds).
  FileStatus st;
  if (SysStat(path, st) == 0 && st.type != FileType::Regular) return Refused(KindOf(st.type));

  // O_NONBLOCK in case the name was swapped for a FIFO since: opening one
  // without a writer would block forever.
  int fd = -1;
  if (const int err = SysOpen(
          path, access | kOpenNonBlocking | kOpenNoControllingTerminal | kOpenCloseOnExec, 0, fd)) {
    return Failed(err);
  }

  // Check what was actually opened (fstat).
  if (const int err = SysFstat(fd, st)) return ClosedAfter(fd, Failed(err));
  if (st.type != FileType::Regular) return ClosedAfter(fd, Refused(KindOf(st.type)));
  if (const int err = SysSetBlocking(fd)) return ClosedAfter(fd, Failed(err));
  OpenedFile result;
  result.fd = fd;
  return result;
}

OpenedFile ProbeRegularFile(const std::string& path) {
  OpenedFile opened = OpenRegularFile(path, kOpenRead);
  if (opened.fd >= 0) SysClose(opened.fd);
  opened.fd = -1;
  return opened;
}

PathFault FindPathFault(const std::string& path) {
  // Every component before the last slash is a directory the open had to
  // traverse; report the first one that is missing or not a directory.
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
    FileStatus st;
    if (const int err = QuietStat(part, st)) {
      // Other failures (no search permission, a loop) are not blamed on a
      // component; the open's own errno reports them.
      return err == ENOENT ? PathFault{ENOENT, part} : PathFault{};
    }
    if (st.type != FileType::Directory) return PathFault{ENOTDIR, part};
    pos = next;
  }
  return {};
}

std::string ErrnoText(int err) {
  // Not strerror: its text is localised, the programs' own texts are not.
  const char* text = ::strerrordesc_np(err);
  return text != nullptr ? text : "Error " + std::to_string(err);
}
