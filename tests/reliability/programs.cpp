// The programs as the drivers see them.
#include "programs.h"

#include <algorithm>
#include <cctype>

#include "pty_keys.h"

std::string ManyLineFile(int lines, std::string_view name) {
  static const char kKinds[] = ".%*?^@+!-=><#";
  std::string text;
  for (int i = 0; i + 1 < lines; ++i) {
    text += kKinds[i % 13];
    text += "line " + std::to_string(i) + " ";
    text.append(static_cast<std::size_t>(i * 7 % 70), static_cast<char>('a' + i % 26));
    text += "\r\n";
  }
  text += "#END OF " + std::string(name) + "\r\n";
  return text;
}

bool EditorShows(const PtySession& s, std::string_view file) {
  return RowText(s, 2).find("Menu Definition File") != std::string::npos &&
         RowText(s, 25).find(file) != std::string::npos;
}

bool MenuShows(const PtySession& s, std::string_view title) {
  return RowText(s, 2).find(title) != std::string::npos && ScreenHasText(s, "MENU 1 OF");
}

namespace {

// The kind label of the list's row (1-based within the list).
std::string LabelOnRow(const PtySession& s, int listRow) {
  // Columns 3-12 of the screen; the frame's rules are several bytes of UTF-8.
  const std::u32string row = VtRowText(s.vt, listRow + 4);
  return row.size() >= 12 ? Utf8(std::u32string_view(row).substr(2, 10)) : std::string();
}

// The current line's prefix cell (screen column 16) is in reverse video:
// on white, shown as background 7 of the terminal's eight, which no other
// prefix has.
bool CurrentLineHas(const PtySession& s, std::string_view text) {
  for (int r = 1; r <= 19; ++r) {
    if (RowText(s, r + 4).find(text) != std::string::npos && CellAt(s, 16, r + 4).bg == 7) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string LabelOfLineWith(const PtySession& s, std::string_view text) {
  for (int r = 1; r <= 19; ++r) {
    if (RowText(s, r + 4).find(text) != std::string::npos) return LabelOnRow(s, r);
  }
  return {};
}

bool LastEditShown(const PtySession& s) {
  return LabelOfLineWith(s, "END OF") == "Title     ";
}

bool BackAtTheEditedList(const PtySession& s) {
  return !ScreenHasText(s, kExitDialogTitle) && LastEditShown(s) && CurrentLineHas(s, "END OF");
}

bool EditBothEnds(PtySession& s) {
  // The first line is a comment: ">" makes it an Output Msg line.
  SendBytes(s, ">");
  if (!WaitUntil(s, [](const PtySession& p) { return LabelOnRow(p, 1) == "Output Msg"; })) {
    return false;
  }
  // The last line, "#END OF ...", is then the current one, on the list's
  // last row once the page has moved.
  SendBytes(s, KeySequence(TermKey::End));
  if (!WaitUntil(s, [](const PtySession& p) { return CurrentLineHas(p, "END OF"); })) {
    return false;
  }
  SendBytes(s, "%");
  return WaitUntil(s, LastEditShown) && WaitQuiet(s);
}

std::string EditedBothEnds(std::string bytes) {
  if (!bytes.empty()) bytes[0] = '>';
  const std::size_t last = bytes.rfind("\r\n", bytes.size() >= 3 ? bytes.size() - 3 : 0);
  const std::size_t start = last == std::string::npos ? 0 : last + 2;
  if (start < bytes.size()) bytes[start] = '%';
  return bytes;
}

std::string SavedFileState(const std::optional<std::string>& now, const std::string& old,
                           const std::string& edited) {
  return now == old ? "old" : now == edited ? "new" : "damaged";
}

SaveTally TallySaves(const std::vector<std::string>& results) {
  SaveTally t;
  for (const std::string& r : results) {
    if (r.starts_with("old")) {
      ++t.old;
    } else if (r.starts_with("new")) {
      ++t.fresh;
    } else if (r.starts_with("damaged")) {
      ++t.damaged;
    } else {
      ++t.unreached;
    }
  }
  return t;
}

bool AskToSave(PtySession& s) {
  SendBytes(s, KeySequence(TermKey::Esc));
  if (!WaitForText(s, kSaveQuestion) || !WaitQuiet(s)) return false;
  SendBytes(s, "y");
  return true;
}

SaveEnd AwaitSaveEnd(PtySession& s, int deadlineMs) {
  const bool seen = WaitUntil(
      s,
      [](const PtySession& p) {
        return ScreenHasText(p, kSavedText) ||
               (ScreenHasText(p, kSaveFailedText) && ScreenHasText(p, kTryAgainQuestion)) ||
               p.status.ended;
      },
      deadlineMs);
  if (ScreenHasText(s, kSavedText)) return SaveEnd::Saved;
  if (ScreenHasText(s, kTryAgainQuestion)) {
    WaitQuiet(s);
    return SaveEnd::Refused;
  }
  if (!seen && !s.status.ended && !s.hungUp) return SaveEnd::Hung;
  WaitExit(s);
  // A program that ended may have cleared what it said.
  return s.transcript.find(" DONE.") != std::string::npos ? SaveEnd::Saved : SaveEnd::Ended;
}

std::string_view SaveEndWord(SaveEnd end) {
  switch (end) {
    case SaveEnd::Saved:
      return "saved";
    case SaveEnd::Refused:
      return "refused";
    case SaveEnd::Ended:
      return "ended";
    case SaveEnd::Hung:
      break;
  }
  return "hung";
}

bool IsRecoveryCopyName(std::string_view name, std::string_view file) {
  const std::string lead = std::string(file) + "." + std::string(kRecoveryWord) + "-";
  if (name.size() != lead.size() + 6 || !name.starts_with(lead)) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(lead.size()), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

bool RecoveryOffered(const PtySession& s) {
  return ScreenHasText(s, kRecoveryOfferText);
}
