// Each screen is the one shown when its program first waits for a key that
// the script no longer holds; the program is then ended as by a lost
// terminal. Every scene runs in a scratch directory of its own with a fixed
// clock, locale and cache directory, so that nothing of the machine, the
// time or an earlier scene shows.
#include "golden_scenes.h"

#include <stdlib.h>

#include <clocale>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "console/console.h"
#include "console/headless/headless_backend.h"
#include "console/keys.h"
#include "editor/editor.h"
#include "editor/run_editor.h"
#include "runner/main_loop.h"
#include "runner/runner.h"

namespace fs = std::filesystem;

namespace {

struct ProgramEnded {
  int code;
};

// The headless backend, which keeps the screen once the script is used up
// and the program would wait for more, and ends the program there.
class SnapshotBackend : public Backend {
 public:
  explicit SnapshotBackend(HeadlessBackend& inner) : inner_(inner) {}

  void Present(const ScreenBuffer& screen, const CursorView& cursor) override {
    inner_.Present(screen, cursor);
  }
  void Bell() override { inner_.Bell(); }
  bool ColorDisplay() override { return inner_.ColorDisplay(); }
  bool MousePresent() override { return inner_.MousePresent(); }
  void SetMouseReporting(bool on) override { inner_.SetMouseReporting(on); }
  bool WaitEvent(int timeoutMs, InputEvent& event) override {
    // A look at what is waiting (timeout 0) is no wait for the user.
    if (timeoutMs == 0 || !inner_.ScriptDone()) return inner_.WaitEvent(timeoutMs, event);
    taken = true;
    shot = inner_.screen();
    shotCursor = inner_.cursor();
    event = InputEvent{};
    event.kind = InputKind::Terminate;
    event.signal = SIGHUP;
    return true;
  }
  void WatchFd(int fd) override { inner_.WatchFd(fd); }
  void DiscardTypedAhead() override { inner_.DiscardTypedAhead(); }
  LocalTime Now() override { return inner_.Now(); }
  std::int64_t MonotonicMs() override { return inner_.MonotonicMs(); }
  void Suspend() override { inner_.Suspend(); }
  void Resume() override { inner_.Resume(); }
  int StartChild(const std::string& path, const std::vector<std::string>& args) override {
    return inner_.StartChild(path, args);
  }
  int WaitForChild(int pid) override { return inner_.WaitForChild(pid); }
  void Shutdown() override { inner_.Shutdown(); }

  bool taken = false;
  ScreenBuffer shot{};
  CursorView shotCursor{};

 private:
  HeadlessBackend& inner_;
};

enum class Program { Runner, Editor };

struct Scene {
  const char* name;
  const char* about;
  Program program;
  std::function<void(HeadlessBackend&)> keys;
  const char* file = nullptr;  // the program's argument; the fixture when null
};

void NoKeys(HeadlessBackend&) {}

const Scene kScenes[] = {
    {"menu", "qikpik: screen 1 as the menu starts", Program::Runner, NoKeys},
    {"prompt", "qikpik: T (Type an Answer) asks for %1; \"word\" typed", Program::Runner,
     [](HeadlessBackend& b) {
       b.PushKey(U'T');
       b.PushText("word");
     }},
    {"choice", "qikpik: P (Pick from a List) offers its choices; Right once", Program::Runner,
     [](HeadlessBackend& b) {
       b.PushKey(U'P');
       b.PushExtended(scan::kRight);
     }},
    {"help", "qikpik: F1, the key summary", Program::Runner,
     [](HeadlessBackend& b) { b.PushExtended(scan::kF1); }},
    {"info", "qikpik: F3, the program information", Program::Runner,
     [](HeadlessBackend& b) { b.PushExtended(scan::kF3); }},
    {"editor", "piksmith: the line list, Down 8 times", Program::Editor,
     [](HeadlessBackend& b) {
       for (int i = 0; i < 8; ++i) b.PushExtended(scan::kDown);
     }},
    {"exit-dialog", "piksmith: Esc on the line list, the exit dialog", Program::Editor,
     [](HeadlessBackend& b) { b.PushKey(ascii::kEsc); }},
    {"check-list", "piksmith: F9, the check list", Program::Editor,
     [](HeadlessBackend& b) { b.PushExtended(scan::kF9); }},
    {"name-prompt", "piksmith NEW, a missing file: offered for creation by its name",
     Program::Editor, NoKeys, "NEW"},
};

constexpr const char* kFileName = "golden.MDF";

// A fresh directory holding a copy of the fixture, current for the object's
// life, with the editor's cache directory inside it.
struct Scratch {
  Scratch(const fs::path& fixture, std::string& error) {
    std::string pattern = (fs::temp_directory_path() / "goldens-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      error = "cannot make a scratch directory";
      return;
    }
    dir = pattern;
    std::error_code ec;
    fs::copy_file(fixture, dir / kFileName, ec);
    if (ec) {
      error = "cannot copy " + fixture.string() + ": " + ec.message();
      return;
    }
    if (const char* cache = std::getenv("XDG_CACHE_HOME")) previousCache = cache;
    ::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    previous = fs::current_path(ec);
    if (!ec) fs::current_path(dir, ec);
    ok = !ec;
    if (!ok) error = "cannot enter " + dir.string();
  }
  ~Scratch() {
    std::error_code ignored;
    if (previousCache) {
      ::setenv("XDG_CACHE_HOME", previousCache->c_str(), 1);
    } else {
      ::unsetenv("XDG_CACHE_HOME");
    }
    if (!previous.empty()) fs::current_path(previous, ignored);
    if (!dir.empty()) fs::remove_all(dir, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  fs::path dir, previous;
  std::optional<std::string> previousCache;
  bool ok = false;
};

void RunProgram(Program program, Console& con, const char* argument) {
  const std::string file = argument ? argument : kFileName;
  try {
    if (program == Program::Runner) {
      Runner runner{con};
      // The blanker's pattern is random; the seed keeps it one pattern.
      runner.random.seed(1);
      RunRunner(runner, &file);
    } else {
      Editor editor{con};
      RunEditor(editor, &file);
    }
  } catch (const ProgramEnded&) {
  }
}

bool TakeScene(const Scene& scene, const fs::path& fixture, GoldenScreen& out, std::string& error) {
  Scratch scratch(fixture, error);
  if (!scratch.ok) return false;
  HeadlessBackend headless(true, false);
  // One moment for every scene: the menu's clock shows it.
  headless.SetClock(LocalTime{2026, 3, 7, 9, 41, 0, 0});
  SnapshotBackend snapshot(headless);
  Console con;
  con.backend = &snapshot;
  con.exitProcess = [](int code) { throw ProgramEnded{code}; };
  scene.keys(headless);
  RunProgram(scene.program, con, scene.file);
  if (!snapshot.taken) {
    error = std::string("the ") + scene.name + " screen: the program ended before it";
    return false;
  }
  out = GoldenScreen{scene.name, scene.about, snapshot.shot, snapshot.shotCursor};
  return true;
}

}  // namespace

std::vector<GoldenScreen> TakeGoldenScreens(const std::string& fixture, std::string& error) {
  // Character widths follow the locale: the screens are of a UTF-8 terminal.
  const char* now = std::setlocale(LC_CTYPE, nullptr);
  const std::string previousLocale = now ? now : "C";
  std::setlocale(LC_CTYPE, "C.UTF-8");
  const fs::path file = fs::absolute(fixture);
  std::vector<GoldenScreen> screens;
  for (const Scene& scene : kScenes) {
    GoldenScreen screen;
    if (!TakeScene(scene, file, screen, error)) {
      screens.clear();
      break;
    }
    screens.push_back(screen);
  }
  std::setlocale(LC_CTYPE, previousLocale.c_str());
  return screens;
}
