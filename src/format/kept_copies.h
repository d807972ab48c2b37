// Copies of a file's new text that outlive the program that wrote them:
// the complete copy an in-place save keeps until the file is whole again,
// and the copy of unsaved edits written when the program is terminated.
// Each is named after its file and stored beside it or, where no file can
// be created in that directory, in the user's cache directory, so that the
// next program to open the file finds it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class CopyKind : std::uint8_t {
  Recover,  // an in-place save's complete copy, left when the write was interrupted
  Unsaved,  // the unsaved edits when the program was terminated
};

// "recover" or "unsaved": the word in a copy's name.
std::string_view CopyWord(CopyKind kind);

// base + "." + word + "-" + six characters that make it unique.
std::string CopyName(const std::string& base, CopyKind kind, std::string_view unique);

// The program's own directory in the user's cache: $XDG_CACHE_HOME/piksmith
// when that is an absolute path, else ~/.cache/piksmith (the home from
// $HOME, or from the passwd database). Empty when there is no home.
std::string CacheDirectoryPath();
// Creates the directory (and the cache directory above it, when missing)
// with mode 0700; an existing one must be a directory owned by this user,
// not a link, and is chmod 0700. 0 or errno.
int MakeCacheDirectory(const std::string& dir);
// The base of a copy in the cache directory for the file whose full path
// (absolute, links resolved) is given: the path with every "%" written as
// "%25" and every "/" as "%2F", so the name identifies the file.
std::string CacheBase(const std::string& cacheDir, const std::string& fullPath);

struct FoundCopy {
  std::string path;
  CopyKind kind = CopyKind::Recover;
  long long modifiedSec = 0;
  unsigned long long device = 0, inode = 0;
};

// Fills `copy` when `path` can be a copy: a regular file owned by this
// user, not a link. False otherwise.
bool CopyAt(const std::string& path, CopyKind kind, FoundCopy& copy);
// Whether the copy's name still refers to the file found (same device and
// inode), and it still qualifies as a copy per CopyAt.
bool StillTheCopy(const FoundCopy& copy);
// Removes the copy, only while StillTheCopy holds (ENOENT otherwise). 0 or
// errno.
int RemoveCopy(const FoundCopy& copy);

// The copies of `file` (the path its saves write) beside it and, when
// cacheDir is not empty, in the cache under CacheBase of `fullPath`: the
// regular files owned by this user (never links) whose names are a copy's
// name with six letters or digits. Newest first.
std::vector<FoundCopy> FindCopies(const std::string& file, const std::string& fullPath,
                                  const std::string& cacheDir);

// Renames the complete file `temp` (made by SysMakeTemp, so its name ends in
// six unique characters) to a copy's name: base, the word, and those six
// characters, or six others when that name exists. Never replaces another
// file. 0 or errno; `made` is the new name.
int PublishCopy(const std::string& temp, const std::string& base, CopyKind kind, std::string& made);
