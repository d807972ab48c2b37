#include "format/file_calls.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

// open and the stat calls have overloads or variadic forms; these fix one.
int OpenCall(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}
int FstatCall(int fd, struct stat* st) {
  return ::fstat(fd, st);
}
int StatCall(const char* path, struct stat* st) {
  return ::stat(path, st);
}
int LstatCall(const char* path, struct stat* st) {
  return ::lstat(path, st);
}
int RenameNoReplaceCall(const char* from, const char* to) {
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  // A file system that cannot rename so: a new link is never made over a
  // name either, and the old name then goes.
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return -1;
  if (::link(from, to) != 0) return -1;
  ::unlink(from);
  return 0;
}

constexpr FileCalls kSystemCalls{
    OpenCall, ::mkostemp, ::read,     ::write,   ::fsync,     ::fchmod,
    ::fchown, FstatCall,  StatCall,   LstatCall, ::rename,    RenameNoReplaceCall,
    ::unlink, ::close,    ::readlink, ::mkdir,   ::fallocate, ::ftruncate,
};

const FileCalls* gCalls = &kSystemCalls;

// 0, or the errno of a call that failed otherwise than by being interrupted.
template <typename Call>
int Retrying(Call call) {
  for (;;) {
    if (call() >= 0) return 0;
    if (errno != EINTR) return errno;
  }
}

}  // namespace

const FileCalls& SystemFileCalls() {
  return kSystemCalls;
}

const FileCalls* UseFileCalls(const FileCalls* calls) {
  const FileCalls* before = gCalls;
  gCalls = calls ? calls : &kSystemCalls;
  return before;
}

int SysOpen(const std::string& path, int flags, mode_t mode, int& fd) {
  return Retrying([&] { return fd = gCalls->open(path.c_str(), flags, mode); });
}

int SysMakeTemp(std::string& pattern, int flags, int& fd) {
  // A failed attempt may have filled in the X's.
  const std::string asGiven = pattern;
  return Retrying([&] {
    pattern = asGiven;
    return fd = gCalls->mkostemp(pattern.data(), flags);
  });
}

int SysRead(int fd, void* buffer, std::size_t size, std::size_t& count) {
  count = 0;
  return Retrying([&] {
    const ssize_t n = gCalls->read(fd, buffer, size);
    if (n >= 0) count = static_cast<std::size_t>(n);
    return n;
  });
}

int SysWriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = 0;
    if (const int err = Retrying([&] { return n = gCalls->write(fd, data, size); })) return err;
    // A write that takes nothing would loop for ever; no real file does it.
    if (n == 0) return EIO;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

int SysSync(int fd) {
  return Retrying([&] { return gCalls->fsync(fd); });
}

int SysChmod(int fd, mode_t mode) {
  return Retrying([&] { return gCalls->fchmod(fd, mode); });
}

int SysChown(int fd, uid_t owner, gid_t group) {
  return Retrying([&] { return gCalls->fchown(fd, owner, group); });
}

int SysFstat(int fd, struct stat& st) {
  return Retrying([&] { return gCalls->fstat(fd, &st); });
}

int SysStat(const std::string& path, struct stat& st) {
  return Retrying([&] { return gCalls->stat(path.c_str(), &st); });
}

int SysLstat(const std::string& path, struct stat& st) {
  return Retrying([&] { return gCalls->lstat(path.c_str(), &st); });
}

int SysRename(const std::string& from, const std::string& to) {
  return Retrying([&] { return gCalls->rename(from.c_str(), to.c_str()); });
}

int SysRenameNoReplace(const std::string& from, const std::string& to) {
  return Retrying([&] { return gCalls->renameNoReplace(from.c_str(), to.c_str()); });
}

int SysUnlink(const std::string& path) {
  return Retrying([&] { return gCalls->unlink(path.c_str()); });
}

int SysMakeDirectory(const std::string& path, mode_t mode) {
  return Retrying([&] { return gCalls->mkdir(path.c_str(), mode); });
}

int SysReserve(int fd, off_t length) {
  if (length <= 0) return 0;
  const int err = Retrying([&] { return gCalls->fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length); });
  return err == EOPNOTSUPP || err == ENOSYS ? 0 : err;
}

int SysTruncate(int fd, off_t length) {
  return Retrying([&] { return gCalls->ftruncate(fd, length); });
}

int SysOpenedPath(int fd, std::string& path) {
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  // A link's size is not known beforehand: a buffer that was filled to the
  // last byte may have cut it.
  for (std::size_t size = 256;; size *= 2) {
    path.resize(size);
    ssize_t n = 0;
    if (const int err =
            Retrying([&] { return n = gCalls->readlink(link.c_str(), path.data(), size); })) {
      path.clear();
      return err;
    }
    if (static_cast<std::size_t>(n) < size) {
      path.resize(static_cast<std::size_t>(n));
      return 0;
    }
  }
}

int SysClose(int fd) {
  if (gCalls->close(fd) == 0 || errno == EINTR) return 0;
  return errno;
}
