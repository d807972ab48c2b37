#include "runner/restriction.h"

#include <climits>
#include <cstdlib>

namespace {

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

std::string DirectoryPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string RealDirectoryOf(const std::string& fileName) {
  // As CheckLoad sees the files it is given: a first file that is a link
  // stands where the file it names stands.
  const std::string real = RealPath(fileName);
  return real.empty() ? std::string() : DirectoryPart(real);
}

LoadCheck CheckLoad(const std::string& directory, const std::string& name) {
  // The file itself resolved, not only its directory: a link beside the
  // menu may point anywhere.
  const std::string real = RealPath(name);
  if (real.empty()) return LoadCheck::Missing;
  if (directory.empty() || DirectoryPart(real) != directory) return LoadCheck::Outside;
  return LoadCheck::Allowed;
}
