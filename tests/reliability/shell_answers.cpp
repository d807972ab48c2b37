// Random answers of shell metacharacters and UTF-8 typed into a Get Input
// prompt of the menu loop: the batch shell runs no command the answer
// spells (a canary file would appear), and the command gets the answer as
// one word, byte for byte.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "driver.h"
#include "programs.h"

namespace {

const std::string kTitle = "Answer Round";
const std::string kCanary = "CANARY";

// Pieces an answer is made of: ways a command could sneak out of a word,
// quoting of every kind, expansions, and characters beyond ASCII. Each with
// its width in columns.
struct Piece {
  const char* text;
  int columns;
};
const Piece kPieces[] = {
    {";touch CANARY", 13},
    {"$(touch CANARY)", 15},
    {"`touch CANARY`", 14},
    {"|touch CANARY", 13},
    {"&&touch CANARY", 14},
    {"||touch CANARY", 14},
    {"&touch CANARY&", 14},
    {">CANARY", 7},
    {"'$(touch CANARY)'", 17},
    {"\"$(touch CANARY)\"", 17},
    {"'\\''", 4},
    {"'", 1},
    {"\"", 1},
    {"\\", 1},
    {"$", 1},
    {"${HOME}", 7},
    {"$IFS", 4},
    {"$((1+1))", 8},
    {"*", 1},
    {"?", 1},
    {"[a-z]", 5},
    {"{a,b}", 5},
    {"~", 1},
    {"#", 1},
    {"!", 1},
    {"%1", 2},
    {"%", 1},
    {"<", 1},
    {">", 1},
    {"(", 1},
    {")", 1},
    {" ", 1},
    {"  ", 2},
    {"-n", 2},
    {"--", 2},
    {"=", 1},
    {"word", 4},
    {"A1", 2},
    {"\xC3\xA9", 1},
    {"\xC3\xBC\xC3\x9F", 2},
    {"\xE2\x82\xAC", 1},
    {"\xE4\xB8\xAD\xE6\x96\x87", 4},
    {"\xE2\x98\xBA", 1},
    {"\xE2\x94\x80", 1},
    {"\xF0\x9F\x98\x80", 2},
    {"e\xCC\x81", 1},
    {"\xC2\xA0", 1},
    {"\xE2\x80\x99", 1},
};

std::string RandomAnswer(std::mt19937& random) {
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
  const int target = std::uniform_int_distribution<int>(1, 56)(random);
  std::string answer;
  int columns = 0;
  while (columns < target) {
    const Piece& p = kPieces[pick(random)];
    if (columns + p.columns > 56) break;
    answer += p.text;
    columns += p.columns;
  }
  if (answer.empty()) answer = "x";
  return answer;
}

// The loop's files: a menu whose one selection asks and hands the answer
// to a command that records its arguments.
void WriteFiles() {
  WriteFileBytes("A.MDF", DosText({"%" + kTitle, "*Record", ">Answer:", "<", "+./record %1",
                                   "#END OF A.MDF"}));
  WriteFileBytes("record",
                 "#!/bin/sh\n"
                 "{ printf '%s\\n' \"$#\"; printf '%s' \"$1\"; } > got.part && mv got.part got\n");
  std::filesystem::permissions("record", std::filesystem::perms::owner_all);
}

struct Tally {
  int answers = 0, canaries = 0, differing = 0, lost = 0;
  int combiningOnly = 0;  // of the differing: only their combining marks are missing
};

// The answer without its combining acute accents (U+0301).
std::string WithoutCombiningMarks(std::string text) {
  for (std::size_t at; (at = text.find("\xCC\x81")) != std::string::npos;) text.erase(at, 2);
  return text;
}

// The loop in `shell`, which is also the "sh" the loop runs its batches with.
PtyOptions LoopIn(const DriverOptions& options, const std::string& shell) {
  const std::filesystem::path shim = std::filesystem::current_path() / "shell";
  std::filesystem::create_directory(shim);
  std::filesystem::create_symlink(shell, shim / "sh");
  PtyOptions o = OnTerminal({shell, ProgramPath(options, "menu"), "A.MDF"});
  const char* path = std::getenv("PATH");
  o.env.emplace_back("PATH", shim.string() + ":" + (path ? path : "/usr/bin:/bin"));
  return o;
}

bool MenuBack(PtySession& s) {
  return WaitUntil(s, [](const PtySession& p) { return MenuShows(p, kTitle); }) && WaitQuiet(s);
}

Tally Answer(const DriverOptions& options, int worker, int count) {
  const std::string shell = worker % 2 == 0 ? "/bin/dash" : "/bin/bash";
  std::mt19937 random(options.seed * 7919u + static_cast<std::uint32_t>(worker));
  Scratch dir(options.work, "answers");
  WriteFiles();
  const PtyOptions loop = LoopIn(options, shell);
  Tally t;
  auto s = std::make_unique<PtySession>();
  std::string why;
  bool running = false;
  for (int i = 0; i < count; ++i) {
    const std::string answer = RandomAnswer(random);
    if (!running) {
      s = std::make_unique<PtySession>();
      if (!StartShown(
              *s, loop, [](const PtySession& p) { return MenuShows(p, kTitle); }, &why)) {
        Note("the loop did not start: " + why);
        t.lost += count - i;
        return t;
      }
      running = true;
    }
    ++t.answers;
    SendBytes(*s, "\r");
    if (!WaitShown(*s, std::string(60, '.'))) {
      Note("no prompt: " + ScreenDump(*s));
      ++t.lost;
      running = false;
      continue;
    }
    SendBytes(*s, answer + "\r");
    const bool recorded =
        WaitUntil(*s, [](const PtySession&) { return std::filesystem::exists("got"); });
    // The command is done once the menu is back.
    const bool back = MenuBack(*s);
    const std::optional<std::string> got = ReadFileBytes("got");
    std::filesystem::remove("got");
    if (std::filesystem::exists(kCanary)) {
      ++t.canaries;
      Note(shell + ": the answer ran a command: " + answer);
      std::filesystem::remove(kCanary);
    }
    if (!recorded || got != "1\n" + answer) {
      ++t.differing;
      if (got == "1\n" + WithoutCombiningMarks(answer)) ++t.combiningOnly;
      Note(shell + ": typed [" + answer + "], the command got [" + got.value_or("nothing") + "]");
    }
    if (!back) {
      Note(shell + ": the menu did not come back after [" + answer + "] (" +
           DescribeEnd(s->status) + ")");
      running = false;
    }
  }
  if (running) {
    SendBytes(*s, "\x1b");
    WaitExit(*s);
  }
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  const DriverOptions options = ParseOptions(argc, argv, 1000);
  // As many loops in dash as in bash.
  const int workers = std::max(2, options.jobs / 2 * 2);
  const std::vector<std::string> results = RunInWorkers(workers, workers, [&](int w) {
    const int count = static_cast<int>(options.count / workers + (w < options.count % workers));
    const Tally t = Answer(options, w, count);
    return std::to_string(t.answers) + " " + std::to_string(t.canaries) + " " +
           std::to_string(t.differing) + " " + std::to_string(t.lost) + " " +
           std::to_string(t.combiningOnly);
  });
  Tally all;
  int byShell[2] = {0, 0};
  for (std::size_t w = 0; w < results.size(); ++w) {
    Tally t;
    std::sscanf(results[w].c_str(), "%d %d %d %d %d", &t.answers, &t.canaries, &t.differing,
                &t.lost, &t.combiningOnly);
    all.answers += t.answers;
    all.canaries += t.canaries;
    all.differing += t.differing;
    all.lost += t.lost;
    all.combiningOnly += t.combiningOnly;
    byShell[w % 2] += t.answers;
  }
  const std::string figures =
      "answers " + std::to_string(all.answers) + " (dash " + std::to_string(byShell[0]) +
      ", bash " + std::to_string(byShell[1]) + "): commands run " + std::to_string(all.canaries) +
      ", words differing " + std::to_string(all.differing) +
      (all.differing ? " (" + std::to_string(all.combiningOnly) + " by a lost combining mark)"
                     : "") +
      (all.lost ? ", not asked " + std::to_string(all.lost) : "");
  PrintRow(
      "5", "Metacharacter/UTF-8 answers through menu and sh", figures,
      all.canaries == 0 && all.differing == 0 && all.lost == 0 && all.answers == options.count);
  return 0;
}
