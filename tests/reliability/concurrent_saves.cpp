// Two editors save two files of one directory at the same time, their
// writes to files there slowed by a shim the driver loads into them
// (slow_writes.cpp), so that the saves overlap: each file ends with its own
// editor's text, each editor says DONE, and no other file is left. The
// shim's log of every slowed write tells whether the two saves' writes
// really overlapped in time; a stated share of the pairs must, or the row
// has tested nothing.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "driver.h"
#include "programs.h"
#include "pty_keys.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLines = 1000;  // some 45 KB: six writes of the editor's 8 KB
constexpr int kSlowUs = 20000;
// At least this share of the pairs must have overlapped.
constexpr int kOverlapPercent = 50;

const std::string kNames[2] = {"A.MDF", "B.MDF"};

std::string ShimPath() {
  return (fs::read_symlink("/proc/self/exe").parent_path() / "rel_slow_writes.so").string();
}

// The span from the first slowed write of each process to the end of its
// last one.
std::map<int, std::pair<long long, long long>> WriteSpans(const std::string& log) {
  std::map<int, std::pair<long long, long long>> spans;
  std::ifstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    int pid = 0;
    long long begin = 0, end = 0;
    if (!(fields >> pid >> begin >> end)) continue;
    auto [at, fresh] = spans.try_emplace(pid, begin, end);
    if (!fresh) {
      at->second.first = std::min(at->second.first, begin);
      at->second.second = std::max(at->second.second, end);
    }
  }
  return spans;
}

bool StartEditing(PtySession& s, const DriverOptions& options, const std::string& name,
                  const std::string& dir, const std::string& log, std::string* why) {
  PtyOptions program = OnTerminal({ProgramPath(options, "piksmith"), name});
  program.env.emplace_back("LD_PRELOAD", ShimPath());
  program.env.emplace_back("SLOW_WRITES_DIR", dir);
  program.env.emplace_back("SLOW_WRITES_US", std::to_string(kSlowUs));
  program.env.emplace_back("SLOW_WRITES_LOG", log);
  if (!StartShown(
          s, program, [&](const PtySession& p) { return EditorShows(p, name); }, why)) {
    return false;
  }
  if (!EditBothEnds(s)) {
    *why = name + ": the edit was not taken:\n" + ScreenDump(s);
    return false;
  }
  SendBytes(s, KeySequence(TermKey::Esc));
  if (!WaitShown(s, kSaveQuestion)) {
    *why = name + ": no save question:\n" + ScreenDump(s);
    return false;
  }
  return true;
}

// One pair: words for the tally ("overlap", "mixed N", "undone N",
// "stray"), or "unreached".
std::string OnePair(const DriverOptions& options, int i) {
  std::mt19937 random(options.seed + static_cast<std::uint32_t>(i));
  Scratch dir(options.work, "pair");
  const std::string log = options.work + "/writes-" + std::to_string(i) + ".log";
  fs::remove(log);
  std::string old[2], edited[2];
  for (int k = 0; k < 2; ++k) {
    old[k] = ManyLineFile(kLines, kNames[k]);
    edited[k] = EditedBothEnds(old[k]);
    WriteFileBytes(kNames[k], old[k]);
  }
  const std::string real = fs::canonical(dir.path).string();
  PtySession s[2];
  std::string why;
  for (int k = 0; k < 2; ++k) {
    if (!StartEditing(s[k], options, kNames[k], real, log, &why)) {
      Note("pair " + std::to_string(i) + ": " + why);
      return "unreached";
    }
  }
  // The second Y within the first half of a save, so that most pairs
  // overlap and some only just.
  const long gapUs = std::uniform_int_distribution<long>(0, 3L * kSlowUs)(random);
  SendBytes(s[0], "y");
  ::usleep(static_cast<useconds_t>(gapUs));
  SendBytes(s[1], "y");
  SaveEnd end[2];
  for (int k = 0; k < 2; ++k) end[k] = AwaitSaveEnd(s[k]);
  for (PtySession& session : s) {
    SendBytes(session, "n");
    WaitExit(session);
  }

  std::string words;
  int mixed = 0, undone = 0;
  std::string line =
      "pair " + std::to_string(i) + ", second Y after " + std::to_string(gapUs) + " us:";
  for (int k = 0; k < 2; ++k) {
    const std::optional<std::string> now = ReadFileBytes(kNames[k]);
    const std::string state = now == edited[k]       ? "its own"
                              : now == edited[1 - k] ? "the other's"
                              : now == old[k]        ? "the old"
                                                     : "mixed or cut";
    if (now != edited[k]) ++mixed;
    if (end[k] != SaveEnd::Saved) ++undone;
    line += " " + kNames[k] + " " + std::string(SaveEndWord(end[k])) + " (" +
            DescribeEnd(s[k].status) + "), holds " + state + " text;";
    if (end[k] != SaveEnd::Saved) line += "\n" + TranscriptTail(s[k], 300) + "\n";
  }
  const std::vector<std::string> names = DirectoryNames(".");
  const bool stray = names != std::vector<std::string>{kNames[0], kNames[1]};
  if (stray) {
    for (const std::string& name : names) line += " [" + name + "]";
  }
  const auto spans = WriteSpans(log);
  const auto a = spans.find(s[0].pid), b = spans.find(s[1].pid);
  const bool overlap = a != spans.end() && b != spans.end() && a->second.first < b->second.second &&
                       b->second.first < a->second.second;
  if (a != spans.end() && b != spans.end()) {
    line += " writes " + std::to_string(a->second.first) + "-" + std::to_string(a->second.second) +
            " and " + std::to_string(b->second.first) + "-" + std::to_string(b->second.second) +
            " us";
  }
  Note(line);
  if (overlap) words += "overlap ";
  if (stray) words += "stray ";
  return words + "mixed " + std::to_string(mixed) + " undone " + std::to_string(undone);
}

int After(const std::string& words, std::string_view word) {
  const std::size_t at = words.find(std::string(word) + " ");
  return at == std::string::npos ? 0 : std::atoi(words.c_str() + at + word.size() + 1);
}

}  // namespace

int main(int argc, char** argv) {
  const DriverOptions options = ParseOptions(argc, argv, 20);
  const int pairs = static_cast<int>(options.count);
  const std::vector<std::string> results =
      RunInWorkers(options.jobs, pairs, [&](int i) { return OnePair(options, i); });
  int overlapped = 0, mixed = 0, undone = 0, stray = 0, unreached = 0;
  for (const std::string& r : results) {
    if (r == "unreached" || r.empty()) {
      ++unreached;
      continue;
    }
    if (HasWord(r, "overlap")) ++overlapped;
    if (HasWord(r, "stray")) ++stray;
    mixed += After(r, "mixed");
    undone += After(r, "undone");
  }
  const int need = (pairs * kOverlapPercent + 99) / 100;
  std::string figures =
      "saves overlapped " + std::to_string(overlapped) + "/" + std::to_string(pairs) + " (need " +
      std::to_string(need) + "): files without their own editor's text " + std::to_string(mixed) +
      "/" + std::to_string(2 * pairs) + ", editors without DONE " + std::to_string(undone) +
      ", pairs leaving a stray file " + std::to_string(stray);
  if (unreached) figures += ", not reached " + std::to_string(unreached);
  PrintRow("8",
           "Two editors saving in one directory at once, " + std::to_string(pairs) +
               " times (writes slowed " + std::to_string(kSlowUs / 1000) + " ms)",
           figures,
           overlapped >= need && mixed == 0 && undone == 0 && stray == 0 && unreached == 0);
  return 0;
}
