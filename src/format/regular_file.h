// Opens a user-given file name without ever blocking in open (a FIFO or a
// device would): only regular files are accepted, and a refusal says why.
// Also finds which directory of a path caused a failed open.
#pragma once

#include <string>
#include <string_view>

#include "format/file_calls.h"

// The file type a name refers to; also Regular when the open itself failed
// and nothing is known.
enum class FileKind { Regular, Directory, Fifo, CharDevice, BlockDevice, Socket, Other };

// The type as a word for messages: "directory", "FIFO", "device" (character
// or block), "socket"; empty for a regular file and unnamed types.
std::string_view FileKindWord(FileKind kind);

struct OpenedFile {
  int fd = -1;  // open, O_NONBLOCK cleared, close-on-exec; -1 on failure
  // 0 on success; else the errno of the failed open, or for a refused
  // non-regular file EISDIR (a directory) or EPERM (anything else).
  int error = 0;
  FileKind kind = FileKind::Regular;  // the refused file's type, if refused
};

// Identifies the file an open descriptor reads and its version: any save
// (in place, or a new file renamed over the name) changes the stamp.
struct FileStamp {
  unsigned long long device = 0, inode = 0;
  long long size = -1, modifiedSec = 0, modifiedNsec = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
// An empty stamp (size -1) when fstat fails.
FileStamp StampOf(int fd);
// The same for the file a path names now (links followed); an empty stamp
// when it does not exist.
FileStamp StampOfPath(const std::string& path);

// `access` is kOpenRead, kOpenWrite or kOpenReadWrite. Symbolic links are
// followed: a link to a regular file is that file.
OpenedFile OpenRegularFile(const std::string& path, OpenFlags access);
// Whether the file can be opened for reading: opens and closes it at once,
// so fd is always -1 in the result.
OpenedFile ProbeRegularFile(const std::string& path);

// For an open that failed with ENOENT or ENOTDIR: the leading part of `path`
// (as written) at fault, with the reason. ENOENT: that directory does not
// exist; ENOTDIR: it exists but is not a directory. error 0 and an empty
// part when every directory of the path exists, so only the last component
// is missing.
struct PathFault {
  int error = 0;
  std::string part;
};
PathFault FindPathFault(const std::string& path);

// The C library's English text for an errno ("Permission denied"), the same
// in every locale; "Error N" for an unknown number.
std::string ErrnoText(int err);
