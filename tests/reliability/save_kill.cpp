// SIGKILL at random moments of piksmith's save of a 200,000-line file:
// afterwards the file holds its old bytes or its new ones, whole, never a
// mix of both nor a part of either.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>

#include "driver.h"
#include "programs.h"

namespace {

constexpr int kLines = 200000;
const std::string kName = "BIG.MDF";

struct Outcome {
  std::string kind;  // "old", "new" or "damaged"
  bool tempLeft = false;
};

// Starts the editor on a fresh copy of the file and makes the edit, ready
// for the save question.
bool ReadyToSave(PtySession& s, const DriverOptions& options, const std::string& old,
                 std::string* why) {
  WriteFileBytes(kName, old);
  if (!StartShown(
          s, OnTerminal({ProgramPath(options, "piksmith"), kName}),
          [](const PtySession& p) { return EditorShows(p, kName); }, why)) {
    return false;
  }
  if (!EditBothEnds(s)) {
    *why = "the edit was not taken:\n" + ScreenDump(s);
    return false;
  }
  return true;
}

Outcome Judge(const std::string& old, const std::string& edited, const std::string& where) {
  Outcome o;
  const std::optional<std::string> now = ReadFileBytes(kName);
  o.kind = SavedFileState(now, old, edited);
  if (o.kind == "damaged") {
    Note(where + ": " +
         (now ? std::to_string(now->size()) + " bytes, differs from the old at " +
                    std::to_string(FirstDifference(*now, old)) + " and from the new at " +
                    std::to_string(FirstDifference(*now, edited))
              : std::string("no file")));
  }
  for (const std::string& name : DirectoryNames(".")) {
    if (name != kName) o.tempLeft = true;
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const DriverOptions options = ParseOptions(argc, argv, 100);
  const std::string old = ManyLineFile(kLines, kName);
  const std::string edited = EditedBothEnds(old);

  // One whole save, timed from the Y to the next question: the moments
  // are drawn from that span and a little beyond it.
  long spanUs = 0;
  {
    Scratch dir(options.work, "calibrate");
    PtySession s;
    std::string why;
    if (!ReadyToSave(s, options, old, &why) || !AskToSave(s)) {
      Note("calibration: " + why);
      PrintRow("2", "SIGKILL during a 200,000-line save", "the editor did not save", false);
      return 1;
    }
    const std::int64_t start = NowMs();
    WaitUntil(
        s, [](const PtySession& p) { return ScreenHasText(p, kAnotherQuestion); }, 60000);
    spanUs = (NowMs() - start) * 1000;
    SendBytes(s, "n");
    WaitExit(s);
    if (ReadFileBytes(kName) != edited) {
      Note("calibration: the saved file is not the edited one");
      PrintRow("2", "SIGKILL during a 200,000-line save", "a whole save came out wrong", false);
      return 1;
    }
  }
  Note("a whole save takes " + std::to_string(spanUs / 1000) + " ms");
  const long range = std::max(1L, spanUs * 13 / 10);

  const std::vector<std::string> results =
      RunInWorkers(options.jobs, static_cast<int>(options.count), [&](int i) {
        std::mt19937 random(options.seed + static_cast<std::uint32_t>(i));
        const long delayUs = std::uniform_int_distribution<long>(0, range)(random);
        Scratch dir(options.work, "kill");
        PtySession s;
        std::string why;
        if (!ReadyToSave(s, options, old, &why) || !AskToSave(s)) {
          Note("run " + std::to_string(i) + ": " + why);
          return std::string("unreached");
        }
        ::usleep(static_cast<useconds_t>(delayUs));
        ::kill(s.pid, SIGKILL);
        WaitExit(s);
        const Outcome o = Judge(old, edited, "kill at " + std::to_string(delayUs) + " us");
        Note("kill at " + std::to_string(delayUs) + " us: " + o.kind +
             (o.tempLeft ? " (temporary left)" : ""));
        if (!o.tempLeft) return o.kind;
        // What the killed save left behind must not stand in the way of the
        // next one.
        PtySession again;
        const bool saved = ReadyToSave(again, options, old, &why) && AskToSave(again) &&
                           WaitForText(again, kAnotherQuestion, 60000);
        SendBytes(again, "n");
        WaitExit(again);
        const bool whole = saved && ReadFileBytes(kName) == edited;
        if (!whole) Note("  the next save did not succeed: " + why + ScreenDump(again));
        return o.kind + (whole ? " temp" : " temp blocked");
      });

  const SaveTally t = TallySaves(results);
  int temps = 0, blocked = 0;
  for (const std::string& r : results) {
    if (r.find(" temp") != std::string::npos) ++temps;
    if (r.ends_with(" blocked")) ++blocked;
  }
  const std::string figures = "old " + std::to_string(t.old) + ", new " + std::to_string(t.fresh) +
                              ", mixed/cut " + std::to_string(t.damaged) +
                              (t.unreached ? ", not reached " + std::to_string(t.unreached) : "") +
                              " (save " + std::to_string(spanUs / 1000) + " ms; temp left " +
                              std::to_string(temps) + ", next save failed " +
                              std::to_string(blocked) + ")";
  PrintRow("2", "SIGKILL at " + std::to_string(options.count) + " moments of a 200,000-line save",
           figures, t.damaged == 0 && t.unreached == 0 && blocked == 0);
  return 0;
}
