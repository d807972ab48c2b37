// POSIX implementations behind the file calls table, one group per file;
// posix_file_calls.cpp assembles the table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "format/file_calls.h"

// posix_file_calls.cpp: open, stat and friends, in the seam's types.
int PosixOpen(const char* path, OpenFlags flags, FileMode mode);
int PosixMakeTemp(char* pattern, OpenFlags flags);
int PosixStat(const char* path, FileStatus* st);
int PosixLstat(const char* path, FileStatus* st);
int PosixFstat(int fd, FileStatus* st);

// posix_names.cpp: path resolution, access checks, directory listing.
int PosixResolve(const char* path, std::string& resolved);
int PosixMayAccess(const char* path, AccessChecks checks, bool effectiveIds);
int PosixListDirectory(const char* path, std::vector<std::string>& names);
int PosixChmod(const char* path, FileMode mode);
FileMode PosixCreationMask();

// posix_user.cpp: the process's user ID and home directory.
std::uint32_t PosixUserId();
int PosixUserHome(std::string& home);

// inotify_watch.cpp: the directory and file watch.
int InotifyOpen(int& fd);
int InotifyWatchDirectory(int fd, const char* path, int& watch);
int InotifyWatchFile(int fd, const char* path, int& watch);
int InotifyRead(int fd, std::vector<WatchEvent>& events);
