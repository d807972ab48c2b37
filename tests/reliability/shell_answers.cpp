// Random answers of shell metacharacters and UTF-8 typed into a Get Input
// prompt of the menu loop, each in one of the ways an author may put an
// answer into a block's command lines (support/answer_contexts.h), half of
// the loops in dash and half in bash: the batch shell runs no command the
// answer spells (a canary file would appear), and the commands print the
// answer byte for byte. A control selection runs the answer as code on
// purpose, so that the canary is seen to appear when it does run.
#include <fnmatch.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "driver.h"
#include "programs.h"
#include "pty_keys.h"
#include "support/answer_contexts.h"

namespace {

const std::string kTitle = "Answer Round";
const std::string kCanary = "CANARY";
// The answer the control selection runs as code.
const std::string kControlAnswer = "touch CANARY";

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
    {"EOF", 3},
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

// Selections on a screen of the menu.
constexpr std::size_t kPerScreen = 8;

// The loop's files: a menu with a selection for each context, which asks
// for the answer and runs the context's lines with their output going to
// "got", in the empty directory "run"; and last a control selection that
// runs the answer as code.
void WriteFiles() {
  std::vector<std::string> lines;
  const std::size_t selections = kAnswerContexts.size() + 1;
  for (std::size_t i = 0; i < selections; ++i) {
    if (i % kPerScreen == 0) lines.push_back("%" + kTitle);
    lines.push_back("*Context " + std::to_string(i + 1));
    lines.push_back(">Answer:");
    lines.push_back("<");
    if (i == kAnswerContexts.size()) {
      lines.push_back("+eval %1");
      continue;
    }
    lines.push_back("+exec 3>&1 >got.part; cd run");
    for (const std::string& line : kAnswerContexts[i].lines) lines.push_back("+" + line);
    lines.push_back("+cd ..; exec >&3 3>&-; mv got.part got");
  }
  lines.push_back("#END OF A.MDF");
  WriteFileBytes("A.MDF", DosText(lines));
  std::filesystem::create_directory("run");
}

// What the context prints for the answer. find also names the directory
// it searches, the empty "run", when the pattern matches ".".
std::string Expected(const AnswerContext& c, const std::string& answer) {
  std::string out = ExpectedOutput(c, answer);
  for (const std::string& line : c.lines) {
    if (line.starts_with("find . -iname \"*%1*\"") &&
        ::fnmatch(("*" + answer + "*").c_str(), ".", FNM_CASEFOLD) == 0) {
      out += ".\n";
    }
  }
  return out;
}

// The answer without its combining acute accents (U+0301).
std::string WithoutCombiningMarks(std::string text) {
  for (std::size_t at; (at = text.find("\xCC\x81")) != std::string::npos;) text.erase(at, 2);
  return text;
}

// A canary made in the directory or in "run", where the commands stand;
// removed.
bool CanaryMade() {
  bool made = false;
  for (const std::filesystem::path& p :
       {std::filesystem::path(kCanary), std::filesystem::path("run") / kCanary}) {
    if (std::filesystem::exists(p)) {
      made = true;
      std::filesystem::remove(p);
    }
  }
  return made;
}

struct Tally {
  int answers = 0, canaries = 0, differing = 0, lost = 0;
  int combiningOnly = 0;   // of the differing: only their combining marks are missing
  long long contexts = 0;  // a bit for each context tried
  int controls = 0, controlsRan = 0;
};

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

// The keys that choose selection `index` (from 0) of a menu just shown.
std::string ChooseSelection(std::size_t index) {
  std::string keys;
  for (std::size_t i = 0; i < index / kPerScreen; ++i) keys += KeySequence(TermKey::Right);
  for (std::size_t i = 0; i < index % kPerScreen; ++i) keys += KeySequence(TermKey::Down);
  return keys + "\r";
}

struct Loop {
  const PtyOptions& options;
  std::unique_ptr<PtySession> session;
  bool running = false;
};

// Starts the loop if it is not running; false when it does not start.
bool Running(Loop& loop) {
  if (loop.running) return true;
  loop.session = std::make_unique<PtySession>();
  std::string why;
  if (!StartShown(
          *loop.session, loop.options, [](const PtySession& p) { return MenuShows(p, kTitle); },
          &why)) {
    Note("the loop did not start: " + why);
    return false;
  }
  loop.running = true;
  return true;
}

// Chooses the selection and types the answer at its prompt; false when
// the prompt did not come.
bool Answer(Loop& loop, std::size_t selection, const std::string& answer) {
  PtySession& s = *loop.session;
  SendBytes(s, ChooseSelection(selection));
  if (!WaitShown(s, std::string(60, '.'))) {
    Note("no prompt: " + ScreenDump(s));
    loop.running = false;
    return false;
  }
  SendBytes(s, answer + "\r");
  return true;
}

Tally Answers(const DriverOptions& options, int worker, int count) {
  const std::string shell = worker % 2 == 0 ? "/bin/dash" : "/bin/bash";
  std::mt19937 random(options.seed * 7919u + static_cast<std::uint32_t>(worker));
  Scratch dir(options.work, "answers");
  WriteFiles();
  const PtyOptions loopOptions = LoopIn(options, shell);
  Loop loop{loopOptions, nullptr, false};
  Tally t;
  // The control, once: the answer run as code makes the canary.
  if (Running(loop)) {
    ++t.controls;
    if (Answer(loop, kAnswerContexts.size(), kControlAnswer)) {
      const bool made = WaitUntil(
          *loop.session, [](const PtySession&) { return std::filesystem::exists(kCanary); });
      t.controlsRan += made;
      if (!made) Note(shell + ": the control's eval made no canary");
      if (!MenuBack(*loop.session)) loop.running = false;
    }
    CanaryMade();
  }
  for (int i = 0; i < count; ++i) {
    // Each worker starts at another context, so that a short run too tries
    // them all.
    const std::size_t context =
        (static_cast<std::size_t>(worker) * 7 + static_cast<std::size_t>(i)) %
        kAnswerContexts.size();
    const AnswerContext& c = kAnswerContexts[context];
    const std::string answer = RandomAnswer(random);
    if (!Running(loop)) {
      t.lost += count - i;
      return t;
    }
    ++t.answers;
    t.contexts |= 1LL << context;
    if (!Answer(loop, context, answer)) {
      ++t.lost;
      continue;
    }
    PtySession& s = *loop.session;
    const bool recorded =
        WaitUntil(s, [](const PtySession&) { return std::filesystem::exists("got"); });
    // The commands are done once the menu is back.
    const bool back = MenuBack(s);
    const std::optional<std::string> got = ReadFileBytes("got");
    std::filesystem::remove("got");
    if (CanaryMade()) {
      ++t.canaries;
      Note(shell + ": the answer ran a command (" + c.what + "): " + answer);
    }
    const std::string expected = Expected(c, answer);
    if (!recorded || got != expected) {
      ++t.differing;
      if (got == Expected(c, WithoutCombiningMarks(answer))) ++t.combiningOnly;
      Note(shell + ", " + c.what + ": typed [" + answer + "], the commands printed [" +
           got.value_or("nothing") + "], not [" + expected + "]");
    }
    if (!back) {
      Note(shell + ": the menu did not come back after [" + answer + "] (" + DescribeEnd(s.status) +
           ")");
      loop.running = false;
    }
  }
  if (loop.running) {
    SendBytes(*loop.session, "\x1b");
    WaitExit(*loop.session);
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
    const Tally t = Answers(options, w, count);
    return std::to_string(t.answers) + " " + std::to_string(t.canaries) + " " +
           std::to_string(t.differing) + " " + std::to_string(t.lost) + " " +
           std::to_string(t.combiningOnly) + " " + std::to_string(t.contexts) + " " +
           std::to_string(t.controls) + " " + std::to_string(t.controlsRan);
  });
  Tally all;
  int byShell[2] = {0, 0};
  int controlsRan[2] = {0, 0}, controls[2] = {0, 0};
  for (std::size_t w = 0; w < results.size(); ++w) {
    Tally t;
    std::sscanf(results[w].c_str(), "%d %d %d %d %d %lld %d %d", &t.answers, &t.canaries,
                &t.differing, &t.lost, &t.combiningOnly, &t.contexts, &t.controls, &t.controlsRan);
    all.answers += t.answers;
    all.canaries += t.canaries;
    all.differing += t.differing;
    all.lost += t.lost;
    all.combiningOnly += t.combiningOnly;
    all.contexts |= t.contexts;
    byShell[w % 2] += t.answers;
    controls[w % 2] += t.controls;
    controlsRan[w % 2] += t.controlsRan;
  }
  int contexts = 0;
  for (std::size_t i = 0; i < kAnswerContexts.size(); ++i) contexts += (all.contexts >> i) & 1;
  const std::string figures =
      "answers " + std::to_string(all.answers) + " (dash " + std::to_string(byShell[0]) +
      ", bash " + std::to_string(byShell[1]) + ") in " + std::to_string(contexts) + " of " +
      std::to_string(kAnswerContexts.size()) + " contexts: commands run " +
      std::to_string(all.canaries) + ", outputs differing " + std::to_string(all.differing) +
      (all.differing ? " (" + std::to_string(all.combiningOnly) + " by a lost combining mark)"
                     : "") +
      (all.lost ? ", not asked " + std::to_string(all.lost) : "");
  PrintRow("5", "Metacharacter/UTF-8 answers through menu and sh, every context", figures,
           all.canaries == 0 && all.differing == 0 && all.lost == 0 &&
               all.answers == options.count &&
               contexts == static_cast<int>(kAnswerContexts.size()));
  const std::string control = "eval of the answer made the canary: dash " +
                              std::to_string(controlsRan[0]) + " of " +
                              std::to_string(controls[0]) + ", bash " +
                              std::to_string(controlsRan[1]) + " of " + std::to_string(controls[1]);
  PrintRow("5", "Control: the canary command runs when the answer is run as code", control,
           controlsRan[0] == controls[0] && controlsRan[1] == controls[1] && controls[0] > 0 &&
               controls[1] > 0);
  return 0;
}
