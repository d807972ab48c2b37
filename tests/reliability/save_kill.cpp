// SIGKILL at random moments of piksmith's save of a 200,000-line file, by
// both of its ways: renaming a new file over the old one, and, for a file
// with a second hard link, writing the new contents into the file itself.
// Afterwards the file holds its old bytes or its new ones, whole, never a
// mix of both nor a part of either; written in place it may instead be cut,
// when a whole recovery copy lies beside it and the next session offers it:
// taken and saved, the file is the copy's text and nothing else is left.
// Each kill is aimed at a point of the save's progress, and counts as
// landing during the save when the save left a file of its own behind
// (nothing else writes in the directory, and SIGKILL lets nothing be
// cleaned up): a share of the kills must, or the row counts nothing.
// --count kills for each way.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "driver.h"
#include "programs.h"
#include "pty_keys.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLines = 200000;
const std::string kName = "BIG.MDF";
// The in-place save's second name for the same file.
const std::string kLink = "LINK.MDF";

// At least this share of each way's kills must land during the save, and of
// the in-place ones this share within the write in place itself.
constexpr int kDuringPercent = 50;
constexpr int kInWritePercent = 20;

enum class SaveWay { Rename, InPlace };

const char* WayName(SaveWay way) {
  return way == SaveWay::Rename ? "renamed over the old" : "in place, two hard links";
}

void PlaceFile(SaveWay way, const std::string& bytes) {
  std::error_code ignored;
  fs::remove(kLink, ignored);
  WriteFileBytes(kName, bytes);
  if (way == SaveWay::InPlace) fs::create_hard_link(kName, kLink);
}

// Files in the directory that are not the definition file's names: what a
// save in progress has made.
std::vector<std::string> Leftovers() {
  std::vector<std::string> left;
  for (const std::string& name : DirectoryNames(".")) {
    if (name != kName && name != kLink) left.push_back(name);
  }
  return left;
}

struct FileId {
  ino_t inode = 0;
  off_t size = -1;
  long long mtimeNs = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

FileId IdOf(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return {};
  return {st.st_ino, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
}

bool LinksKept() {
  const FileId a = IdOf(kName), b = IdOf(kLink);
  return a.size >= 0 && a.inode == b.inode;
}

long MicrosNow() {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count());
}

// Starts the editor on a fresh copy of the file and makes the edit, ready
// for the save question.
bool ReadyToSave(PtySession& s, const DriverOptions& options, SaveWay way, const std::string& old,
                 std::string* why) {
  PlaceFile(way, old);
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

// When, counted from the Y, the save's own file appeared, the definition
// file changed (its contents cut, or another file renamed over it), the
// save's file was gone, and DONE was shown.
struct Timeline {
  long bornUs = -1, cutUs = -1, goneUs = -1, doneUs = -1;
};

std::string Describe(const Timeline& t) {
  return "its file made at " + std::to_string(t.bornUs) + " us, the file changed at " +
         std::to_string(t.cutUs) + " us, its file gone at " + std::to_string(t.goneUs) +
         " us, DONE at " + std::to_string(t.doneUs) + " us";
}

// How long the save's own file lived, the write in place took (from the
// file's change to the end of the save's file) and the whole save took.
struct Spans {
  long fileUs = 0, inPlaceUs = 0, saveUs = 0;
};

Spans SpansOf(const Timeline& t) {
  return {t.goneUs - t.bornUs, t.goneUs - t.cutUs, t.doneUs};
}

// One whole save, watched as closely as the directory can be read.
bool Calibrate(const DriverOptions& options, SaveWay way, const std::string& old,
               const std::string& edited, Timeline* t, std::string* why) {
  Scratch dir(options.work, "calibrate");
  PtySession s;
  if (!ReadyToSave(s, options, way, old, why) || !AskToSave(s)) return false;
  const FileId before = IdOf(kName);
  const long startUs = MicrosNow();
  while (MicrosNow() - startUs < 60000000L && !s.status.ended) {
    // Looked at every quarter millisecond: a watch that never rests slows
    // the save it watches.
    Pump(s, 0);
    ::usleep(250);
    const long at = MicrosNow() - startUs;
    const bool left = !Leftovers().empty();
    if (left && t->bornUs < 0) t->bornUs = at;
    if (!left && t->bornUs >= 0 && t->goneUs < 0) t->goneUs = at;
    if (t->cutUs < 0 && !(IdOf(kName) == before)) t->cutUs = at;
    if (ScreenHasText(s, kSavedText)) {
      t->doneUs = at;
      break;
    }
  }
  SendBytes(s, "n");
  WaitExit(s);
  if (t->doneUs < 0 || t->bornUs < 0 || t->goneUs < 0 || t->cutUs < 0) {
    *why = "the save was not seen whole: " + Describe(*t) + "\n" + ScreenDump(s);
    return false;
  }
  if (ReadFileBytes(kName) != edited || (way == SaveWay::InPlace && !LinksKept())) {
    *why = "the saved file is not the edited one";
    return false;
  }
  return true;
}

// The next session on the file offers the recovery copy, takes it, and
// saves it as the file: "taken", or what went wrong.
std::string TakeOffer(const DriverOptions& options, const std::string& copy,
                      const std::string& copyBytes) {
  PtySession s;
  std::string why;
  if (!StartShown(
          s, OnTerminal({ProgramPath(options, "piksmith"), kName}),
          [](const PtySession& p) { return RecoveryOffered(p) || EditorShows(p, kName); }, &why)) {
    Note("  the next session did not start: " + why);
    return "unstarted";
  }
  if (!RecoveryOffered(s)) {
    Note("  no offer of " + copy + ":\n" + ScreenDump(s));
    SendSignal(s, SIGTERM);
    WaitExit(s);
    return "unoffered";
  }
  SendBytes(s, kTakeRecoveryKey);
  if (!WaitUntil(
          s, [](const PtySession& p) { return !RecoveryOffered(p) && EditorShows(p, kName); }) ||
      !WaitQuiet(s) || !AskToSave(s) || AwaitSaveEnd(s) != SaveEnd::Saved) {
    Note("  taking " + copy + " did not end in a save:\n" + ScreenDump(s));
    SendSignal(s, SIGTERM);
    WaitExit(s);
    return "untaken";
  }
  SendBytes(s, "n");
  WaitExit(s);
  const std::vector<std::string> left = Leftovers();
  if (ReadFileBytes(kName) != copyBytes || !left.empty() || !LinksKept()) {
    std::string what = ReadFileBytes(kName) != copyBytes ? " the file is not the copy;" : "";
    for (const std::string& name : left) what += " " + name + " left;";
    if (!LinksKept()) what += " the links were split;";
    Note("  taking " + copy + ":" + what);
    return "untaken";
  }
  return "taken";
}

// After the kill: what the directory holds, as words for the tally.
std::string Judge(const DriverOptions& options, SaveWay way, const std::string& old,
                  const std::string& edited, const std::string& where) {
  const std::optional<std::string> now = ReadFileBytes(kName);
  const std::string state = SavedFileState(now, old, edited);
  const std::vector<std::string> left = Leftovers();
  std::string words = state;
  if (!left.empty()) words += " during";
  if (!left.empty() && now != old) words += " inwrite";
  if (way == SaveWay::InPlace && !LinksKept()) words += " split";
  std::string copy, copyBytes;
  for (const std::string& name : left) {
    const std::optional<std::string> bytes = ReadFileBytes(name);
    Note(where + ": left " + name + ", " + SavedFileState(bytes, old, edited));
    if (IsRecoveryCopyName(name, kName) && bytes && (bytes == old || bytes == edited)) {
      copy = name;
      copyBytes = *bytes;
    }
  }
  if (state == "damaged") {
    Note(where + ": " +
         (now ? std::to_string(now->size()) + " bytes, differs from the old at " +
                    std::to_string(FirstDifference(*now, old)) + " and from the new at " +
                    std::to_string(FirstDifference(*now, edited))
              : std::string("no file")));
    if (!copy.empty()) words += " recoverable";
  }
  if (way == SaveWay::InPlace && !copy.empty()) {
    return words + " " + TakeOffer(options, copy, copyBytes);
  }
  if (left.empty()) return words;
  // What the killed save left behind must not stand in the way of the
  // next one.
  PtySession again;
  std::string why;
  const bool saved = ReadyToSave(again, options, way, old, &why) && AskToSave(again) &&
                     AwaitSaveEnd(again) == SaveEnd::Saved;
  SendBytes(again, "n");
  WaitExit(again);
  const bool whole = saved && ReadFileBytes(kName) == edited;
  if (!whole) Note("  the next save did not succeed: " + why + ScreenDump(again));
  return words + (whole ? "" : " blocked");
}

// Where a kill is aimed.
struct Aim {
  bool inWrite = false;  // within the write in place, else in the save's own file
  double share = 0;      // of the new text written, or of the write in place's time
  long afterUs = -1;  // the save's own file complete (or the file first changed), and so long after
};

Aim AimOf(SaveWay way, int k, const Spans& spans, std::mt19937& random) {
  const double share = std::uniform_real_distribution<double>(0, 1)(random);
  // The file keeps its size as it is written over: only the time since it
  // changed tells how far the write in place has come.
  if (way == SaveWay::InPlace && k % 2 == 1) {
    return {true, share, static_cast<long>(share * static_cast<double>(spans.inPlaceUs))};
  }
  const int j = way == SaveWay::InPlace ? k / 2 : k;
  if (j % 4 == 3) {
    return {false, 1, std::uniform_int_distribution<long>(0, std::max(0L, spans.fileUs))(random)};
  }
  return {false, share};
}

std::string Describe(const Aim& aim) {
  const std::string share = std::to_string(static_cast<int>(aim.share * 100)) + "%";
  if (aim.inWrite) return "at " + share + " of the write in place";
  if (aim.afterUs >= 0) return std::to_string(aim.afterUs) + " us after its own file was complete";
  return "at " + share + " of its own file";
}

// Watches the save until it gets to the aim, or is seen to be over.
void WaitFor(const Aim& aim, std::size_t size) {
  const FileId before = IdOf(kName);
  const long startUs = MicrosNow();
  const off_t wanted = static_cast<off_t>(aim.share * static_cast<double>(size));
  bool seen = false;
  while (MicrosNow() - startUs < 10000000L) {
    const std::vector<std::string> left = Leftovers();
    if (seen && left.empty()) return;
    seen = seen || !left.empty();
    if (aim.inWrite) {
      if (!(IdOf(kName) == before)) {
        if (aim.afterUs > 0) ::usleep(static_cast<useconds_t>(aim.afterUs));
        return;
      }
      continue;
    }
    for (const std::string& name : left) {
      if (IdOf(name).size >= wanted) {
        if (aim.afterUs > 0) ::usleep(static_cast<useconds_t>(aim.afterUs));
        return;
      }
    }
  }
}

int Count(const std::vector<std::string>& results, std::string_view word) {
  return static_cast<int>(std::count_if(results.begin(), results.end(),
                                        [&](const std::string& r) { return HasWord(r, word); }));
}

int ShareOf(int count, int percent) {
  return (count * percent + 99) / 100;
}

}  // namespace

int main(int argc, char** argv) {
  const DriverOptions options = ParseOptions(argc, argv, 100);
  const std::string old = ManyLineFile(kLines, kName);
  const std::string edited = EditedBothEnds(old);
  const SaveWay ways[] = {SaveWay::Rename, SaveWay::InPlace};

  // Each way's save, whole, as many times side by side as the kills will
  // run; the shortest spans count. They bound the kills aimed past the end
  // of the save's own file.
  Spans spans[2];
  for (SaveWay way : ways) {
    const int runs = std::max(3, options.jobs);
    const std::vector<std::string> seen = RunInWorkers(options.jobs, runs, [&](int) {
      Timeline t;
      std::string why;
      if (!Calibrate(options, way, old, edited, &t, &why)) {
        Note(std::string("calibration, ") + WayName(way) + ": " + why);
        return std::string();
      }
      Note(std::string("a whole save, ") + WayName(way) + ": " + Describe(t));
      const Spans these = SpansOf(t);
      return std::to_string(these.fileUs) + " " + std::to_string(these.inPlaceUs) + " " +
             std::to_string(these.saveUs);
    });
    Spans& shortest = spans[static_cast<int>(way)];
    shortest = {LONG_MAX, LONG_MAX, LONG_MAX};
    for (const std::string& line : seen) {
      Spans these;
      if (std::sscanf(line.c_str(), "%ld %ld %ld", &these.fileUs, &these.inPlaceUs,
                      &these.saveUs) != 3) {
        PrintRow("2", std::string("SIGKILL during a 200,000-line save, ") + WayName(way),
                 "a whole save came out wrong", false);
        return 1;
      }
      shortest.fileUs = std::min(shortest.fileUs, these.fileUs);
      shortest.inPlaceUs = std::min(shortest.inPlaceUs, these.inPlaceUs);
      shortest.saveUs = std::min(shortest.saveUs, these.saveUs);
    }
  }

  // Even runs rename, odd ones write in place. Each kill waits for the save
  // to get to a random point of its own: its own file holding a random
  // share of the new text, or, one time in four, that file complete and a
  // random time of its calibrated life after; every other in-place kill
  // waits for the definition file itself to change, the write in place
  // begun, and then a random share of that write's calibrated time. Saves
  // side by side vary by half in speed: wherever the file shows it, the
  // save's own progress, not the clock, says where it is.
  const std::vector<std::string> results =
      RunInWorkers(options.jobs, 2 * static_cast<int>(options.count), [&](int i) {
        const SaveWay way = i % 2 == 0 ? SaveWay::Rename : SaveWay::InPlace;
        std::mt19937 random(options.seed + static_cast<std::uint32_t>(i));
        const Aim aim = AimOf(way, i / 2, spans[static_cast<int>(way)], random);
        Scratch dir(options.work, "kill");
        PtySession s;
        std::string why;
        if (!ReadyToSave(s, options, way, old, &why) || !AskToSave(s)) {
          Note("run " + std::to_string(i) + ": " + why);
          return std::string("unreached");
        }
        WaitFor(aim, edited.size());
        ::kill(s.pid, SIGKILL);
        WaitExit(s);
        const std::string where = std::string(WayName(way)) + ", kill " + Describe(aim);
        const std::string words = Judge(options, way, old, edited, where);
        Note(where + ": " + words);
        return words;
      });

  for (SaveWay way : ways) {
    std::vector<std::string> mine;
    for (std::size_t i = static_cast<int>(way); i < results.size(); i += 2)
      mine.push_back(results[i]);
    const int kills = static_cast<int>(mine.size());
    const SaveTally tally = TallySaves(mine);
    const int during = Count(mine, "during");
    const std::string need = " (need " + std::to_string(ShareOf(kills, kDuringPercent)) + ")";
    std::string figures =
        "during the save " + std::to_string(during) + "/" + std::to_string(kills) + need;
    const Spans& t = spans[static_cast<int>(way)];
    const std::string span = "save " + std::to_string(t.saveUs / 1000) + " ms";
    bool ok = tally.unreached == 0 && during >= ShareOf(kills, kDuringPercent);
    if (way == SaveWay::Rename) {
      const int blocked = Count(mine, "blocked");
      figures += ": old " + std::to_string(tally.old) + ", new " + std::to_string(tally.fresh) +
                 ", mixed/cut " + std::to_string(tally.damaged) + "; next save failed " +
                 std::to_string(blocked) + " (" + span + ")";
      ok = ok && tally.damaged == 0 && blocked == 0;
    } else {
      const int inWrite = Count(mine, "inwrite");
      const int recoverable = Count(mine, "recoverable");
      const int lost = tally.damaged - recoverable;
      const int copies = Count(mine, "taken") + Count(mine, "untaken") + Count(mine, "unoffered") +
                         Count(mine, "unstarted");
      const int taken = Count(mine, "taken");
      const int split = Count(mine, "split");
      figures += ", in the write in place " + std::to_string(inWrite) + " (need " +
                 std::to_string(ShareOf(kills, kInWritePercent)) + "): whole " +
                 std::to_string(tally.old + tally.fresh) + ", cut but recoverable " +
                 std::to_string(recoverable) + ", lost " + std::to_string(lost) +
                 "; recovery copies offered and taken " + std::to_string(taken) + "/" +
                 std::to_string(copies) + ", links split " + std::to_string(split) + " (" + span +
                 ", write in place " + std::to_string(t.inPlaceUs / 1000) + " ms)";
      ok = ok && inWrite >= ShareOf(kills, kInWritePercent) && lost == 0 && taken == copies &&
           split == 0;
    }
    if (tally.unreached) figures += ", not reached " + std::to_string(tally.unreached);
    PrintRow(
        "2",
        "SIGKILL at " + std::to_string(kills) + " moments of a 200,000-line save, " + WayName(way),
        figures, ok);
  }
  return 0;
}
