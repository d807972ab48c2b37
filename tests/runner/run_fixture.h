// A runner on the headless console in a scratch directory holding one
// definition file, with every frame it shows and every wait it makes recorded.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "format/encoding.h"
#include "runner/main_loop.h"
#include "runner/menu_draw.h"
#include "runner/runner.h"
#include "support/console_fixture.h"

// What the program showed, and when.
struct Frame {
  LocalTime time;
  ScreenBuffer screen;
  CursorView cursor;
};

// Passes everything on to the headless backend, keeping a copy of each frame
// and counting the waits.
class RecordingBackend : public Backend {
 public:
  explicit RecordingBackend(HeadlessBackend& inner) : inner_(inner) {}

  void Present(const ScreenBuffer& screen, const CursorView& cursor) override {
    frames.push_back(Frame{inner_.Now(), screen, cursor});
    inner_.Present(screen, cursor);
  }
  void Bell() override { inner_.Bell(); }
  bool ColorDisplay() override { return inner_.ColorDisplay(); }
  bool MousePresent() override { return inner_.MousePresent(); }
  void SetMouseReporting(bool on) override { inner_.SetMouseReporting(on); }
  bool WaitEvent(int timeoutMs, InputEvent& event) override {
    ++waits;
    if (timeoutMs != 0) ++blockingWaits;
    // A program that keeps waiting once the script is over (or spins) would
    // run on forever in virtual time: end it as a lost terminal instead.
    if (inner_.ScriptDone() && (inner_.MonotonicMs() > kVirtualLimitMs || waits > kWaitLimit)) {
      event = InputEvent{};
      event.kind = InputKind::Terminate;
      event.signal = SIGHUP;
      return true;
    }
    return inner_.WaitEvent(timeoutMs, event);
  }
  void WatchFd(int fd) override { inner_.WatchFd(fd); }
  void DiscardTypedAhead() override {
    framesAtDiscard.push_back(frames.size());
    inner_.DiscardTypedAhead();
  }
  LocalTime Now() override { return inner_.Now(); }
  std::int64_t MonotonicMs() override { return inner_.MonotonicMs(); }
  void Suspend() override { inner_.Suspend(); }
  void Resume() override { inner_.Resume(); }
  int StartChild(const std::string& path, const std::vector<std::string>& args) override {
    return inner_.StartChild(path, args);
  }
  int WaitForChild(int pid) override { return inner_.WaitForChild(pid); }
  void Shutdown() override { inner_.Shutdown(); }

  static constexpr std::int64_t kVirtualLimitMs = 7LL * 24 * 3600 * 1000;
  static constexpr int kWaitLimit = 2'000'000;

  std::vector<Frame> frames;
  // How many frames had been shown at each DiscardTypedAhead.
  std::vector<std::size_t> framesAtDiscard;
  int waits = 0;
  int blockingWaits = 0;  // those that may have slept (timeout not 0)

 private:
  HeadlessBackend& inner_;
};

inline constexpr const char* kMdfName = "T.MDF";

struct MenuRun {
  explicit MenuRun(const std::string& mdf, bool color = true, bool mouse = false)
      : h(color, mouse), recorder(h.backend) {
    std::string pattern = (std::filesystem::temp_directory_path() / "runner-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    dir = pattern;
    oldDir = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    if (!mdf.empty()) WriteFile(kMdfName, mdf);
    h.con.backend = &recorder;
    runner.random.seed(1988);
    h.backend.SetClock(LocalTime{1988, 3, 7, 9, 7, 0, 0});
  }
  ~MenuRun() {
    std::error_code ignored;
    std::filesystem::current_path(oldDir, ignored);
    std::filesystem::remove_all(dir, ignored);
  }
  MenuRun(const MenuRun&) = delete;
  MenuRun& operator=(const MenuRun&) = delete;

  static void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary);
    out << bytes;
  }
  // The batch file's bytes, or "<none>" when there is no such file.
  static std::string Batch() {
    std::ifstream in("{TEMP}.BAT", std::ios::binary);
    if (!in) return "<none>";
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Start-up only: screen 1 is drawn, the loop not entered.
  void Start() { StartRunner(runner, &name); }
  // The whole program on the script pushed so far: its exit code.
  int Run() {
    try {
      return RunRunner(runner, &name);
    } catch (const ProgramExit& e) {
      return e.code;
    }
  }

  Cell At(int column, int row) { return h.Screen().at(column, row); }
  std::string Text(int column, int row, int length) { return h.Text(column, row, length); }

  std::filesystem::path dir, oldDir;
  HeadlessConsole h;
  RecordingBackend recorder;
  Runner runner{h.con};
  std::string name = kMdfName;
};

// CR LF after every line, as the programs write them.
inline std::string DosLines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

// A text written in the test as UTF-8, as the characters it holds.
inline std::u32string Chars(std::string_view utf8) {
  return DecodeText(utf8, TextEncoding::Utf8);
}

// The text `times` over.
template <typename Char>
std::basic_string<Char> Repeated(std::basic_string_view<Char> text, int times) {
  std::basic_string<Char> out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}
inline std::string Repeated(const char* text, int times) {
  return Repeated(std::string_view(text), times);
}
inline std::u32string Repeated(const char32_t* text, int times) {
  return Repeated(std::u32string_view(text), times);
}

// The description row as shown, blanks around it cut.
inline std::string DescriptionRow(MenuRun& run) {
  std::string row = run.Text(2, 21, 76);
  const std::size_t first = row.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return row.substr(first, row.find_last_not_of(' ') - first + 1);
}

// The text window the main loop expects between its steps.
inline ::testing::AssertionResult IsSelectionArea(const Console& con) {
  if (con.left == kAreaLeft && con.top == kAreaTop && con.right == kAreaRight &&
      con.bottom == kAreaBottom) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "window is (" << con.left << "," << con.top << ")-("
                                       << con.right << "," << con.bottom << ")";
}
