// The system calls through which files are opened, written and put in
// place, and through which an open file is asked where it lies, as one
// table of plain function pointers: the system's own unless a test puts its
// own table in, to watch the calls or to make one of them fail. Callers use
// the Sys* helpers, which retry a call a signal interrupted and carry a
// short write on to the end, so that only a real failure reaches them.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

struct FileCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*mkostemp)(char* pattern, int flags);
  ssize_t (*read)(int fd, void* buffer, std::size_t size);
  ssize_t (*write)(int fd, const void* data, std::size_t size);
  int (*fsync)(int fd);
  int (*fchmod)(int fd, mode_t mode);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  int (*fstat)(int fd, struct stat* st);
  int (*stat)(const char* path, struct stat* st);
  int (*lstat)(const char* path, struct stat* st);
  int (*rename)(const char* from, const char* to);
  // rename, but never over a file that has the new name: EEXIST then.
  int (*renameNoReplace)(const char* from, const char* to);
  int (*unlink)(const char* path);
  int (*close)(int fd);
  ssize_t (*readlink)(const char* path, char* buffer, std::size_t size);
  int (*mkdir)(const char* path, mode_t mode);
  int (*fallocate)(int fd, int mode, off_t offset, off_t length);
  int (*ftruncate)(int fd, off_t length);
};

// The system's calls.
const FileCalls& SystemFileCalls();
// Makes `calls` the table in use (null: the system's again); gives back the
// one that was in use.
const FileCalls* UseFileCalls(const FileCalls* calls);

// Each gives 0 or the errno of the failure.
int SysOpen(const std::string& path, int flags, mode_t mode, int& fd);
// `pattern` ends in XXXXXX, which become the name made.
int SysMakeTemp(std::string& pattern, int flags, int& fd);
// `count`: the bytes read, 0 at the end of the file.
int SysRead(int fd, void* buffer, std::size_t size, std::size_t& count);
// All of it, however many writes that takes.
int SysWriteAll(int fd, const char* data, std::size_t size);
int SysSync(int fd);
int SysChmod(int fd, mode_t mode);
int SysChown(int fd, uid_t owner, gid_t group);
int SysFstat(int fd, struct stat& st);
int SysStat(const std::string& path, struct stat& st);
int SysLstat(const std::string& path, struct stat& st);
int SysRename(const std::string& from, const std::string& to);
// EEXIST when `to` is taken: a name that is free is given, none is replaced.
int SysRenameNoReplace(const std::string& from, const std::string& to);
int SysUnlink(const std::string& path);
int SysMakeDirectory(const std::string& path, mode_t mode);
// Sets aside the disk blocks the first `length` bytes of the file need,
// leaving its size and contents as they are, so that writing them later
// cannot run out of space. 0 also where the file system cannot set aside.
int SysReserve(int fd, off_t length);
int SysTruncate(int fd, off_t length);
// Where the file open on fd lies: its path with every link resolved, as
// the system knows it (on Linux the link /proc/self/fd/N). The answer is
// about what was opened, whatever its name has come to mean since.
int SysOpenedPath(int fd, std::string& path);
// Never retried: on Linux the descriptor is gone even when close says EINTR,
// which is therefore no failure.
int SysClose(int fd);
