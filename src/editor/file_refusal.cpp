#include "editor/file_refusal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "format/regular_file.h"

namespace {

// "Permission denied" reads "permission denied" after a colon.
std::string Lowered(std::string text) {
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] + 32);
  return text;
}

std::string KindWords(FileKind kind) {
  const std::string_view word = FileKindWord(kind);
  return word.empty() ? " is not a file" : " is a " + std::string(word) + ", not a file";
}

// The directory a new file of that name would go into.
std::string DirectoryOf(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

}  // namespace

Refusal FileRefusal(const std::string& name) {
  const OpenedFile file = OpenRegularFile(name, O_RDWR);
  if (file.fd >= 0) {
    // It opens, so FileExists turned it down for having no write permission.
    ::close(file.fd);
    return {"", name, " cannot be edited: it is read-only"};
  }
  if (file.kind != FileKind::Regular) return {"", name, KindWords(file.kind)};
  if (file.error == ENOENT || file.error == ENOTDIR) {
    const PathFault fault = FindPathFault(name);
    if (fault.error == ENOENT) return {"Directory ", fault.part, " does not exist"};
    if (fault.error == ENOTDIR) return {"", fault.part, " is not a directory"};
  }
  if (file.error != ENOENT) {
    return {"", name, " cannot be edited: " + Lowered(ErrnoText(file.error))};
  }
  // A link whose file is gone: creating the name would fail on the link.
  struct stat st {};
  if (::lstat(name.c_str(), &st) == 0) return {"", name, " is a link to a missing file"};
  // Asked now rather than after the user agreed to create it.
  if (::access(DirectoryOf(name).c_str(), W_OK | X_OK) != 0) {
    return {"", name, " cannot be created: " + Lowered(ErrnoText(errno))};
  }
  return {};
}

std::string RefusalText(const Refusal& refusal, std::size_t width) {
  const std::string& subject = refusal.subject;
  if (refusal.lead.size() + subject.size() + refusal.rest.size() <= width) {
    return refusal.lead + subject + refusal.rest;
  }
  const std::string ellipsis = "...";
  const std::size_t fixed = refusal.lead.size() + ellipsis.size() + refusal.rest.size();
  // Even beside a long reason the name keeps its last few characters, and
  // the reason's end gives way instead.
  constexpr std::size_t kLeastKept = 8;
  const std::size_t keep =
      std::min(subject.size(), std::max(kLeastKept, width - std::min(width, fixed)));
  const std::string text =
      refusal.lead + ellipsis + subject.substr(subject.size() - keep) + refusal.rest;
  return text.substr(0, width);
}
