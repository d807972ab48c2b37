#include "editor/kept_copy_offer.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <vector>

#include "console/boxes.h"
#include "console/video.h"
#include "editor/file_refusal.h"
#include "editor/save_file.h"
#include "format/kept_copies.h"

namespace {

constexpr int kWidth = 59;
// Rows of the inner window (screen rows 6-12).
constexpr int kWhatRow = 2, kCopyRow = 3, kWrittenRow = 4, kQuestionRow = 6, kTroubleRow = 7;
constexpr std::string_view kQuestion = "   TAKE it, KEEP both, or DISCARD it? [T/K/D] ";

enum class Answer { Take, Keep, Discard };

std::string WrittenAt(long long seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (!::localtime_r(&t, &local)) return {};
  char text[64];
  std::snprintf(text, sizeof text, "   written %04d-%02d-%02d %02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
  return text;
}

// T, K or D in either case; any other key beeps.
Answer AskTakeKeepDiscard(Console& con) {
  for (;;) {
    const Key key = ReadKeyPress(con);
    char32_t code = key.code;
    if (code >= 'a' && code <= 'z') code -= 32;
    if (!key.extended && (code == 'T' || code == 'K' || code == 'D')) {
      const Answer answer = code == 'T'   ? Answer::Take
                            : code == 'K' ? Answer::Keep
                                          : Answer::Discard;
      Write(con, answer == Answer::Take ? "Take" : answer == Answer::Keep ? "Keep" : "Discard");
      Delay(con, 300);
      return answer;
    }
    WriteChar(con, 7);
  }
}

// True when the lines are now to be loaded from the copy. `target` is the
// file a save of `name` writes.
bool OfferCopy(Editor& editor, const std::string& name, const std::string& target,
               const FoundCopy& copy) {
  Console& con = editor.con;
  const EditorColors& colors = editor.colors;
  DrawFramedWindow(con, 10, 5, 70, 13, "Kept copy", colors.PromptFrameFg, colors.PromptFrameBg,
                   colors.PromptTextFg, colors.PromptTextBg);
  ClrScr(con);
  const Refusal what = copy.kind == CopyKind::Recover
                           ? Refusal{" A save of ", name, " was cut short; its new text is in"}
                           : Refusal{" Edits of ", name, " were not saved; they are kept in"};
  WriteRefusalRow(con, kWhatRow, what, kWidth);
  WriteRefusalRow(con, kCopyRow, {"   ", copy.path, ""}, kWidth);
  GotoXY(con, 1, kWrittenRow);
  Write(con, WrittenAt(copy.modifiedSec));
  for (;;) {
    GotoXY(con, 1, kQuestionRow);
    ClrEol(con);
    Write(con, kQuestion);
    HideCursor(con, false);
    const Answer answer = AskTakeKeepDiscard(con);
    HideCursor(con, true);
    if (answer == Answer::Keep) return false;
    int err = 0;
    if (!StillTheCopy(copy)) {
      err = ENOENT;
    } else if (answer == Answer::Discard) {
      err = RemoveCopy(copy);
      if (err == 0) return false;
    } else {
      // Keep the file open until the copy is open: if the copy fails to
      // open, the file is loaded instead.
      TextReader reader;
      err = OpenTextReader(reader, copy.path);
      if (err == 0) {
        const FileStamp opened = StampOf(reader.fd);
        if (opened.device == copy.device && opened.inode == copy.inode) {
          CloseTextReader(editor.reader);
          editor.reader = reader;
          editor.takenCopy = copy.path;
          // Once its text is saved into the file, the copy is redundant.
          editor.spentOnSave.push_back({target, copy});
          return true;
        }
        CloseTextReader(reader);
        err = ENOENT;
      }
    }
    const std::string verb =
        answer == Answer::Discard ? " Cannot remove it: " : " Cannot read it: ";
    WriteRefusalRow(con, kTroubleRow, {verb, "", ErrnoText(err)}, kWidth);
    WriteChar(con, 7);
  }
}

}  // namespace

void OfferKeptCopies(Editor& editor, const std::string& name) {
  editor.takenCopy.clear();
  // Copies of a file left earlier in this run are kept for a later session:
  // found again now, they are offered like any other.
  editor.spentOnSave.clear();
  int error = 0;
  const std::string target = SaveTargetOf(name, error);
  const std::vector<FoundCopy> copies =
      FindCopies(target, FullPathOf(target), CacheDirectoryPath());
  for (const FoundCopy& copy : copies) {
    if (OfferCopy(editor, name, target, copy)) return;
  }
}
