/*
 * Works on path text alone, except that LoadPath stats up to two candidates to choose which one to
 * return.
 */
#include "format/load_path.h"

#include "format/file_calls.h"

namespace {

// stat, not open: opening a FIFO would block here.
bool Exists(const std::string& path) {
  FileStatus st;
  return SysStat(path, st) == 0;
}

}  // namespace

std::string DirectoryOfFile(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return "";
  // For "/A.MDF" the cut would leave "", which LoadPath takes as the current directory, so the
  // root keeps its slash.
  return slash == 0 ? "/" : name.substr(0, slash);
}

std::string LoadPath(const std::string& directory, const std::string& name) {
  if (directory.empty() || directory == "." || name.empty() || name.front() == '/') return name;
  std::string beside = directory;
  // DirectoryOfFile returns the root as "/", which must not become "//".
  if (beside.back() != '/') beside += '/';
  beside += name;
  if (Exists(beside) || !Exists(name)) return beside;
  return name;
}
