// A file size limit (RLIMIT_FSIZE: SIGXFSZ, or EFBIG where that is caught or
// ignored) at every 512-byte step of piksmith's save: the definition file
// is its old bytes afterwards, or the new ones once the limit lets the save
// through; never anything else. Every limit below the new file's size must
// stop the save (a save that went through anyway would show that the limit
// never bit), with the system's reason for it shown; a stopped save keeps
// the editor open with the edits: N to trying again, to another name and
// to leaving without saving goes back to the list as it was, edits and
// all, from which the editor is then left without saving.
#include <signal.h>

#include <string>
#include <utility>

#include "driver.h"
#include "programs.h"
#include "pty_keys.h"

namespace {

constexpr int kLines = 2000;
const std::string kName = "LIMIT.MDF";
// EFBIG in the system's words, as the failed save shows it.
constexpr std::string_view kLimitReason = "Cannot save LIMIT.MDF: File too large";

// After a refused save: no to each choice, back to the list with the
// edits, then out through the dialog without saving. Empty when all went
// so, else what did not.
std::string DeclineAndLeave(PtySession& s) {
  const std::pair<std::string_view, std::string_view> answers[] = {
      {kTryAgainQuestion, kOtherNameQuestion}, {kOtherNameQuestion, kLeaveQuestion}};
  for (const auto& [asked, next] : answers) {
    SendBytes(s, "n");
    if (!WaitShown(s, next)) {
      return "no \"" + std::string(next) + "\" after N to \"" + std::string(asked) + "\"";
    }
  }
  SendBytes(s, "n");
  if (!WaitUntil(s, BackAtTheEditedList) || !WaitQuiet(s)) {
    return "not back at the list with the edits";
  }
  SendBytes(s, KeySequence(TermKey::Esc));
  if (!WaitShown(s, kSaveQuestion)) return "no save question the second time";
  SendBytes(s, "n");
  if (!WaitShown(s, kAnotherQuestion)) return "no question for another file";
  SendBytes(s, "n");
  if (!WaitExit(s) || !s.status.exited || s.status.code != 0) {
    return "left with " + DescribeEnd(s.status);
  }
  return {};
}

// What one limit did, as words: the file's state, then how the save ended.
std::string OneLimit(const DriverOptions& options, long limit, const std::string& old,
                     const std::string& edited) {
  Scratch dir(options.work, "limit");
  WriteFileBytes(kName, old);
  PtySession s;
  std::string why;
  const PtyOptions program =
      WithFileSizeLimit(OnTerminal({ProgramPath(options, "piksmith"), kName}), limit);
  if (!StartShown(
          s, program, [](const PtySession& p) { return EditorShows(p, kName); }, &why) ||
      !EditBothEnds(s) || !AskToSave(s)) {
    Note("limit " + std::to_string(limit) + ": " + why);
    return "unreached";
  }
  const SaveEnd end = AwaitSaveEnd(s);
  const bool reason = end == SaveEnd::Refused && ScreenHasText(s, kLimitReason);
  const std::string screen = ScreenDump(s);
  std::string wrong;
  if (end == SaveEnd::Saved) {
    if (!WaitShown(s, kAnotherQuestion)) {
      wrong = "no question for another file";
    } else {
      SendBytes(s, "n");
      if (!WaitExit(s) || !s.status.exited || s.status.code != 0) {
        wrong = "left with " + DescribeEnd(s.status);
      }
    }
  } else if (end == SaveEnd::Refused) {
    wrong = DeclineAndLeave(s);
  }
  if (!s.status.ended) SendSignal(s, SIGTERM);
  WaitExit(s);
  const std::optional<std::string> now = ReadFileBytes(kName);
  std::string result = SavedFileState(now, old, edited) + " " + std::string(SaveEndWord(end));
  if (reason) result += " told";
  if (end == SaveEnd::Refused && wrong.empty()) result += " kept";
  if (end == SaveEnd::Saved && wrong.empty()) result += " closed";
  const std::vector<std::string> names = DirectoryNames(".");
  const bool left = names != std::vector<std::string>{kName};
  if (left) result += " left";
  std::string line =
      "limit " + std::to_string(limit) + ": " + result + ", " + DescribeEnd(s.status);
  if (result.starts_with("damaged")) {
    line += now ? ", " + std::to_string(now->size()) + " bytes" : ", no file";
  }
  if (left) {
    for (const std::string& name : names) line += " [" + name + "]";
  }
  if (end == SaveEnd::Refused && !reason) line += ", the reason not shown";
  if (!wrong.empty()) line += ", " + wrong + ":\n" + ScreenDump(s);
  if (end == SaveEnd::Refused && (!reason || !wrong.empty())) {
    line += "\nat the failure:\n" + screen;
  }
  Note(line);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const DriverOptions options = ParseOptions(argc, argv, kLines);
  const std::string old = ManyLineFile(static_cast<int>(options.count), kName);
  const std::string edited = EditedBothEnds(old);
  // From no byte at all to the whole new file and one step beyond.
  const int steps = static_cast<int>(edited.size() / 512) + 2;
  const long size = static_cast<long>(edited.size());

  const std::vector<std::string> results = RunInWorkers(
      options.jobs, steps, [&](int step) { return OneLimit(options, 512L * step, old, edited); });

  // A limit below the new file's size cannot let it be written whole.
  int mustStop = 0, stopped = 0, mustSave = 0, saved = 0, told = 0, kept = 0, left = 0, ended = 0;
  for (int step = 0; step < steps; ++step) {
    const std::string& r = results[static_cast<std::size_t>(step)];
    const bool below = 512L * step < size;
    (below ? mustStop : mustSave) += 1;
    const bool didStop = r.starts_with("old") && (HasWord(r, "refused") || HasWord(r, "ended"));
    if (below && didStop) ++stopped;
    if (!below && r.starts_with("new") && HasWord(r, "saved") && HasWord(r, "closed")) ++saved;
    if (HasWord(r, "told")) ++told;
    if (HasWord(r, "kept")) ++kept;
    if (HasWord(r, "ended")) ++ended;
    if (HasWord(r, "left")) ++left;
  }
  const SaveTally t = TallySaves(results);
  const std::string figures =
      "saves stopped " + std::to_string(stopped) + "/" + std::to_string(mustStop) +
      " (limits under " + std::to_string(size) + " B), \"File too large\" said " +
      std::to_string(told) + "/" + std::to_string(stopped) + ", editor kept open with the edits " +
      std::to_string(kept) + "/" + std::to_string(stopped) + " (program ended " +
      std::to_string(ended) + "), saved " + std::to_string(saved) + "/" + std::to_string(mustSave) +
      "; not intact " + std::to_string(t.damaged) +
      (t.unreached ? ", not reached " + std::to_string(t.unreached) : "") + ", files left " +
      std::to_string(left);
  PrintRow("3", "RLIMIT_FSIZE at each 512 B of a " + std::to_string(size) + "-byte save", figures,
           t.damaged == 0 && t.unreached == 0 && left == 0 && stopped == mustStop &&
               saved == mustSave && told == stopped && kept == stopped);
  return 0;
}
