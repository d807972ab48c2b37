// The copies of a file's new text that outlive the program which wrote
// them: the complete copy an in-place save keeps until the file itself is
// whole, and the copy of unsaved edits made when the program is ended.
// Each is named after the file it belongs to, beside it or, where its
// directory takes no new file, in the user's cache directory, so that the
// next program to open the file finds it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class CopyKind : std::uint8_t {
  Recover,  // an in-place save's complete copy, left when the write was cut short
  Unsaved,  // the edits not saved when the program was ended
};

// "recover" or "unsaved": the word in a copy's name.
std::string_view CopyWord(CopyKind kind);

// base + "." + word + "-" + six characters that make it unique.
std::string CopyName(const std::string& base, CopyKind kind, std::string_view unique);

// The program's own directory in the user's cache: $XDG_CACHE_HOME/piksmith
// when that is an absolute path, else ~/.cache/piksmith (the home from
// $HOME, or from the password database). Empty when there is no home.
std::string CacheDirectoryPath();
// Makes the directory (and the cache directory above it, when missing)
// with mode 0700; one that is there must be a directory of this user's,
// not a link, and is made 0700. 0 or errno.
int MakeCacheDirectory(const std::string& dir);
// The base of a copy in the cache directory for the file whose full path
// (absolute, links resolved) is given: the path with every "%" written as
// "%25" and every "/" as "%2F", so that the name says whose copy it is.
std::string CacheBase(const std::string& cacheDir, const std::string& fullPath);

struct FoundCopy {
  std::string path;
  CopyKind kind = CopyKind::Recover;
  long long modifiedSec = 0;
  unsigned long long device = 0, inode = 0;
};

// The file `path` names, when it is one a copy may be: a regular file of
// this user's, not a link. False otherwise.
bool CopyAt(const std::string& path, CopyKind kind, FoundCopy& copy);
// The copy's name still denotes the file that was found (the same device
// and inode), and that is still a copy as CopyAt says.
bool StillTheCopy(const FoundCopy& copy);
// Removes the copy, only while StillTheCopy holds (ENOENT otherwise). 0 or
// errno.
int RemoveCopy(const FoundCopy& copy);

// The copies of `file` (the path its saves write) beside it and, when
// cacheDir is not empty, in the cache under CacheBase of `fullPath`: the
// regular files of this user's (never a link) whose names are a copy's name
// with six letters or digits. Newest first.
std::vector<FoundCopy> FindCopies(const std::string& file, const std::string& fullPath,
                                  const std::string& cacheDir);

// Gives the complete file `temp` (made by SysMakeTemp, so that its name
// ends in six characters of its own) the name of a copy: base, the word,
// and those six characters, or six others when that name is taken. Never
// over another file. 0 or errno; `made` is the name given.
int PublishCopy(const std::string& temp, const std::string& base, CopyKind kind, std::string& made);
