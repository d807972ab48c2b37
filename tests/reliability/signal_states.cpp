// SIGTERM, SIGHUP and SIGINT in every screen and dialogue of both
// programs, the editor's kept-copy offer and the questions after a failed
// save included: each state is seen on the screen before the signal goes
// (the row counts how many were), and afterwards the terminal is as it was
// found (line settings, cursor shown, mouse reporting off, the normal
// screen), counted for each signal and state.
#include <signal.h>

#include <filesystem>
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

// Keys to send (after a resize to rows x columns, when given, and after
// `before` has run), then the text that shows they were taken.
struct Step {
  std::string keys;
  std::string shown;
  int rows = 0, columns = 0;
  void (*before)() = nullptr;
};

// What the editor meets besides its file.
enum class Around {
  Nothing,
  KeptCopy,  // a copy of the file's text that an interrupted save left
  NoRoom,    // a file size limit of 0: every save fails
};

struct State {
  const char* program;
  const char* name;
  bool withFile;  // the program is named the definition file
  std::vector<Step> steps;
  // The runner waits for the editor it started: SIGINT goes to both, as
  // the terminal's interrupt would, and ends only the editor; the menu must
  // come back, and leaving it restores the terminal.
  bool handOff = false;
  Around around = Around::Nothing;
};

// Another program writes the file the editor has open.
void ChangeBehindItsBack() {
  WriteFileBytes("E.MDF", DosText({"%Changed by another program", "#END OF E.MDF"}));
}

const std::string kDots(60, '.');

const std::vector<State>& States() {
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
      {"qikpik", "F1 help", true, {{KeySequence(TermKey::F1), "QikPik COMMANDS"}}},
      {"qikpik", "F3 information", true, {{KeySequence(TermKey::F3), "QikPik version"}}},
      {"qikpik",
       "F4 blanker",
       true,
       {{KeySequence(TermKey::F4), "Menu has been erased to save screen"}}},
      {"qikpik", "too-small screen", true, {{"", "80x24", 20, 60}}},
      {"qikpik",
       "F2 editor running",
       true,
       {{KeySequence(TermKey::F2), "Menu Definition File"}},
       true},
      {"piksmith", "list", true, {}},
      {"piksmith", "edit field", true, {{"\rZ", "Zitle of the states"}}},
      {"piksmith", "F1 help", true, {{KeySequence(TermKey::F1), "Press any key to go back"}}},
      {"piksmith",
       "F1 help from the edit field",
       true,
       {{"\rZ", "Zitle of the states"}, {KeySequence(TermKey::F1), "Press any key to go back"}}},
      {"piksmith", "F9 check list", true, {{KeySequence(TermKey::F9), "Esc: back"}}},
      {"piksmith", "too-small screen", true, {{"", "80x24", 20, 60}}},
      {"piksmith",
       "file-name prompt",
       false,
       {{"", "Enter the name of a definition file to create or edit:"}}},
      {"piksmith",
       "file-name prompt, a refusal shown",
       false,
       {{"", "Enter the name of a definition file"}, {"D\r", "is a directory, not a file"}}},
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
      {"piksmith",
       "file-name prompt for another file",
       true,
       {{KeySequence(TermKey::Esc), std::string(kSaveQuestion)},
        {"n", std::string(kAnotherQuestion)},
        {"y", "Enter the name of a definition file"}}},
      {"piksmith", "kept-copy offer", true, {}, false, Around::KeptCopy},
      {"piksmith",
       "failed save, try again?",
       true,
       {{KeySequence(TermKey::Esc), std::string(kSaveQuestion)},
        {"y", std::string(kTryAgainQuestion)}},
       false,
       Around::NoRoom},
      {"piksmith",
       "failed save, another name?",
       true,
       {{KeySequence(TermKey::Esc), std::string(kSaveQuestion)},
        {"y", std::string(kTryAgainQuestion)},
        {"n", std::string(kOtherNameQuestion)}},
       false,
       Around::NoRoom},
      {"piksmith",
       "failed save, the name prompt",
       true,
       {{KeySequence(TermKey::Esc), std::string(kSaveQuestion)},
        {"y", std::string(kTryAgainQuestion)},
        {"n", std::string(kOtherNameQuestion)},
        {"y", "Enter the name to save the lines under:"}},
       false,
       Around::NoRoom},
      {"piksmith",
       "failed save, leave without saving?",
       true,
       {{KeySequence(TermKey::Esc), std::string(kSaveQuestion)},
        {"y", std::string(kTryAgainQuestion)},
        {"n", std::string(kOtherNameQuestion)},
        {"n", std::string(kLeaveQuestion)}},
       false,
       Around::NoRoom},
      {"piksmith",
       "file changed by another program",
       true,
       {{KeySequence(TermKey::Esc), std::string(kSaveQuestion)},
        {"y", "OVERWRITE its changes? [Y/N]", 0, 0, ChangeBehindItsBack}}},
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
  WriteFileBytes("S.MDF", DosText({"%" + kMenuTitle, "*Ask Text", ">Type something:", "<",
                                   "+echo %1", "*Choose", "<Daily, Weekly ,Monthly", "+echo %1",
                                   "*Guarded", "^secret", "+echo guarded", "#END OF S.MDF"}));
  WriteFileBytes("E.MDF", DosText({"%Title of the states", "*One", "+echo one", "#END OF E.MDF"}));
  // A name the editor refuses: a directory.
  std::filesystem::create_directory("D.MDF");
}

// One run: the state reached, the signal sent; "ok", "unreached: ..." or
// what went wrong.
std::string RunOnce(const DriverOptions& options, const State& state, int signal) {
  Scratch dir(options.work, "signal");
  WriteFiles();
  if (state.around == Around::KeptCopy) {
    WriteFileBytes("E.MDF." + std::string(kRecoveryWord) + "-abc123",
                   DosText({"%Title of the copy", "#END OF E.MDF"}));
  }
  const bool runner = std::string_view(state.program) == "qikpik";
  std::vector<std::string> argv = {ProgramPath(options, state.program)};
  if (state.withFile) argv.push_back(runner ? "S.MDF" : "E.MDF");
  PtySession s;
  std::string why;
  const auto first = [&](const PtySession& p) {
    if (state.around == Around::KeptCopy) return RecoveryOffered(p);
    return runner ? MenuShows(p, kMenuTitle) : !state.withFile || EditorShows(p, "E.MDF");
  };
  PtyOptions program = OnTerminal(argv);
  if (state.around == Around::NoRoom) program = WithFileSizeLimit(program, 0);
  if (!StartShown(s, program, first, &why)) return "unreached: " + why;
  for (const Step& step : state.steps) {
    if (step.before) step.before();
    if (step.rows > 0) ResizePty(s, step.rows, step.columns);
    SendBytes(s, step.keys);
    if (!WaitShown(s, step.shown)) return "unreached at \"" + step.shown + "\":\n" + ScreenDump(s);
  }
  if (ReadTermios(s) == s.initialTermios) return "the program never took the terminal over";
  if (state.handOff && signal == SIGINT) {
    // The pty's child leads its own process group.
    ::kill(-s.pid, signal);
    if (!WaitUntil(s, [](const PtySession& p) { return MenuShows(p, kMenuTitle); }) ||
        !WaitQuiet(s)) {
      return "the menu did not come back (" + DescribeEnd(s.status) + "):\n" + ScreenDump(s);
    }
    SendBytes(s, KeySequence(TermKey::Esc));
  } else {
    SendSignal(s, signal);
  }
  if (!WaitExit(s)) return "still running after the signal";
  const std::string wrong = TerminalLeftWrong(s);
  if (!wrong.empty()) return "left " + wrong + "(" + DescribeEnd(s.status) + ")";
  return "ok";
}

}  // namespace

int main(int argc, char** argv) {
  const DriverOptions options = ParseOptions(argc, argv, 5);
  const int repeats = static_cast<int>(options.count);
  const int perState = 3 * repeats;
  const int total = static_cast<int>(States().size()) * perState;
  const std::vector<std::string> results = RunInWorkers(options.jobs, total, [&](int i) {
    const State& state = States()[static_cast<std::size_t>(i / perState)];
    const SignalName& sig = kSignals[i % perState / repeats];
    const std::string r = RunOnce(options, state, sig.signal);
    if (r != "ok")
      Note(std::string(state.program) + ", " + state.name + ", " + sig.name + ": " + r);
    return r.starts_with("unreached") ? std::string("unreached") : r == "ok" ? r : "wrong";
  });

  // The check itself: a program killed outright leaves the terminal as it
  // had set it, and that must be seen.
  const std::string control = RunOnce(options, States()[0], SIGKILL);
  PrintRow("4", "Control: the terminal SIGKILL leaves in qikpik's menu is seen as not restored",
           control.starts_with("left ") ? "seen" : control, control.starts_with("left "));

  for (std::size_t k = 0; k < States().size(); ++k) {
    const State& state = States()[k];
    std::string figures;
    int reached = 0;
    bool ok = true;
    for (int g = 0; g < 3; ++g) {
      int restored = 0;
      for (int r = 0; r < repeats; ++r) {
        const std::string& result =
            results[k * perState + static_cast<std::size_t>(g * repeats + r)];
        if (result == "ok") ++restored;
        if (result != "unreached") ++reached;
      }
      ok = ok && restored == repeats;
      figures += ", " + std::string(kSignals[g].name) + " " + std::to_string(restored) + "/" +
                 std::to_string(repeats);
    }
    figures = "reached " + std::to_string(reached) + "/" + std::to_string(perState) + "; restored" +
              figures.substr(1);
    PrintRow("4", std::string("Signals in ") + state.program + ", " + state.name, figures,
             ok && reached == perState);
  }
  return 0;
}
