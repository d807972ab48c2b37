// Each picture is the screen at the moment its program first waits for a
// key that the script no longer holds; the program is then ended as by a
// lost terminal.
#include "scenes.h"

#include <stdlib.h>

#include <clocale>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "console/console.h"
#include "console/headless/headless_backend.h"
#include "editor/editor.h"
#include "editor/run_editor.h"
#include "runner/main_loop.h"
#include "runner/runner.h"

namespace fs = std::filesystem;

namespace {

struct ProgramEnded {
  int code;
};

// The headless backend, which hands over the screen once the script is used
// up and the program would wait for more.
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
  Program program;
  std::function<void(HeadlessBackend&)> keys;
};

const Scene kScenes[] = {
    {"menu", Program::Runner, [](HeadlessBackend&) {}},
    {"get-input", Program::Runner,
     [](HeadlessBackend& b) {
       // Screen 3's "Two Answers, One Command": a pick, then typed text.
       b.PushExtended(scan::kEnd);
       b.PushExtended(scan::kDown);
       b.PushExtended(scan::kDown);
       b.PushKey(ascii::kEnter);
       b.PushExtended(scan::kRight);
       b.PushKey(ascii::kEnter);
       b.PushText("Load");
     }},
    {"help", Program::Runner, [](HeadlessBackend& b) { b.PushExtended(scan::kF1); }},
    {"editor", Program::Editor,
     [](HeadlessBackend& b) {
       for (int i = 0; i < 8; ++i) b.PushExtended(scan::kDown);
     }},
};

bool TakeScene(const Scene& scene, Picture& picture) {
  HeadlessBackend headless(true, false);
  // Always the same moment, so that the pictures only change with the code.
  headless.SetClock(LocalTime{2026, 3, 7, 9, 41, 0, 0});
  SnapshotBackend snapshot(headless);
  Console con;
  con.backend = &snapshot;
  con.exitProcess = [](int code) { throw ProgramEnded{code}; };
  scene.keys(headless);
  const std::string file = "demo.MDF";
  try {
    if (scene.program == Program::Runner) {
      Runner runner{con};
      runner.random.seed(1);
      RunRunner(runner, &file);
    } else {
      Editor editor{con};
      RunEditor(editor, &file);
    }
  } catch (const ProgramEnded&) {
  }
  if (!snapshot.taken) return false;
  picture = Picture{scene.name, snapshot.shot, snapshot.shotCursor};
  return true;
}

// The definition files copied into a fresh directory, which is current for
// the object's life: the demo names its other file relative to itself.
struct Scratch {
  explicit Scratch(const std::string& examplesDir, std::string& error) {
    std::string pattern = (fs::temp_directory_path() / "pictures-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      error = "cannot make a scratch directory";
      return;
    }
    dir = pattern;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(examplesDir, ec)) {
      if (entry.path().extension() == ".MDF") {
        fs::copy_file(entry.path(), dir / entry.path().filename(), ec);
        if (ec) break;
      }
    }
    if (ec) {
      error = "cannot copy the files of " + examplesDir + ": " + ec.message();
      return;
    }
    previous = fs::current_path(ec);
    if (!ec) fs::current_path(dir, ec);
    ok = !ec;
    if (!ok) error = "cannot enter " + dir.string();
  }
  ~Scratch() {
    std::error_code ignored;
    if (!previous.empty()) fs::current_path(previous, ignored);
    if (!dir.empty()) fs::remove_all(dir, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  fs::path dir, previous;
  bool ok = false;
};

}  // namespace

std::vector<Picture> TakePictures(const std::string& examplesDir, std::string& error) {
  // Character widths follow the locale: the pictures are of a UTF-8 terminal.
  const char* now = std::setlocale(LC_CTYPE, nullptr);
  const std::string previousLocale = now ? now : "C";
  std::setlocale(LC_CTYPE, "C.UTF-8");
  std::vector<Picture> pictures;
  {
    const fs::path examples = fs::absolute(examplesDir);
    Scratch scratch(examples.string(), error);
    if (scratch.ok) {
      for (const Scene& scene : kScenes) {
        Picture picture;
        if (!TakeScene(scene, picture)) {
          error = std::string("the ") + scene.name + " picture: the program ended before it";
          pictures.clear();
          break;
        }
        pictures.push_back(picture);
      }
    }
  }
  std::setlocale(LC_CTYPE, previousLocale.c_str());
  return pictures;
}
