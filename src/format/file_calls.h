// The seam between the logic and the system for all file access: open,
// write, stat, rename, path resolution, directory listing, the process's
// user, and directory watches, as one table of plain function pointers in
// the seam's own types. The system's table (src/platform/) is used unless a
// test installs its own, to trace the calls or make one fail. Callers use
// the Sys* and Quiet* helpers, which retry on EINTR and continue short
// writes, so only real failures reach them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Open flags. The access modes keep their usual values, so that 0, 1 and 2
// mean O_RDONLY, O_WRONLY and O_RDWR.
using OpenFlags = unsigned;
enum : OpenFlags {
  kOpenRead = 0,
  kOpenWrite = 1,
  kOpenReadWrite = 2,
  kOpenAccessMask = 3,
  kOpenCreate = 1U << 2,
  kOpenTruncate = 1U << 3,
  kOpenNoFollow = 1U << 4,               // a symbolic link as the last component fails (ELOOP)
  kOpenNonBlocking = 1U << 5,            // open never blocks (a FIFO)
  kOpenNoControllingTerminal = 1U << 6,  // O_NOCTTY
  kOpenCloseOnExec = 1U << 7,
  kOpenDirectory = 1U << 8,  // fails unless a directory (O_DIRECTORY)
};

// Permission bits (07777), as in a file's mode.
using FileMode = std::uint32_t;

enum class FileType : std::uint8_t {
  Regular,
  Directory,
  Link,
  Fifo,
  CharDevice,
  BlockDevice,
  Socket,
  Other
};

// The result of stat, lstat or fstat.
struct FileStatus {
  FileType type = FileType::Other;
  FileMode permissions = 0;
  std::uint32_t owner = 0, group = 0;
  std::uint64_t links = 0, device = 0, inode = 0;
  std::int64_t size = 0, modifiedSec = 0, modifiedNsec = 0;
};

// Access checks for SysMayAccess.
using AccessChecks = unsigned;
enum : AccessChecks {
  kMayExecute = 1,  // execute a file; search a directory
  kMayWrite = 2,
};

// One report of a watch.
struct WatchEvent {
  int watch = -1;     // the watched directory's or file's number
  std::string entry;  // the entry of a directory; empty: the watched one itself
  bool gone = false;  // the watched one was removed or moved away
  bool lost = false;  // the event queue overflowed: some were dropped
};

struct FileCalls {
  // The calls a trace records. Each returns as the system call does: -1
  // (or a negative count) with errno set on failure.
  int (*open)(const char* path, OpenFlags flags, FileMode mode);
  int (*mkostemp)(char* pattern, OpenFlags flags);
  std::ptrdiff_t (*read)(int fd, void* buffer, std::size_t size);
  std::ptrdiff_t (*write)(int fd, const void* data, std::size_t size);
  int (*fsync)(int fd);
  int (*fchmod)(int fd, FileMode mode);
  int (*fchown)(int fd, std::uint32_t owner, std::uint32_t group);
  int (*fstat)(int fd, FileStatus* st);
  int (*stat)(const char* path, FileStatus* st);
  int (*lstat)(const char* path, FileStatus* st);
  int (*rename)(const char* from, const char* to);
  // rename, but never over a file that has the new name: EEXIST then.
  int (*renameNoReplace)(const char* from, const char* to);
  int (*unlink)(const char* path);
  int (*close)(int fd);
  std::ptrdiff_t (*readlink)(const char* path, char* buffer, std::size_t size);
  int (*mkdir)(const char* path, FileMode mode);
  // Reserves disk blocks without changing the file's size.
  int (*fallocate)(int fd, std::int64_t offset, std::int64_t length);
  int (*ftruncate)(int fd, std::int64_t length);

  // Untraced variants: stat calls that only inform a message or a choice,
  // reading a whole file, and removing a temporary file on exit. A test
  // table passes these through unrecorded, so a trace shows only what a
  // save or a batch does to the disk. Return as above.
  int (*quietStat)(const char* path, FileStatus* st);
  int (*quietLstat)(const char* path, FileStatus* st);
  int (*quietFstat)(int fd, FileStatus* st);
  std::ptrdiff_t (*quietRead)(int fd, void* buffer, std::size_t size);
  int (*quietClose)(int fd);
  // Safe in a signal handler.
  int (*quietUnlink)(const char* path);

  // The rest return 0 or the errno of the failure.
  // The path with every link, "." and ".." resolved (realpath).
  int (*resolve)(const char* path, std::string& resolved);
  // With the real user's IDs, or the effective IDs that open uses.
  int (*mayAccess)(const char* path, AccessChecks checks, bool effectiveIds);
  // Clears O_NONBLOCK on a descriptor opened non-blocking.
  int (*setBlocking)(int fd);
  int (*chmod)(const char* path, FileMode mode);
  // The umask.
  FileMode (*creationMask)();
  // Every name in the directory but "." and "..".
  int (*listDirectory)(const char* path, std::vector<std::string>& names);
  // The effective user ID, and that user's home directory from the passwd
  // database (ENOENT when there is none).
  std::uint32_t (*userId)();
  int (*userHome)(std::string& home);
  // Watch: a descriptor that becomes readable when a watched directory or
  // file changes. A directory reports only entries created, removed or
  // moved in or out (what can replace a file), never writes to them; a
  // file (followed through links) reports its writes, closes after writing
  // and mode changes. Each has its own number (the same one twice gets the
  // same number). A read takes one bounded batch of the pending events
  // without blocking (none pending is not a failure); more may remain.
  int (*watchOpen)(int& fd);
  int (*watchDirectory)(int fd, const char* path, int& watch);
  int (*watchFile)(int fd, const char* path, int& watch);
  int (*watchRead)(int fd, std::vector<WatchEvent>& events);
};

// The real system calls.
const FileCalls& SystemFileCalls();
// Installs `calls` (null: the system's again); returns the previous table.
const FileCalls* UseFileCalls(const FileCalls* calls);

// Each returns 0 or the errno of the failure.
int SysOpen(const std::string& path, OpenFlags flags, FileMode mode, int& fd);
// `pattern` ends in XXXXXX, replaced by the name created (mkostemp).
int SysMakeTemp(std::string& pattern, OpenFlags flags, int& fd);
// `count`: the bytes read, 0 at end of file.
int SysRead(int fd, void* buffer, std::size_t size, std::size_t& count);
// Writes all of it, however many write calls that takes.
int SysWriteAll(int fd, const char* data, std::size_t size);
int SysSync(int fd);
int SysChmod(int fd, FileMode mode);
int SysChown(int fd, std::uint32_t owner, std::uint32_t group);
int SysFstat(int fd, FileStatus& st);
int SysStat(const std::string& path, FileStatus& st);
int SysLstat(const std::string& path, FileStatus& st);
int SysRename(const std::string& from, const std::string& to);
// Fails with EEXIST when `to` exists: never replaces a file.
int SysRenameNoReplace(const std::string& from, const std::string& to);
int SysUnlink(const std::string& path);
int SysMakeDirectory(const std::string& path, FileMode mode);
// Reserves the disk blocks for the first `length` bytes of the file without
// changing its size or contents, so writing them later cannot hit ENOSPC.
// Also 0 where the file system does not support reservation.
int SysReserve(int fd, std::int64_t length);
int SysTruncate(int fd, std::int64_t length);
// The resolved path of the file open on fd, as the kernel knows it (on
// Linux, the link /proc/self/fd/N): it describes the opened file, whatever
// its name refers to since.
int SysOpenedPath(int fd, std::string& path);
// Never retried: on Linux the descriptor is closed even when close returns
// EINTR, so EINTR is not a failure.
int SysClose(int fd);

int QuietStat(const std::string& path, FileStatus& st);
int QuietLstat(const std::string& path, FileStatus& st);
int QuietFstat(int fd, FileStatus& st);
int QuietRead(int fd, void* buffer, std::size_t size, std::size_t& count);
// As SysClose.
int QuietClose(int fd);
// Allocates nothing: async-signal-safe.
int QuietUnlink(const char* path);

int SysResolve(const std::string& path, std::string& resolved);
int SysMayAccess(const std::string& path, AccessChecks checks, bool effectiveIds = false);
int SysSetBlocking(int fd);
int SysChmodPath(const std::string& path, FileMode mode);
FileMode SysCreationMask();
int SysListDirectory(const std::string& path, std::vector<std::string>& names);
std::uint32_t SysUserId();
int SysUserHome(std::string& home);
int SysWatchOpen(int& fd);
int SysWatchDirectory(int fd, const std::string& path, int& watch);
int SysWatchFile(int fd, const std::string& path, int& watch);
int SysWatchRead(int fd, std::vector<WatchEvent>& events);
