// A file size limit (RLIMIT_FSIZE: SIGXFSZ, or EFBIG where that is caught or
// ignored) at every 512-byte step of piksmith's save: the definition file
// is its old bytes afterwards, or the new ones once the limit lets the save
// through; never anything else. Every limit below the new file's size must
// stop the save (a save that went through anyway would show that the limit
// never bit), and a stopped save keeps the editor open with the edits.
#include <signal.h>

#include <string>

#include "driver.h"
#include "programs.h"

namespace {

constexpr int kLines = 2000;
const std::string kName = "LIMIT.MDF";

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
  // A refused save leaves the list below the dialog, its last line edited.
  const bool kept = end == SaveEnd::Refused && LastEditShown(s);
  const std::string screen = ScreenDump(s);
  if (end == SaveEnd::Saved) {
    SendBytes(s, "n");
  } else if (!s.status.ended) {
    SendSignal(s, SIGTERM);
  }
  WaitExit(s);
  const std::optional<std::string> now = ReadFileBytes(kName);
  std::string result = SavedFileState(now, old, edited) + " " + std::string(SaveEndWord(end));
  if (kept) result += " kept";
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
  if (end == SaveEnd::Refused && !kept) line += ", the edits not shown:\n" + screen;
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
  int mustStop = 0, stopped = 0, mustSave = 0, saved = 0, kept = 0, left = 0, ended = 0;
  for (int step = 0; step < steps; ++step) {
    const std::string& r = results[static_cast<std::size_t>(step)];
    const bool below = 512L * step < size;
    (below ? mustStop : mustSave) += 1;
    const bool didStop = r.starts_with("old") && (HasWord(r, "refused") || HasWord(r, "ended"));
    if (below && didStop) ++stopped;
    if (!below && r.starts_with("new") && HasWord(r, "saved")) ++saved;
    if (HasWord(r, "kept")) ++kept;
    if (HasWord(r, "ended")) ++ended;
    if (HasWord(r, "left")) ++left;
  }
  const SaveTally t = TallySaves(results);
  const std::string figures = "saves stopped " + std::to_string(stopped) + "/" +
                              std::to_string(mustStop) + " (limits under " + std::to_string(size) +
                              " B), editor kept open with the edits " + std::to_string(kept) + "/" +
                              std::to_string(stopped) + " (program ended " + std::to_string(ended) +
                              "), saved " + std::to_string(saved) + "/" + std::to_string(mustSave) +
                              "; not intact " + std::to_string(t.damaged) +
                              (t.unreached ? ", not reached " + std::to_string(t.unreached) : "") +
                              ", files left " + std::to_string(left);
  PrintRow("3", "RLIMIT_FSIZE at each 512 B of a " + std::to_string(size) + "-byte save", figures,
           t.damaged == 0 && t.unreached == 0 && left == 0 && stopped == mustStop &&
               saved == mustSave && kept == stopped);
  return 0;
}
