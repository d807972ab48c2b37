// SIGTERM, SIGHUP and SIGINT in every state of both programs: afterwards
// the terminal is as it was found (line settings, cursor shown, mouse
// reporting off, the normal screen), counted for each signal and state.
#include <signal.h>

#include <map>
#include <string>
#include <vector>

#include "driver.h"
#include "programs.h"
#include "pty_keys.h"

namespace {

// WriteFiles puts this text on S.MDF's title line and RunOnce waits for the same text, so the two
// cannot drift apart.
const std::string kMenuTitle = "Signal States";

// Keys to send, then the text that shows they were taken.
struct Step {
  // May be empty: the step then only waits for the text, as for the prompt piksmith shows on
  // starting without a file.
  std::string keys;
  std::string shown;
};

// Steps are taken in order. With no steps, the first screen is itself the state under test.
struct State {
  const char* program;
  const char* name;
  bool withFile;  // the program is named the definition file
  std::vector<Step> steps;
};

const std::string kDots(60, '.');

const std::vector<State>& States() {
  // Built at the first call, so the table does not depend on when other files' globals are
  // initialized. The keys a, c and g are the first letters of S.MDF's selections. "\rZ" types over
  // the T of E.MDF's title, which then reads "Zitle of the states".
  static const std::vector<State> states = {
      {"qikpik", "menu", true, {}},
      {"qikpik", "Get Input prompt", true, {{"a", kDots}}},
      {"qikpik", "choice list", true, {{"c", "Monthly"}}},
      {"qikpik", "password prompt", true, {{"g", "Please enter password to continue"}}},
      // The verdict stays for 1.5 s, long enough for the signal to land in it.
      {"qikpik",
       "password verdict",
       true,
       {{"g", "Please enter password to continue"}, {"x\r", "WRONG"}}},
      {"qikpik", "help", true, {{KeySequence(TermKey::F1), "QikPik COMMANDS"}}},
      {"qikpik", "info", true, {{KeySequence(TermKey::F3), "QikPik version"}}},
      {"qikpik",
       "blanker",
       true,
       {{KeySequence(TermKey::F4), "Menu has been erased to save screen"}}},
      {"piksmith", "list", true, {}},
      {"piksmith", "edit field", true, {{"\rZ", "Zitle of the states"}}},
      {"piksmith",
       "file-name prompt",
       false,
       {{"", "Enter the name of a definition file to create or edit:"}}},
      {"piksmith",
       "create question",
       false,
       {{"", "Enter the name of a definition file"},
        {"NEW\r", "File does not exist--create it? [Y/N]"}}},
      {"piksmith", "exit dialog", true, {{KeySequence(TermKey::Esc), std::string(kSaveQuestion)}}},
      {"piksmith",
       "exit dialog, 2nd question",
       true,
       {{KeySequence(TermKey::Esc), std::string(kSaveQuestion)},
        {"n", std::string(kAnotherQuestion)}}},
  };
  return states;
}

struct SignalName {
  int signal;
  const char* name;
};
// main picks a signal by its index here and has the length written out as 3, in perState and in
// the loop over g; a signal added here needs both changed.
const SignalName kSignals[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}};

void WriteFiles() {
  // Each selection leads to one kind of state: the > and < lines to the input prompt, the comma
  // list to the choices, the ^ line to the password. The password is "secret", so the typed "x"
  // gets the verdict WRONG.
  WriteFileBytes("S.MDF", DosText({"%" + kMenuTitle, "*Ask Text", ">Type something:", "<",
                                   "+echo %1", "*Choose", "<Daily, Weekly ,Monthly", "+echo %1",
                                   "*Guarded", "^secret", "+echo guarded", "#END OF S.MDF"}));
  WriteFileBytes("E.MDF", DosText({"%Title of the states", "*One", "+echo one", "#END OF E.MDF"}));
}

// One run: the state reached, the signal sent; "ok", or what went wrong.
std::string RunOnce(const DriverOptions& options, const State& state, int signal) {
  // Declared before the session, so it is destroyed after it.
  Scratch dir(options.work, "signal");
  WriteFiles();
  // The string_view makes this a comparison of text; two const char* would be compared by address.
  const bool runner = std::string_view(state.program) == "qikpik";
  std::vector<std::string> argv = {ProgramPath(options, state.program)};
  if (state.withFile) argv.push_back(runner ? "S.MDF" : "E.MDF");
  PtySession s;
  std::string why;
  // What counts as started. Without a file piksmith has no list to wait for, so this is true at
  // once and the first step waits for the prompt instead.
  const auto first = [&](const PtySession& p) {
    return runner ? MenuShows(p, kMenuTitle) : !state.withFile || EditorShows(p, "E.MDF");
  };
  if (!StartShown(s, OnTerminal(argv), first, &why)) return "unreached: " + why;
  // The text of each step is awaited before the next keys or the signal go out; otherwise the
  // signal could land in an earlier state.
  for (const Step& step : state.steps) {
    SendBytes(s, step.keys);
    if (!WaitShown(s, step.shown)) return "unreached at \"" + step.shown + "\":\n" + ScreenDump(s);
  }
  // A program that never changed the line settings would pass the check below without restoring
  // anything.
  if (ReadTermios(s) == s.initialTermios) return "the program never took the terminal over";
  SendSignal(s, signal);
  // The terminal is judged only after the exit, when the program can no longer change it.
  if (!WaitExit(s)) return "still running after the signal";
  const std::string wrong = TerminalLeftWrong(s);
  if (!wrong.empty()) return "left " + wrong + "(" + DescribeEnd(s.status) + ")";
  return "ok";
}

}  // namespace

int main(int argc, char** argv) {
  const DriverOptions options = ParseOptions(argc, argv, 5);
  const int repeats = static_cast<int>(options.count);
  // With 5 repeats this is 15 runs for each state, and the 14 states make 210 in all.
  const int perState = 3 * repeats;
  const int total = static_cast<int>(States().size()) * perState;
  // The run number holds state, signal and repeat. With 5 repeats, run 37 is state 37 / 15 = 2,
  // the choice list, and signal 37 % 15 / 5 = 1, SIGHUP.
  const std::vector<std::string> results = RunInWorkers(options.jobs, total, [&](int i) {
    const State& state = States()[static_cast<std::size_t>(i / perState)];
    const SignalName& sig = kSignals[i % perState / repeats];
    const std::string r = RunOnce(options, state, sig.signal);
    if (r != "ok")
      Note(std::string(state.program) + ", " + state.name + ", " + sig.name + ": " + r);
    // Shortened to one of three words for counting; the full text has already gone to Note.
    return r.starts_with("unreached") ? std::string("unreached") : r == "ok" ? r : "wrong";
  });

  // The check itself: a program killed outright leaves the terminal as it
  // had set it, and that must be seen.
  const std::string control = RunOnce(options, States()[0], SIGKILL);
  // Only a result starting with "left " passes. Even "ok" fails here, since it would mean that the
  // check misses a terminal left changed.
  PrintRow("4", "Control: SIGKILL in qikpik's menu is seen",
           control.starts_with("left ") ? "seen" : control, control.starts_with("left "));

  for (std::size_t k = 0; k < States().size(); ++k) {
    const State& state = States()[k];
    std::string figures;
    bool ok = true;
    for (int g = 0; g < 3; ++g) {
      int restored = 0, unreached = 0;
      for (int r = 0; r < repeats; ++r) {
        // The worker's split in reverse: with 5 repeats, k = 2, g = 1 and r = 2 give 30 + 5 + 2 =
        // 37.
        const std::string& result =
            results[k * perState + static_cast<std::size_t>(g * repeats + r)];
        if (result == "ok") ++restored;
        if (result == "unreached") ++unreached;
      }
      // A run that never reached its state is not counted as restored, so it fails the row too.
      ok = ok && restored == repeats;
      if (!figures.empty()) figures += ", ";
      figures += std::string(kSignals[g].name) + " " + std::to_string(restored) + "/" +
                 std::to_string(repeats);
      if (unreached) figures += " (" + std::to_string(unreached) + " not reached)";
    }
    PrintRow("4", std::string("Restored: ") + state.program + ", " + state.name, figures, ok);
  }
  return 0;
}
