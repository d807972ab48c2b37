// A file size limit (RLIMIT_FSIZE: SIGXFSZ, or EFBIG where that is caught or
// ignored) at every 512-byte step of piksmith's save: the definition file
// is its old bytes afterwards, or the new ones once the limit lets the save
// through; never anything else.
#include <string>

#include "driver.h"
#include "programs.h"

namespace {

constexpr int kLines = 2000;
const std::string kName = "LIMIT.MDF";

}  // namespace

int main(int argc, char** argv) {
  const DriverOptions options = ParseOptions(argc, argv, kLines);
  const std::string old = ManyLineFile(static_cast<int>(options.count), kName);
  const std::string edited = EditedBothEnds(old);
  // From no byte at all to the whole new file and one step beyond.
  const int steps = static_cast<int>(edited.size() / 512) + 2;

  const std::vector<std::string> results = RunInWorkers(options.jobs, steps, [&](int step) {
    const long limit = 512L * step;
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
      return std::string("unreached");
    }
    WaitUntil(
        s, [](const PtySession& p) { return p.status.ended || ScreenHasText(p, kAnotherQuestion); },
        60000);
    if (!s.status.ended) SendBytes(s, "n");
    WaitExit(s);
    const std::optional<std::string> now = ReadFileBytes(kName);
    std::string result = SavedFileState(now, old, edited);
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
    Note(line);
    return result;
  });

  const SaveTally t = TallySaves(results);
  int left = 0;
  for (const std::string& r : results) {
    if (r.ends_with(" left")) ++left;
  }
  const std::string figures =
      "intact " + std::to_string(t.old + t.fresh) + " (old " + std::to_string(t.old) + ", saved " +
      std::to_string(t.fresh) + "), not intact " + std::to_string(t.damaged) +
      (t.unreached ? ", not reached " + std::to_string(t.unreached) : "") + " (limits 0-" +
      std::to_string(512L * (steps - 1)) + " B; files left " + std::to_string(left) + ")";
  PrintRow("3", "RLIMIT_FSIZE at each 512 B of a " + std::to_string(edited.size()) + "-byte save",
           figures, t.damaged == 0 && t.unreached == 0 && t.fresh >= 1);
  return 0;
}
