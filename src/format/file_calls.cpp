/*
 * Routes file operations through the current call table and reports failures as errno values
 * instead of -1. Operations that follow the -1-and-errno convention mostly go through Retrying,
 * which repeats them on EINTR; those from SysResolve on hand back the table's own result, clearing
 * their outputs first. The table pointer is one global shared by all of them and read without a
 * lock, so a table has to be installed while no other thread is making calls.
 */
#include "format/file_calls.h"

#include <cerrno>
#include <string>

namespace {

// Null means the system's table. The table is not owned: one installed here must outlive every
// call made through it.
const FileCalls* gCalls = nullptr;

const FileCalls& Calls() {
  return gCalls ? *gCalls : SystemFileCalls();
}

// Retries on EINTR; returns 0 or the errno of the failure.
template <typename Call>
int Retrying(Call call) {
  // Any result of 0 or more counts as success, so descriptors and byte counts pass too; the
  // caller's lambda captures the value itself. errno is read right after the call, before anything
  // else can overwrite it.
  for (;;) {
    if (call() >= 0) return 0;
    if (errno != EINTR) return errno;
  }
}

int ReadRetrying(std::ptrdiff_t (*read)(int, void*, std::size_t), int fd, void* buffer,
                 std::size_t size, std::size_t& count) {
  // Stays 0 when the read fails. A short read is not continued: a count below size does not mean
  // end of file, only 0 does.
  count = 0;
  return Retrying([&] {
    const std::ptrdiff_t n = read(fd, buffer, size);
    if (n >= 0) count = static_cast<std::size_t>(n);
    return n;
  });
}

int Closing(int (*close)(int), int fd) {
  // One attempt only: after EINTR the number may already belong to a file another thread has
  // opened, and a second close would close that one.
  if (close(fd) == 0 || errno == EINTR) return 0;
  return errno;
}

}  // namespace

const FileCalls* UseFileCalls(const FileCalls* calls) {
  // Never null, even when nothing was installed: the system's table is returned then, and passing
  // it back later has the same effect as null.
  const FileCalls* before = &Calls();
  gCalls = calls;
  return before;
}

int SysOpen(const std::string& path, OpenFlags flags, FileMode mode, int& fd) {
  // The assignment stores the descriptor and also gives Retrying its result, so after a failure fd
  // holds the negative value.
  return Retrying([&] { return fd = Calls().open(path.c_str(), flags, mode); });
}

int SysMakeTemp(std::string& pattern, OpenFlags flags, int& fd) {
  // A failed attempt may have overwritten the X's: restore them per retry.
  const std::string asGiven = pattern;
  return Retrying([&] {
    pattern = asGiven;
    return fd = Calls().mkostemp(pattern.data(), flags);
  });
}

int SysRead(int fd, void* buffer, std::size_t size, std::size_t& count) {
  return ReadRetrying(Calls().read, fd, buffer, size, count);
}

int SysWriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    std::ptrdiff_t n = 0;
    // A short write advances data and shrinks size: of 10 bytes with 4 written, the next call gets
    // the remaining 6. An error after that leaves the first 4 in the file, and the caller is not
    // told how many went out.
    if (const int err = Retrying([&] { return n = Calls().write(fd, data, size); })) return err;
    // A write of 0 bytes would loop forever; no real file returns it.
    if (n == 0) return EIO;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

int SysSync(int fd) {
  return Retrying([&] { return Calls().fsync(fd); });
}

int SysChmod(int fd, FileMode mode) {
  return Retrying([&] { return Calls().fchmod(fd, mode); });
}

int SysChown(int fd, std::uint32_t owner, std::uint32_t group) {
  return Retrying([&] { return Calls().fchown(fd, owner, group); });
}

int SysFstat(int fd, FileStatus& st) {
  return Retrying([&] { return Calls().fstat(fd, &st); });
}

int SysStat(const std::string& path, FileStatus& st) {
  return Retrying([&] { return Calls().stat(path.c_str(), &st); });
}

int SysLstat(const std::string& path, FileStatus& st) {
  return Retrying([&] { return Calls().lstat(path.c_str(), &st); });
}

int SysRename(const std::string& from, const std::string& to) {
  return Retrying([&] { return Calls().rename(from.c_str(), to.c_str()); });
}

int SysRenameNoReplace(const std::string& from, const std::string& to) {
  return Retrying([&] { return Calls().renameNoReplace(from.c_str(), to.c_str()); });
}

int SysUnlink(const std::string& path) {
  return Retrying([&] { return Calls().unlink(path.c_str()); });
}

int SysMakeDirectory(const std::string& path, FileMode mode) {
  return Retrying([&] { return Calls().mkdir(path.c_str(), mode); });
}

int SysReserve(int fd, std::int64_t length) {
  // fallocate rejects a length of 0 or less with EINVAL, though there is simply nothing to
  // reserve.
  if (length <= 0) return 0;
  const int err = Retrying([&] { return Calls().fallocate(fd, 0, length); });
  return err == EOPNOTSUPP || err == ENOSYS ? 0 : err;
}

int SysTruncate(int fd, std::int64_t length) {
  return Retrying([&] { return Calls().ftruncate(fd, length); });
}

int SysOpenedPath(int fd, std::string& path) {
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  // readlink does not report the link's length: a full buffer may mean it
  // was truncated, so retry with a larger one.
  for (std::size_t size = 256;; size *= 2) {
    path.resize(size);
    std::ptrdiff_t n = 0;
    if (const int err =
            Retrying([&] { return n = Calls().readlink(link.c_str(), path.data(), size); })) {
      path.clear();
      return err;
    }
    // readlink adds no terminating null, so n alone gives the length. A path of exactly 256 bytes
    // fills the first buffer and takes a second pass with 512.
    if (static_cast<std::size_t>(n) < size) {
      path.resize(static_cast<std::size_t>(n));
      return 0;
    }
  }
}

int SysClose(int fd) {
  return Closing(Calls().close, fd);
}

int QuietStat(const std::string& path, FileStatus& st) {
  return Retrying([&] { return Calls().quietStat(path.c_str(), &st); });
}

int QuietLstat(const std::string& path, FileStatus& st) {
  return Retrying([&] { return Calls().quietLstat(path.c_str(), &st); });
}

int QuietFstat(int fd, FileStatus& st) {
  return Retrying([&] { return Calls().quietFstat(fd, &st); });
}

int QuietRead(int fd, void* buffer, std::size_t size, std::size_t& count) {
  return ReadRetrying(Calls().quietRead, fd, buffer, size, count);
}

int QuietClose(int fd) {
  return Closing(Calls().quietClose, fd);
}

int QuietUnlink(const char* path) {
  // Goes around Retrying, so an EINTR is returned to the caller as a failure.
  return Calls().quietUnlink(path) == 0 ? 0 : errno;
}

int SysResolve(const std::string& path, std::string& resolved) {
  // Cleared first so that a failed call does not leave an earlier path behind.
  resolved.clear();
  return Calls().resolve(path.c_str(), resolved);
}

int SysMayAccess(const std::string& path, AccessChecks checks, bool effectiveIds) {
  return Calls().mayAccess(path.c_str(), checks, effectiveIds);
}

int SysSetBlocking(int fd) {
  return Calls().setBlocking(fd);
}

int SysChmodPath(const std::string& path, FileMode mode) {
  return Calls().chmod(path.c_str(), mode);
}

FileMode SysCreationMask() {
  return Calls().creationMask();
}

int SysListDirectory(const std::string& path, std::vector<std::string>& names) {
  names.clear();
  return Calls().listDirectory(path.c_str(), names);
}

std::uint32_t SysUserId() {
  return Calls().userId();
}

int SysUserHome(std::string& home) {
  home.clear();
  return Calls().userHome(home);
}

int SysWatchOpen(int& fd) {
  fd = -1;
  return Calls().watchOpen(fd);
}

int SysWatchDirectory(int fd, const std::string& path, int& watch) {
  watch = -1;
  return Calls().watchDirectory(fd, path.c_str(), watch);
}

int SysWatchFile(int fd, const std::string& path, int& watch) {
  watch = -1;
  return Calls().watchFile(fd, path.c_str(), watch);
}

int SysWatchRead(int fd, std::vector<WatchEvent>& events) {
  // Each read replaces the previous batch, so handle the events before reading again.
  events.clear();
  return Calls().watchRead(fd, events);
}
