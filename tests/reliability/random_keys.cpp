// Random keys, mouse actions and window sizes into each program of a
// sanitized build (AddressSanitizer, UndefinedBehaviorSanitizer): no crash,
// no leak, no sanitizer report. A program that ends (a selection run, the
// editor left) is started again until every key is sent. The control: two
// more sessions of each program, random keys and logs as the others, with a
// shim loaded (planted_fault.cpp) that makes a signed overflow in one, a
// heap overflow in the other, once the program reads a trigger the control
// alone sends; each must be found in the logs, counted as the real
// sessions' reports are.
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "driver.h"
#include "programs.h"
#include "pty_keys.h"

namespace {

namespace fs = std::filesystem;

// Things a user can type, beside printable ASCII; '/' stays out, so that a
// name typed at the editor's prompt never leaves the scratch directory.
const char* const kUtf8[] = {"\xC3\xA9",         "\xC3\xBC",     "\xE2\x82\xAC", "\xE4\xB8\xAD",
                             "\xF0\x9F\x98\x80", "\xE2\x94\x80", "e\xCC\x81",    "\xC2\xA0"};
const TermKey kMoves[] = {TermKey::Up, TermKey::Down, TermKey::Left, TermKey::Right};
const TermKey kJumps[] = {TermKey::PgUp, TermKey::PgDn, TermKey::Home, TermKey::End};
const TermKey kOthers[] = {TermKey::Ins, TermKey::Del, TermKey::F5,  TermKey::F6,       TermKey::F7,
                           TermKey::F8,  TermKey::F9,  TermKey::Tab, TermKey::Backspace};
// Rows, then columns. The starting size of 25 by 80 stands twice, so two resizes in five draw it.
const int kSizes[][2] = {{25, 80}, {24, 80}, {30, 100}, {20, 60}, {25, 80}};

// N is deduced from the array, so a table can grow without a change here; the distribution
// includes both its bounds, hence N - 1.
template <typename T, std::size_t N>
const T& Pick(std::mt19937& random, const T (&items)[N]) {
  return items[std::uniform_int_distribution<std::size_t>(0, N - 1)(random)];
}

// Holds either bytes to send or a resize. Press looks at resize first, and a resize event leaves
// bytes empty.
struct Event {
  std::string bytes;
  int resize = -1;  // index into kSizes
};

// One event, by weights that keep each program mostly in its screens and
// dialogues rather than ending it at every other key.
Event RandomEvent(std::mt19937& random, bool runner) {
  // The bounds below are running totals in thousandths, so an event's weight is its bound less the
  // one before: moves take 300, printable ASCII 620 - 380 = 240, F2 just 833 - 830 = 3. Changing
  // one bound also changes the weight of the branch after it.
  const int roll = std::uniform_int_distribution<int>(0, 999)(random);
  Event e;
  if (roll < 300) {
    e.bytes = KeySequence(Pick(random, kMoves));
  } else if (roll < 380) {
    e.bytes = KeySequence(Pick(random, kJumps));
  } else if (roll < 620) {
    char c;
    // Drawing again on '/' keeps the other 94 characters equally likely.
    do {
      c = static_cast<char>(std::uniform_int_distribution<int>(32, 126)(random));
    } while (c == '/');
    e.bytes = std::string(1, c);
  } else if (roll < 680) {
    e.bytes = Pick(random, kUtf8);
  } else if (roll < 730) {
    e.bytes = KeySequence(TermKey::Enter);
  } else if (roll < 750) {
    e.bytes = KeySequence(TermKey::Esc);
  } else if (roll < 800) {
    e.bytes = KeySequence(Pick(random, kOthers));
  } else if (roll < 830) {
    static const TermKey kScreens[] = {TermKey::F1, TermKey::F3, TermKey::F4, TermKey::F10};
    e.bytes = KeySequence(Pick(random, kScreens));
  } else if (roll < 833) {
    e.bytes = KeySequence(TermKey::F2);
  } else if (roll < 836) {
    e.resize = std::uniform_int_distribution<int>(0, std::size(kSizes) - 1)(random);
  } else if (roll < 850) {
    // Eleven letters, so the last index drawn below is 10; the two must change together.
    static const char* const kAlts = "abdefgkmxyz";
    e.bytes = AltKey(kAlts[std::uniform_int_distribution<int>(0, 10)(random)]);
  } else {
    // Positions are drawn for the full 25 by 80 screen even after a resize, so in a 20 by 60
    // window some lie outside it.
    const int column = std::uniform_int_distribution<int>(1, 80)(random);
    const int row = std::uniform_int_distribution<int>(1, 25)(random);
    // The menu program gets moves in 8 cases of 10, a click and a lone press in one each; the
    // editor gets the three kinds equally often.
    const int kind = std::uniform_int_distribution<int>(0, runner ? 9 : 2)(random);
    if (kind == 0) {
      e.bytes = MousePress(0, column, row) + MouseRelease(0, column, row);
    } else if (kind == 1) {
      // A press of another button, with no release after it.
      e.bytes = MousePress(std::uniform_int_distribution<int>(1, 2)(random), column, row);
    } else {
      e.bytes = MouseMove(column, row);
    }
  }
  return e;
}

// R.MDF and OTHER.MDF name each other, so a session can go round between them, while NOWHERE has
// no file and leads to the failing load.
void WriteRunnerFiles() {
  WriteFileBytes("R.MDF", DosText({".the runner's random keys",
                                   "%First Screen",
                                   "*Ask Text",
                                   "?asks for text",
                                   ">Say:",
                                   "<",
                                   "+echo %1",
                                   "*Choose One",
                                   "?a list",
                                   "<Daily, Weekly ,Monthly",
                                   "<",
                                   "+echo %1 %2",
                                   "*Guarded",
                                   "^pw",
                                   "+echo guarded",
                                   "*Output Only",
                                   ">one",
                                   ">two",
                                   "=pause",
                                   "%Second Screen",
                                   "*Load Other",
                                   "@OTHER",
                                   "*Missing File",
                                   "@NOWHERE",
                                   "*Wide \xE4\xB8\xAD",
                                   "?caf\xC3\xA9",
                                   "+echo %1%2%9%%",
                                   "%Third",
                                   "*Zed",
                                   "+x",
                                   "#END OF R.MDF"}));
  WriteFileBytes("OTHER.MDF", DosText({"%Other Menu", "*Back Home", "@R", "*Quiet", "+true",
                                       "#END OF OTHER.MDF"}));
}

void WriteEditorFiles() {
  WriteFileBytes("E.MDF", ManyLineFile(300, "E.MDF"));
}

struct Tally {
  long keys = 0;
  int starts = 0;
  int crashes = 0;    // ended by a signal
  int otherEnds = 0;  // a non-zero exit that is not a sanitizer's
  // UBSan's reports, and of them signed overflows: with GCC's runtimes
  // they go to standard error, the terminal, whatever log_path says.
  int terminalReports = 0, signedOverflows = 0;
};

int Occurrences(std::string_view text, std::string_view what) {
  int n = 0;
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; ++at) ++n;
  return n;
}

// Counts what a sanitizer wrote on the ended session's terminal, and takes
// it out of the transcript, which the session would otherwise report on
// standard output as a test failure.
void TakeTerminalReports(PtySession& s, Tally& t, bool runner) {
  const std::string report = SanitizerReport(s.transcript);
  if (report.empty()) return;
  t.terminalReports += Occurrences(s.transcript, ": runtime error: ");
  t.signedOverflows += Occurrences(s.transcript, ": runtime error: signed integer overflow");
  const std::size_t mark = report.find(": runtime error: ");
  Note(std::string(runner ? "qikpik" : "piksmith") + " wrote on its terminal:\n" +
       report.substr(mark == std::string::npos || mark < 200 ? 0 : mark - 200));
  s.transcript.clear();
}

// Handed to AddressSanitizer as its exit code, so that Press can tell an end caused by a report
// from the program's own failures.
constexpr int kSanitizerExit = 86;

// A fault the control plants: what its shim waits for (planted_fault.cpp),
// and whether the program ends of it.
struct PlantedFault {
  std::string_view trigger;
  bool ends;
};
constexpr PlantedFault kSignedOverflow{"\x1b[PLANTED-SIGNED-OVERFLOW]", false};
constexpr PlantedFault kHeapOverflow{"\x1b[PLANTED-HEAP-OVERFLOW]", true};

std::string FaultShimPath() {
  return (fs::read_symlink("/proc/self/exe").parent_path() / "rel_planted_fault.so").string();
}

// plantAt >= 0: the control, with the shim loaded; the fault's trigger goes
// in place of that key.
Tally Press(const DriverOptions& options, bool runner, long keys, std::uint32_t seed,
            const std::string& logs, long plantAt = -1, PlantedFault fault = {}) {
  std::mt19937 random(seed);
  Scratch dir(options.work, runner ? "keys-qikpik" : "keys-piksmith");
  PtyOptions program = OnTerminal(
      {ProgramPath(options, runner ? "qikpik" : "piksmith"), runner ? "R.MDF" : "E.MDF"});
  // Loaded before the sanitizer's runtime, which then must not insist on
  // coming first.
  std::string order;
  if (plantAt >= 0) {
    program.env.emplace_back("LD_PRELOAD", FaultShimPath());
    order = ":verify_asan_link_order=0";
  }
  program.env.emplace_back("ASAN_OPTIONS", "log_path=" + logs + "/asan:detect_leaks=1:exitcode=" +
                                               std::to_string(kSanitizerExit) + order);
  // Uncoloured, so that a report on the terminal reads as its words.
  program.env.emplace_back(
      "UBSAN_OPTIONS",
      "log_path=" + logs + "/ubsan:print_stacktrace=1:halt_on_error=0:color=never");
  Tally t;
  while (t.keys < keys) {
    // Each round starts from the file as it was: the editor may have
    // saved anything over it.
    if (runner) {
      WriteRunnerFiles();
    } else {
      WriteEditorFiles();
    }
    PtySession s;
    program.rows = 25;
    program.columns = 80;
    std::string why;
    ++t.starts;
    if (!StartShown(
            s, program, [](const PtySession& p) { return !p.transcript.empty(); }, &why)) {
      Note("no start: " + why);
      ++t.otherEnds;
      break;
    }
    std::vector<std::string> recent;
    const long keysBefore = t.keys;
    while (t.keys < keys && !s.status.ended && !s.hungUp) {
      Event e = RandomEvent(random, runner);
      if (t.keys == plantAt) {
        // Only a program that is there to read it takes the trigger: one
        // that is ending now would lose it, so the next one gets it.
        WaitQuiet(s);
        if (s.status.ended || s.hungUp) break;
        e = Event{std::string(fault.trigger)};
      }
      if (e.resize >= 0) {
        ResizePty(s, kSizes[e.resize][0], kSizes[e.resize][1]);
        recent.push_back("resize");
      } else {
        SendBytes(s, e.bytes);
        recent.push_back(e.bytes);
      }
      if (recent.size() > 40) recent.erase(recent.begin());
      ++t.keys;
      // A planted fault may end the program with the sanitizer's report.
      if (t.keys - 1 == plantAt && fault.ends) WaitExit(s);
      Pump(s, 0);
      // Now and then the program catches up, so that keys are taken one
      // screen at a time rather than piling up in the terminal.
      if (t.keys % 8 == 0) WaitQuiet(s, 2, 2000);
    }
    if (!s.status.ended && !s.hungUp) {
      // The keys are used up: leave the way a user would, or end it.
      SendBytes(s, runner ? KeySequence(TermKey::F10) : "");
      if (!runner || !WaitExit(s, 300)) {
        SendSignal(s, SIGTERM);
      }
      WaitExit(s);
      TakeTerminalReports(s, t, runner);
      continue;
    }
    WaitExit(s);
    Note(std::string(runner ? "qikpik" : "piksmith") + " session " + std::to_string(t.starts) +
         ": " + std::to_string(t.keys - keysBefore) + " keys, " +
         std::to_string(s.transcript.size()) + " bytes shown, " + DescribeEnd(s.status));
    if (s.status.signaled) {
      ++t.crashes;
      std::string keysSent;
      for (const std::string& k : recent) keysSent += "[" + k + "]";
      Note(std::string(runner ? "qikpik" : "piksmith") + " " + DescribeEnd(s.status) + " after " +
           keysSent + "\n" + ScreenDump(s));
    } else if (s.status.code != 0 && s.status.code != kSanitizerExit) {
      ++t.otherEnds;
      Note(std::string(runner ? "qikpik" : "piksmith") + " " + DescribeEnd(s.status) + ": " +
           TranscriptTail(s, 300));
    }
    TakeTerminalReports(s, t, runner);
  }
  return t;
}

// Sanitizer reports in a log directory.
struct Reports {
  int leaks = 0;
  int asan = 0;                                // other kinds of AddressSanitizer report
  int deadly = 0;                              // of those, a deadly signal
  int ubsan = 0;                               // UndefinedBehaviorSanitizer's runtime errors
  int heapOverflows = 0, signedOverflows = 0;  // the control's planted kinds
};

Reports CountReports(const std::string& logs) {
  Reports r;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(logs, ec)) {
    std::ifstream in(entry.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    r.leaks += Occurrences(text, "ERROR: LeakSanitizer");
    for (std::size_t at = 0; (at = text.find("ERROR: AddressSanitizer", at)) != std::string::npos;
         ++at) {
      ++r.asan;
      if (text.compare(at, 40, "ERROR: AddressSanitizer: SEGV") == 0 ||
          text.find("deadly signal", at) == at + 24) {
        ++r.deadly;
      }
    }
    r.heapOverflows += Occurrences(text, "ERROR: AddressSanitizer: heap-buffer-overflow");
    r.ubsan += Occurrences(text, "runtime error:");
    r.signedOverflows += Occurrences(text, "runtime error: signed integer overflow");
    Note("sanitizer log " + entry.path().string() + ":\n" + text);
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const DriverOptions options = ParseOptions(argc, argv, 100000);
  const std::string logs = options.work + "/sanitizer-logs";
  const std::string controlLogs = options.work + "/control-logs";
  fs::remove_all(logs);
  fs::remove_all(controlLogs);
  fs::create_directories(logs);
  for (const char* name : {"qikpik", "piksmith"}) fs::create_directories(controlLogs + "/" + name);
  // Half the workers for each program.
  const int perProgram = std::max(1, options.jobs / 2);
  const std::vector<std::string> results = RunInWorkers(2 * perProgram, 2 * perProgram, [&](int w) {
    const bool runner = w < perProgram;
    const int k = w % perProgram;
    const long keys = options.count / perProgram + (k < options.count % perProgram);
    const Tally t = Press(options, runner, keys, options.seed * 104729u + w, logs);
    return std::to_string(t.keys) + " " + std::to_string(t.starts) + " " +
           std::to_string(t.crashes) + " " + std::to_string(t.otherEnds) + " " +
           std::to_string(t.terminalReports) + " " + std::to_string(t.signedOverflows);
  });
  // The control: each fault planted after some hundred random keys; the
  // program that goes on after it gets as many again.
  constexpr long kPlantAt = 300;
  const std::vector<std::string> controls = RunInWorkers(4, 4, [&](int w) {
    const bool runner = w % 2 == 0;
    const PlantedFault& fault = w < 2 ? kSignedOverflow : kHeapOverflow;
    const std::string dir = controlLogs + (runner ? "/qikpik" : "/piksmith");
    const Tally t = Press(options, runner, fault.ends ? kPlantAt + 1 : 2 * kPlantAt,
                          options.seed * 7919u + w, dir, kPlantAt, fault);
    return std::to_string(t.signedOverflows);
  });

  const Reports found = CountReports(logs);
  int onTerminals = 0;
  for (int program = 0; program < 2; ++program) {
    Tally all;
    for (int k = 0; k < perProgram; ++k) {
      Tally t;
      std::sscanf(results[static_cast<std::size_t>(program * perProgram + k)].c_str(),
                  "%ld %d %d %d %d %d", &t.keys, &t.starts, &t.crashes, &t.otherEnds,
                  &t.terminalReports, &t.signedOverflows);
      all.keys += t.keys;
      all.starts += t.starts;
      all.crashes += t.crashes;
      all.otherEnds += t.otherEnds;
      onTerminals += t.terminalReports;
    }
    const char* name = program == 0 ? "qikpik" : "piksmith";
    std::string figures = "keys " + std::to_string(all.keys) + " (" + std::to_string(all.starts) +
                          " starts): crashes " + std::to_string(all.crashes);
    if (all.otherEnds) figures += ", other failed ends " + std::to_string(all.otherEnds);
    PrintRow("7", std::string("Random keys into ") + name + " (ASan+UBSan)", figures,
             all.crashes == 0 && all.otherEnds == 0 && all.keys == options.count);
  }
  const int reports = found.asan + found.ubsan + onTerminals;
  PrintRow("7", "Sanitizer reports of both, logs and terminals (F2 runs the editor too)",
           "leaks " + std::to_string(found.leaks) + ", sanitizer reports " +
               std::to_string(reports) +
               (found.deadly ? " (deadly signals " + std::to_string(found.deadly) + ")" : ""),
           found.leaks == 0 && reports == 0);
  std::string control;
  bool caught = true;
  for (int program = 0; program < 2; ++program) {
    const char* name = program == 0 ? "qikpik" : "piksmith";
    const Reports planted = CountReports(controlLogs + "/" + name);
    const int signedOverflows =
        planted.signedOverflows + std::atoi(controls[static_cast<std::size_t>(program)].c_str());
    if (!control.empty()) control += "; ";
    control += std::string(name) + ": heap overflow " + std::to_string(planted.heapOverflows) +
               ", signed overflow " + std::to_string(signedOverflows);
    caught = caught && planted.heapOverflows == 1 && signedOverflows == 1;
  }
  PrintRow("7",
           "Control: faults planted after " + std::to_string(kPlantAt) +
               " random keys (LD_PRELOAD) are reported",
           control, caught);
  return 0;
}
