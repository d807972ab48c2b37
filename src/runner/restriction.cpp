/*
 * Reduces a directory name or an open descriptor to a real directory path, so that placing a file
 * comes down to comparing two strings.
 */
#include "runner/restriction.h"

#include <cerrno>

#include "format/file_calls.h"

namespace {

// "/srv/a.mdf" gives "/srv", and "/a.mdf" gives "/" rather than an empty string.
std::string DirectoryPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

// `real` is cleared first and set only once the resolved path proves to be a directory, so a
// failure leaves it empty.
int RealDirectory(const std::string& directory, std::string& real) {
  real.clear();
  if (directory.empty()) return ENOENT;
  std::string resolved;
  if (const int err = SysResolve(directory, resolved)) return err;
  FileStatus st;
  if (const int err = SysStat(resolved, st)) return err;
  if (st.type != FileType::Directory) return ENOTDIR;
  real = resolved;
  return 0;
}

int DirectoryOfOpenedFile(int fd, std::string& directory) {
  directory.clear();
  std::string path;
  if (const int err = SysOpenedPath(fd, path)) return err;
  // A regular file yields an absolute path; anything else cannot be placed.
  if (path.empty() || path.front() != '/') return ENOENT;
  directory = DirectoryPart(path);
  return 0;
}

Placement PlaceOfOpenedFile(const std::string& directory, int fd) {
  std::string place;
  if (directory.empty() || DirectoryOfOpenedFile(fd, place) != 0) return Placement::Unknown;
  // The strings must match exactly: with "/srv/", a file in "/srv" would count as Outside.
  return place == directory ? Placement::Inside : Placement::Outside;
}
