/*
 * Maps a line's first character to its kind, and a kind to its fixed-width label through a table
 * indexed by the enum's value.
 */
#include "format/line_kind.h"

#include <array>

namespace {

// Indexed by LineKind; the order must follow the enum.
constexpr std::array<std::string_view, 12> kLabels = {
    "Comment   ", "Title     ", "Selection ", "Descriptn ", "Password  ", "Load a MDF",
    "Execute   ", "Exec/Pause", "Output Msg", "Get Input ", "End of MDF", "??????????",
};
// Fails to compile when a kind is added before Unrecognized without enlarging the table; it cannot
// detect labels in the wrong order.
static_assert(kLabels.size() == static_cast<std::size_t>(LineKind::Unrecognized) + 1);

}  // namespace

LineKind ClassifyLine(std::uint8_t first) {
  switch (first) {
    case '.':
      return LineKind::Comment;
    case '%':
      return LineKind::Title;
    case '*':
      return LineKind::Selection;
    case '?':
      return LineKind::Description;
    case '^':
      return LineKind::Password;
    case '@':
      return LineKind::LoadMdf;
    case '+':
    case '!':
    case '-':
      // Three characters share this kind, so code that must tell them apart has to look at the
      // character itself.
      return LineKind::Execute;
    case '=':
      return LineKind::ExecPause;
    case '>':
      return LineKind::OutputMsg;
    case '<':
      return LineKind::GetInput;
    case '#':
      return LineKind::EndOfMdf;
    default:
      return LineKind::Unrecognized;
  }
}

LineKind ClassifyLine(std::string_view line) {
  if (line.empty()) return LineKind::Unrecognized;
  // char may be signed; the cast turns bytes above 7Fh into 128 to 255, which match no case.
  return ClassifyLine(static_cast<std::uint8_t>(line.front()));
}

std::string_view KindLabel(LineKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  // A value outside the enum (a corrupt byte) maps to unrecognised, not out of bounds.
  if (index >= kLabels.size()) return kLabels.back();
  return kLabels[index];
}

bool IsEndingKind(LineKind kind) {
  return kind == LineKind::Selection || kind == LineKind::Title || kind == LineKind::EndOfMdf ||
         kind == LineKind::LoadMdf;
}
