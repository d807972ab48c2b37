// The programs as the drivers see them.
#include "programs.h"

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

bool EditBothEnds(PtySession& s) {
  // The first line is a comment: ">" makes it an Output Msg line.
  SendBytes(s, ">");
  if (!WaitUntil(s, [](const PtySession& p) { return LabelOnRow(p, 1) == "Output Msg"; })) {
    return false;
  }
  SendBytes(s, KeySequence(TermKey::End));
  // The last line, "#END OF ...", is then the current one, on the list's
  // last row once the page has moved.
  if (!WaitQuiet(s, 150)) return false;
  SendBytes(s, "%");
  return WaitUntil(
             s, [](const PtySession& p) { return LabelOfLineWith(p, "END OF") == "Title     "; }) &&
         WaitQuiet(s);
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

SaveEnd AwaitSaveEnd(PtySession& s, int deadlineMs, int quietMs) {
  const std::int64_t until = NowMs() + deadlineMs;
  std::int64_t lastBytes = s.lastByteMs;
  std::int64_t stillSince = NowMs();
  for (;;) {
    if (ScreenHasText(s, kSavedText)) return SaveEnd::Saved;
    if (s.status.ended || s.hungUp) {
      WaitExit(s);
      // A program that ended may have cleared what it said.
      const bool said =
          ScreenHasText(s, kSavedText) || s.transcript.find(" DONE.") != std::string::npos;
      return said ? SaveEnd::Saved : SaveEnd::Ended;
    }
    const std::int64_t now = NowMs();
    if (s.lastByteMs != lastBytes) {
      lastBytes = s.lastByteMs;
      stillSince = now;
    }
    if (now - stillSince >= quietMs) return SaveEnd::Refused;
    if (now >= until) return SaveEnd::Hung;
    Pump(s, 20);
  }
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
  if (kRecoveryWord.empty()) return false;
  const std::string lead = std::string(file) + "." + std::string(kRecoveryWord);
  return name.size() > lead.size() && name.starts_with(lead);
}

bool RecoveryOffered(const PtySession& s) {
  return !kRecoveryOfferText.empty() && ScreenHasText(s, kRecoveryOfferText);
}
