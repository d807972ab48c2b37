#include "editor/file_refusal.h"

#include <algorithm>
#include <cerrno>

#include "console/console.h"
#include "editor/shown_name.h"
#include "format/file_calls.h"
#include "format/regular_file.h"

namespace {

// Lower-cases strerror's text, which follows a colon ("permission denied").
std::string Lowered(std::string text) {
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] + 32);
  return text;
}

std::string KindWords(FileKind kind) {
  const std::string_view word = FileKindWord(kind);
  return word.empty() ? " is not a file" : " is a " + std::string(word) + ", not a file";
}

// The directory a new file of that name would be created in.
std::string DirectoryOf(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

}  // namespace

Refusal FileRefusal(const std::string& name) {
  const OpenedFile file = OpenRegularFile(name, kOpenReadWrite);
  if (file.fd >= 0) {
    // It opens, so FileExists refused it for lacking a write permission bit.
    QuietClose(file.fd);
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
  // A dangling symbolic link: creating the name would fail on the link.
  FileStatus st;
  if (QuietLstat(name, st) == 0) return {"", name, " is a link to a missing file"};
  // Check now rather than after the user agreed to create it.
  if (const int err = SysMayAccess(DirectoryOf(name), kMayWrite | kMayExecute)) {
    return CreateRefusal(name, err);
  }
  return {};
}

Refusal CreateRefusal(const std::string& name, int err) {
  return {"", name, " cannot be created: " + Lowered(ErrnoText(err))};
}

std::u32string RefusalText(const Refusal& refusal, int columns) {
  const std::u32string lead = ShownName(refusal.lead);
  const std::u32string subject = ShownName(refusal.subject);
  const std::u32string rest = ShownName(refusal.rest);
  const int subjectWidth = TextWidth(subject);
  if (TextWidth(lead) + subjectWidth + TextWidth(rest) <= columns) return lead + subject + rest;
  const std::u32string ellipsis = U"...";
  const int fixed = TextWidth(lead) + TextWidth(ellipsis) + TextWidth(rest);
  // Even with a long reason the name keeps its last few cells; the reason
  // is truncated instead.
  constexpr int kLeastKept = 8;
  const int keep = std::min(subjectWidth, std::max(kLeastKept, columns - std::min(columns, fixed)));
  // A subject that fits whole is not marked as truncated.
  const std::u32string shown =
      keep < subjectWidth ? ellipsis + std::u32string(FittedEnd(subject, keep)) : subject;
  const std::u32string text = lead + shown + rest;
  return std::u32string(FittedText(text, columns));
}

void WriteRefusalRow(Console& con, int row, const Refusal& text, int columns) {
  GotoXY(con, 1, row);
  ClrEol(con);
  if (text.lead.empty() && text.subject.empty() && text.rest.empty()) return;
  WriteCells(con, RefusalText(text, columns));
}
