/*
 * Names copies, publishes a finished temporary file under such a name, and later finds and removes
 * copies by scanning directories for those names. CopyName and FindIn must agree on the form of a
 * name, or published copies are not found again. The base is the file's own path or, in the cache
 * directory, its escaped full path from CacheBase. FindCopies records each copy's device and
 * inode, and RemoveCopy compares them again before it unlinks.
 */
#include "format/kept_copies.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <random>

#include "format/file_calls.h"

namespace {

// Must equal the number of X's in a SysMakeTemp pattern, because PublishCopy cuts this many
// characters off the temporary name and IsUniquePart accepts no other length.
constexpr std::size_t kUniqueLength = 6;
constexpr std::string_view kProgramDirectory = "piksmith";
constexpr int kNameAttempts = 16;

// "a.mdf" gives ".", "/a.mdf" gives "/" and "/x/a.mdf" gives "/x", so the result can always be
// listed or created as a directory.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// `name` with the directory part of `path` before it.
std::string InDirectoryOf(const std::string& path, const std::string& name) {
  // Keeps the caller's spelling: for "a.mdf" nothing is put in front, not "./".
  const std::size_t slash = path.rfind('/');
  return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + name;
}

bool IsUniquePart(std::string_view part) {
  // Plain ASCII ranges, since isalnum would depend on the locale.
  return part.size() == kUniqueLength && std::all_of(part.begin(), part.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
         });
}

// Six random letters or digits from the system's random source.
std::string RandomUnique() {
  static constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::string unique;
  for (std::size_t i = 0; i < kUniqueLength; ++i) unique += kLetters[random() % kLetters.size()];
  return unique;
}

// Finds the copies in one directory whose names start with `prefix` (a
// base's last component and its dot).
void FindIn(const std::string& dir, const std::string& prefix, const std::string& pathBefore,
            std::vector<FoundCopy>& found) {
  std::vector<std::string> names;
  // A directory that cannot be listed counts as holding no copies.
  if (SysListDirectory(dir, names) != 0) return;
  for (const std::string& name : names) {
    if (!name.starts_with(prefix)) continue;
    // For the file "a.mdf" the prefix is "a.mdf.", so "a.mdf.recover-Ab3xY9" leaves
    // "recover-Ab3xY9" here, and "Ab3xY9" once the word and hyphen are removed.
    const std::string_view rest = std::string_view(name).substr(prefix.size());
    for (const CopyKind kind : {CopyKind::Recover, CopyKind::Unsaved}) {
      const std::string word = std::string(CopyWord(kind)) + "-";
      if (!rest.starts_with(word) || !IsUniquePart(rest.substr(word.size()))) continue;
      FoundCopy copy;
      if (CopyAt(pathBefore + name, kind, copy)) found.push_back(copy);
      break;
    }
  }
}

// Creates our directory if missing, then makes it private (0700).
int PrivateDirectory(const std::string& dir) {
  const int made = SysMakeDirectory(dir, 0700);
  // EEXIST says only that something has this name, so the checks below decide whether it is
  // usable.
  if (made != 0 && made != EEXIST) return made;
  FileStatus st;
  // lstat, not stat, so that a link is seen as a link and not as the directory it leads to. Type
  // and owner are checked before the mode is changed.
  if (const int err = SysLstat(dir, st)) return err;
  if (st.type == FileType::Link) return ELOOP;
  if (st.type != FileType::Directory) return ENOTDIR;
  if (st.owner != SysUserId()) return EACCES;
  if (st.permissions != 0700) return SysChmodPath(dir, 0700);
  return 0;
}

}  // namespace

std::string_view CopyWord(CopyKind kind) {
  return kind == CopyKind::Recover ? "recover" : "unsaved";
}

std::string CopyName(const std::string& base, CopyKind kind, std::string_view unique) {
  std::string name = base;
  name += '.';
  name += CopyWord(kind);
  name += '-';
  name += unique;
  return name;
}

std::string CacheDirectoryPath() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && cache[0] == '/') return std::string(cache) + "/" + std::string(kProgramDirectory);
  std::string home;
  // A relative or unset $HOME falls through to the passwd database, whose answer must be absolute
  // too.
  if (const char* h = std::getenv("HOME"); h && h[0] == '/') {
    home = h;
  } else if (SysUserHome(home) != 0 || home.empty() || home[0] != '/') {
    return {};
  }
  if (home.back() != '/') home += '/';
  return home + ".cache/" + std::string(kProgramDirectory);
}

int MakeCacheDirectory(const std::string& dir) {
  if (dir.empty()) return ENOENT;
  // Create a missing cache directory with mode 0700, as the XDG base
  // directory convention asks.
  const int parent = SysMakeDirectory(DirectoryOf(dir), 0700);
  // An existing parent keeps its mode. Only this one level is created, so a missing home directory
  // fails with ENOENT.
  if (parent != 0 && parent != EEXIST) return parent;
  return PrivateDirectory(dir);
}

std::string CacheBase(const std::string& cacheDir, const std::string& fullPath) {
  std::string name;
  for (const char c : fullPath) {
    // Escaping "%" as well keeps different paths apart: "/a/b" becomes "%2Fa%2Fb", while "/a%2Fb"
    // becomes "%2Fa%252Fb".
    if (c == '%') {
      name += "%25";
    } else if (c == '/') {
      name += "%2F";
    } else {
      name += c;
    }
  }
  return cacheDir + "/" + name;
}

bool CopyAt(const std::string& path, CopyKind kind, FoundCopy& copy) {
  FileStatus st;
  // Only a regular file owned by this user: a name anyone can plant in a
  // shared directory is not a copy of this user's text.
  if (SysLstat(path, st) != 0 || st.type != FileType::Regular || st.owner != SysUserId()) {
    return false;
  }
  // Filled in FoundCopy's member order, so reordering its fields breaks this line. On failure the
  // caller's copy is left untouched.
  copy = {path, kind, st.modifiedSec, st.device, st.inode};
  return true;
}

bool StillTheCopy(const FoundCopy& copy) {
  FoundCopy now;
  return CopyAt(copy.path, copy.kind, now) && now.device == copy.device && now.inode == copy.inode;
}

int RemoveCopy(const FoundCopy& copy) {
  return StillTheCopy(copy) ? SysUnlink(copy.path) : ENOENT;
}

std::vector<FoundCopy> FindCopies(const std::string& file, const std::string& fullPath,
                                  const std::string& cacheDir) {
  std::vector<FoundCopy> found;
  FindIn(DirectoryOf(file), BaseName(file) + ".", InDirectoryOf(file, ""), found);
  if (!cacheDir.empty() && !fullPath.empty()) {
    // The escaped name contains no slash, so BaseName strips exactly the cache directory.
    FindIn(cacheDir, BaseName(CacheBase(cacheDir, fullPath)) + ".", cacheDir + "/", found);
  }
  std::sort(found.begin(), found.end(), [](const FoundCopy& a, const FoundCopy& b) {
    // Times are whole seconds, so ties are common enough to need the path as a second key;
    // otherwise the order would depend on the directory listing.
    return a.modifiedSec != b.modifiedSec ? a.modifiedSec > b.modifiedSec : a.path < b.path;
  });
  return found;
}

int PublishCopy(const std::string& temp, const std::string& base, CopyKind kind,
                std::string& made) {
  std::string unique =
      temp.size() >= kUniqueLength ? temp.substr(temp.size() - kUniqueLength) : RandomUnique();
  for (int attempt = 0;; ++attempt) {
    made = CopyName(base, kind, unique);
    const int err = SysRenameNoReplace(temp, made);
    // Only a taken name is worth another try. After 16 attempts EEXIST itself is returned, and on
    // any failure temp keeps its old name for the caller to deal with.
    if (err != EEXIST || attempt + 1 == kNameAttempts) {
      if (err != 0) made.clear();
      return err;
    }
    unique = RandomUnique();
  }
}
