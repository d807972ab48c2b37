// The system's file calls table: the seam's flags and stat results mapped to
// and from POSIX.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "format/file_calls.h"
#include "platform/posix_calls.h"

namespace {

// The access mode is a field compared as a whole; a value that is neither write nor read-write
// opens for reading only. The other flags are independent bits: kOpenWrite with kOpenCreate and
// kOpenTruncate gives O_WRONLY | O_CREAT | O_TRUNC.
int SystemFlags(OpenFlags flags) {
  int sys = 0;
  switch (flags & kOpenAccessMask) {
    case kOpenWrite:
      sys = O_WRONLY;
      break;
    case kOpenReadWrite:
      sys = O_RDWR;
      break;
    default:
      sys = O_RDONLY;
      break;
  }
  if (flags & kOpenCreate) sys |= O_CREAT;
  if (flags & kOpenTruncate) sys |= O_TRUNC;
  if (flags & kOpenNoFollow) sys |= O_NOFOLLOW;
  if (flags & kOpenNonBlocking) sys |= O_NONBLOCK;
  if (flags & kOpenNoControllingTerminal) sys |= O_NOCTTY;
  if (flags & kOpenCloseOnExec) sys |= O_CLOEXEC;
  if (flags & kOpenDirectory) sys |= O_DIRECTORY;
  return sys;
}

FileType TypeOf(mode_t mode) {
  if (S_ISREG(mode)) return FileType::Regular;
  if (S_ISDIR(mode)) return FileType::Directory;
  if (S_ISLNK(mode)) return FileType::Link;
  if (S_ISFIFO(mode)) return FileType::Fifo;
  if (S_ISCHR(mode)) return FileType::CharDevice;
  if (S_ISBLK(mode)) return FileType::BlockDevice;
  if (S_ISSOCK(mode)) return FileType::Socket;
  return FileType::Other;
}

// `sys` is taken by reference, so callers can make the system call in the argument list itself:
// its results are read only in here, after the call. A failed call leaves *st untouched and its
// result is passed on, with errno still set.
int Filled(int result, const struct stat& sys, FileStatus* st) {
  if (result != 0) return result;
  st->type = TypeOf(sys.st_mode);
  // Keeps the set-user-ID, set-group-ID and sticky bits with the permissions and drops the file
  // type: 0100644 becomes 0644.
  st->permissions = sys.st_mode & 07777;
  st->owner = sys.st_uid;
  st->group = sys.st_gid;
  st->links = sys.st_nlink;
  st->device = sys.st_dev;
  st->inode = sys.st_ino;
  st->size = sys.st_size;
  st->modifiedSec = sys.st_mtim.tv_sec;
  st->modifiedNsec = sys.st_mtim.tv_nsec;
  return 0;
}

std::ptrdiff_t Read(int fd, void* buffer, std::size_t size) {
  return ::read(fd, buffer, size);
}
std::ptrdiff_t Write(int fd, const void* data, std::size_t size) {
  return ::write(fd, data, size);
}
int Fchmod(int fd, FileMode mode) {
  return ::fchmod(fd, mode);
}
int Fchown(int fd, std::uint32_t owner, std::uint32_t group) {
  return ::fchown(fd, owner, group);
}
std::ptrdiff_t Readlink(const char* path, char* buffer, std::size_t size) {
  return ::readlink(path, buffer, size);
}
int Mkdir(const char* path, FileMode mode) {
  return ::mkdir(path, mode);
}
// FALLOC_FL_KEEP_SIZE reserves blocks without moving the end of the file, so the size fstat
// reports stays the same.
int Fallocate(int fd, std::int64_t offset, std::int64_t length) {
  return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, offset, length);
}
int Ftruncate(int fd, std::int64_t length) {
  return ::ftruncate(fd, length);
}

int RenameNoReplace(const char* from, const char* to) {
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  // No RENAME_NOREPLACE on this file system: link(2) never replaces a name
  // either, so link, then unlink the old name.
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return -1;
  // Fails with EEXIST when `to` exists. Once it succeeds the file has both names until the unlink,
  // so it is never without one.
  if (::link(from, to) != 0) return -1;
  ::unlink(from);
  return 0;
}

int SetBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  // Clears only O_NONBLOCK and writes the other status flags back as read. The second fcntl is
  // skipped when the first fails, so errno belongs to the call that failed.
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) return errno;
  return 0;
}

// Failure is reported in two ways: the plain system calls and their thin wrappers return -1 and
// set errno, while members such as setBlocking, resolve and watchRead return the errno value
// itself, or 0 for success.
constexpr FileCalls kSystemCalls{
    .open = PosixOpen,
    .mkostemp = PosixMakeTemp,
    .read = Read,
    .write = Write,
    .fsync = ::fsync,
    .fchmod = Fchmod,
    .fchown = Fchown,
    .fstat = PosixFstat,
    .stat = PosixStat,
    .lstat = PosixLstat,
    .rename = ::rename,
    .renameNoReplace = RenameNoReplace,
    .unlink = ::unlink,
    .close = ::close,
    .readlink = Readlink,
    .mkdir = Mkdir,
    .fallocate = Fallocate,
    .ftruncate = Ftruncate,
    .quietStat = PosixStat,
    .quietLstat = PosixLstat,
    .quietFstat = PosixFstat,
    .quietRead = Read,
    .quietClose = ::close,
    .quietUnlink = ::unlink,
    .resolve = PosixResolve,
    .mayAccess = PosixMayAccess,
    .setBlocking = SetBlocking,
    .chmod = PosixChmod,
    .creationMask = PosixCreationMask,
    .listDirectory = PosixListDirectory,
    .userId = PosixUserId,
    .userHome = PosixUserHome,
    .watchOpen = InotifyOpen,
    .watchDirectory = InotifyWatchDirectory,
    .watchFile = InotifyWatchFile,
    .watchRead = InotifyRead,
};

}  // namespace

int PosixOpen(const char* path, OpenFlags flags, FileMode mode) {
  return ::open(path, SystemFlags(flags), static_cast<mode_t>(mode));
}

// mkostemp writes the chosen name over the XXXXXX in `pattern`, so the buffer must be writable and
// holds the file's name afterwards.
int PosixMakeTemp(char* pattern, OpenFlags flags) {
  return ::mkostemp(pattern, SystemFlags(flags));
}

int PosixStat(const char* path, FileStatus* st) {
  struct stat sys {};
  return Filled(::stat(path, &sys), sys, st);
}

// Describes a symbolic link itself where PosixStat follows it, so FileType::Link can come from
// here but not from there.
int PosixLstat(const char* path, FileStatus* st) {
  struct stat sys {};
  return Filled(::lstat(path, &sys), sys, st);
}

int PosixFstat(int fd, FileStatus* st) {
  struct stat sys {};
  return Filled(::fstat(fd, &sys), sys, st);
}

const FileCalls& SystemFileCalls() {
  return kSystemCalls;
}
