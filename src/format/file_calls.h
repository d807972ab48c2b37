// The seam between the logic and the system for everything about files:
// the calls through which files are opened, written, looked at and put in
// place, where a name leads, what a directory holds, whose the process is,
// and the watch on a directory, as one table of plain function pointers in
// the seam's own types. The system's table (src/platform/) is in use unless
// a test puts its own in, to watch the calls or to make one of them fail.
// Callers use the Sys* and Quiet* helpers, which retry a call a signal
// interrupted and carry a short write on to the end, so that only a real
// failure reaches them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// How a file is opened. The access modes keep their customary numbers, so
// that 0, 1 and 2 mean what they always have.
using OpenFlags = unsigned;
enum : OpenFlags {
  kOpenRead = 0,
  kOpenWrite = 1,
  kOpenReadWrite = 2,
  kOpenAccessMask = 3,
  kOpenCreate = 1U << 2,
  kOpenTruncate = 1U << 3,
  kOpenNoFollow = 1U << 4,               // a symbolic link as the last part fails (ELOOP)
  kOpenNonBlocking = 1U << 5,            // the open itself never waits (a FIFO)
  kOpenNoControllingTerminal = 1U << 6,  // a terminal opened never becomes ours
  kOpenCloseOnExec = 1U << 7,
  kOpenDirectory = 1U << 8,  // only a directory opens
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

// What a look at a file (stat, lstat, fstat) tells.
struct FileStatus {
  FileType type = FileType::Other;
  FileMode permissions = 0;
  std::uint32_t owner = 0, group = 0;
  std::uint64_t links = 0, device = 0, inode = 0;
  std::int64_t size = 0, modifiedSec = 0, modifiedNsec = 0;
};

// What may be done with a name, for SysMayAccess.
using AccessChecks = unsigned;
enum : AccessChecks {
  kMayExecute = 1,  // run a file; pass through a directory
  kMayWrite = 2,
};

// One report of a directory watch.
struct WatchEvent {
  int watch = -1;              // the watch of the directory it concerns
  std::string entry;           // the name in it that changed; empty: the directory itself
  bool directoryGone = false;  // removed or moved: nothing is watched there any more
  bool lost = false;           // too many came at once: some were dropped
};

struct FileCalls {
  // The calls a trace of the disk shows. Each ends as the system's own
  // does: -1 (or a negative count) with errno set on a failure.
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
  // Sets aside disk blocks, leaving the file's size as it is.
  int (*fallocate)(int fd, std::int64_t offset, std::int64_t length);
  int (*ftruncate)(int fd, std::int64_t length);

  // The same kinds of call for looks that only shape a message or a choice,
  // for reading a file through, and for removing a temporary file on the way
  // out: a stand-in passes these on unrecorded, so that a trace shows what a
  // save or a batch does to the disk. Ended as above.
  int (*quietStat)(const char* path, FileStatus* st);
  int (*quietLstat)(const char* path, FileStatus* st);
  int (*quietFstat)(int fd, FileStatus* st);
  std::ptrdiff_t (*quietRead)(int fd, void* buffer, std::size_t size);
  int (*quietClose)(int fd);
  // Safe in a signal handler.
  int (*quietUnlink)(const char* path);

  // The rest give 0 or the errno of the failure themselves.
  // The path with every link, "." and ".." resolved (realpath).
  int (*resolve)(const char* path, std::string& resolved);
  // With the real user's rights, or with the effective ones that opens use.
  int (*mayAccess)(const char* path, AccessChecks checks, bool effectiveIds);
  // Opened non-blocking, the descriptor blocks from now on.
  int (*setBlocking)(int fd);
  int (*chmod)(const char* path, FileMode mode);
  // The permissions a file made now would lose (the umask).
  FileMode (*creationMask)();
  // Every name in the directory but "." and "..".
  int (*listDirectory)(const char* path, std::vector<std::string>& names);
  // The effective user's id, and that user's home directory as the user
  // database has it (ENOENT when it has none).
  std::uint32_t (*userId)();
  int (*userHome)(std::string& home);
  // A watch: a descriptor that can be read once a watched directory has
  // changed; directories added to it, each with its own number (the same
  // directory twice: the same number); and the reports waiting, read
  // without blocking (none waiting is no failure).
  int (*watchOpen)(int& fd);
  int (*watchDirectory)(int fd, const char* path, int& watch);
  int (*watchRead)(int fd, std::vector<WatchEvent>& events);
};

// The system's calls.
const FileCalls& SystemFileCalls();
// Makes `calls` the table in use (null: the system's again); gives back the
// one that was in use.
const FileCalls* UseFileCalls(const FileCalls* calls);

// Each gives 0 or the errno of the failure.
int SysOpen(const std::string& path, OpenFlags flags, FileMode mode, int& fd);
// `pattern` ends in XXXXXX, which become the name made.
int SysMakeTemp(std::string& pattern, OpenFlags flags, int& fd);
// `count`: the bytes read, 0 at the end of the file.
int SysRead(int fd, void* buffer, std::size_t size, std::size_t& count);
// All of it, however many writes that takes.
int SysWriteAll(int fd, const char* data, std::size_t size);
int SysSync(int fd);
int SysChmod(int fd, FileMode mode);
int SysChown(int fd, std::uint32_t owner, std::uint32_t group);
int SysFstat(int fd, FileStatus& st);
int SysStat(const std::string& path, FileStatus& st);
int SysLstat(const std::string& path, FileStatus& st);
int SysRename(const std::string& from, const std::string& to);
// EEXIST when `to` is taken: a name that is free is given, none is replaced.
int SysRenameNoReplace(const std::string& from, const std::string& to);
int SysUnlink(const std::string& path);
int SysMakeDirectory(const std::string& path, FileMode mode);
// Sets aside the disk blocks the first `length` bytes of the file need,
// leaving its size and contents as they are, so that writing them later
// cannot run out of space. 0 also where the file system cannot set aside.
int SysReserve(int fd, std::int64_t length);
int SysTruncate(int fd, std::int64_t length);
// Where the file open on fd lies: its path with every link resolved, as
// the system knows it (on Linux the link /proc/self/fd/N). The answer is
// about what was opened, whatever its name has come to mean since.
int SysOpenedPath(int fd, std::string& path);
// Never retried: on Linux the descriptor is gone even when close says EINTR,
// which is therefore no failure.
int SysClose(int fd);

int QuietStat(const std::string& path, FileStatus& st);
int QuietLstat(const std::string& path, FileStatus& st);
int QuietFstat(int fd, FileStatus& st);
int QuietRead(int fd, void* buffer, std::size_t size, std::size_t& count);
// As SysClose.
int QuietClose(int fd);
// Allocates nothing: fit for a signal handler.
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
int SysWatchRead(int fd, std::vector<WatchEvent>& events);
