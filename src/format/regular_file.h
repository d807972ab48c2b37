// Opening a file by a name a user gave, so that the open itself never waits
// (a FIFO or a device would): only regular files are taken, and a refusal
// says why. Also which directory of a path is to blame for a failed open.
#pragma once

#include <string>
#include <string_view>

#include "format/file_calls.h"

// What a name denotes; Regular is also the answer when nothing could be
// learnt because the open itself failed.
enum class FileKind { Regular, Directory, Fifo, CharDevice, BlockDevice, Socket, Other };

// The kind in a word for a message: "directory", "FIFO", "device" (of either
// kind), "socket"; empty for a regular file and for a kind without a name.
std::string_view FileKindWord(FileKind kind);

struct OpenedFile {
  int fd = -1;  // open, blocking again, close-on-exec; -1 on failure
  // 0 on success; else the errno of the failed open, or for a refused
  // non-file EISDIR (a directory) or EPERM (anything else).
  int error = 0;
  FileKind kind = FileKind::Regular;  // what was refused, when it was
};

// Which file an open descriptor reads and which version of it: a save of any
// kind (in place, or a new file renamed over the name) gives another stamp.
struct FileStamp {
  unsigned long long device = 0, inode = 0;
  long long size = -1, modifiedSec = 0, modifiedNsec = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
// An empty stamp (size -1) when fd cannot be looked at.
FileStamp StampOf(int fd);
// The same for the file a path names now (links followed); an empty stamp
// when there is none.
FileStamp StampOfPath(const std::string& path);

// `access` is kOpenRead, kOpenWrite or kOpenReadWrite. Symbolic links are
// followed: a link to a regular file is that file.
OpenedFile OpenRegularFile(const std::string& path, OpenFlags access);
// Whether the file could be opened for reading: it is opened and closed
// again at once, so fd is always -1 in the answer.
OpenedFile ProbeRegularFile(const std::string& path);

// For an open that failed with ENOENT or ENOTDIR: the leading part of `path`
// (as it was written) that is at fault, with the reason. ENOENT: that
// directory does not exist; ENOTDIR: it exists but is not a directory.
// error 0 and an empty part when every directory of the path is there, so
// that only the last component itself is missing.
struct PathFault {
  int error = 0;
  std::string part;
};
PathFault FindPathFault(const std::string& path);

// The system's own English words for an errno ("Permission denied"), the same
// in every locale; "Error N" for a number it has no words for.
std::string ErrnoText(int err);
