// The Backend implementation for a real terminal. It sets the terminal up
// and ties together the units that work on one TerminalSession: modes
// (terminal_modes), output (terminal_output, terminal_draw, terminal_cursor,
// frame_writer), size (terminal_resize), input and the wait (terminal_input,
// terminal_wait), and hand-off (terminal_handoff, terminal_leave,
// job_control). Only these write to the terminal: mode, cursor and mouse
// sequences share the frame's output buffer.
//
// The alternate screen is not used: a closing message (a file not found)
// must stay visible after the program exits.
#include "console/terminal/terminal_backend.h"

#include <langinfo.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "console/terminal/color_map.h"
#include "console/terminal/mouse_support.h"
#include "console/terminal/terminal_clock.h"
#include "console/terminal/terminal_cursor.h"
#include "console/terminal/terminal_draw.h"
#include "console/terminal/terminal_handoff.h"
#include "console/terminal/terminal_input.h"
#include "console/terminal/terminal_leave.h"
#include "console/terminal/terminal_output.h"
#include "console/terminal/terminal_resize.h"
#include "console/terminal/terminal_session.h"
#include "console/terminal/terminal_signals.h"
#include "console/terminal/terminal_wait.h"
#include "console/terminal/terminfo_caps.h"
#include "platform/child_process.h"

namespace {

constexpr int kBlinkingBlock = 1;  // DECSCUSR: the PC cursor blinks

class TerminalBackend;
TerminalBackend* gLive = nullptr;  // for the exit path
void ShutdownAtExit();

class TerminalBackend final : public Backend {
 public:
  ~TerminalBackend() override { Shutdown(); }

  bool Open(const TerminalOptions& options, std::string* error);

  void Present(const ScreenBuffer& screen, const CursorView& cursor) override {
    PresentFrame(s_, screen, cursor);
  }
  void Bell() override { RingBell(s_); }

  bool ColorDisplay() override { return s_.setup.mode != ColorMode::Mono; }
  bool MousePresent() override { return s_.mouse.present; }
  void SetMouseReporting(bool on) override { SetMouseReports(s_, on); }

  bool WaitEvent(int timeoutMs, InputEvent& event) override {
    return WaitForEvent(s_, timeoutMs, event);
  }
  void WatchFd(int fd) override { s_.watchFd = fd; }
  void DiscardTypedAhead() override { DiscardTypedInput(s_); }
  void HoldWaysOutWhileTooSmall() override {
    s_.holdWaysOut = true;
    // The size message now says more.
    s_.repaint = true;
  }

  LocalTime Now() override { return LocalNow(); }
  std::int64_t MonotonicMs() override { return MonotonicNowMs(); }

  void Suspend() override { SuspendForChild(s_); }
  void Resume() override { ResumeAfterChild(s_); }
  int StartChild(const std::string& path, const std::vector<std::string>& args) override {
    return StartForegroundChild(path, args);
  }
  int WaitForChild(int pid) override { return WaitForHandOffChild(pid); }

  void Shutdown() override { ShutdownFor(LeaveFor::End); }
  void ShutdownCleared() override { ShutdownFor(LeaveFor::Clear); }

 private:
  void ShutdownFor(LeaveFor why);

  TerminalSession s_;
};

void ShutdownAtExit() {
  if (gLive) gLive->Shutdown();
}

// Loads the terminfo entry for TERM plus the type's known extra capabilities;
// returns an error message when the programs cannot run on it.
std::string LoadTerminalType(const char* term, int fd, TermCaps& caps) {
  if (!term || !*term) return "TERM is not set; it must name the terminal's type";
  switch (LoadTermCaps(term, fd, caps)) {
    case TerminalTypeCheck::Usable:
      break;
    case TerminalTypeCheck::Unknown:
      return std::string("unknown terminal type '") + term + "' (TERM)";
    case TerminalTypeCheck::NoCursorAddressing:
      return std::string("the terminal type '") + term + "' (TERM) cannot move the cursor";
  }
  return {};
}

// Colour mode from terminfo and NO_COLOR; characters in the locale's encoding.
void ChooseOutput(WriterSetup& setup) {
  const ColorMode mode = ChooseColorMode(setup.caps.colors, setup.caps.pairs,
                                         NoColorRequested(std::getenv("NO_COLOR")));
  const char* codeset = nl_langinfo(CODESET);
  PrepareWriter(setup, mode, codeset && std::strcmp(codeset, "UTF-8") == 0);
}

// Mouse, cursor shape and bell as the terminfo entry supports them.
void ChooseExtras(TerminalSession& s, const char* term, bool wantMouse) {
  const TermCaps& caps = s.setup.caps;
  s.mouse = DetectMouse(term, caps.kmous);
  s.mouseCapable = s.mouse.present;
  // A program that does not request the mouse gets no reports.
  if (!wantMouse) s.mouse.present = false;
  s.terminalCursor.blockShape = Fill(caps.ss, kBlinkingBlock);
  s.bell = caps.bel.empty() ? std::string(1, '\a') : caps.bel;
}

// Sets the terminal up; returns an error message on failure.
std::string TakeTerminal(TerminalSession& s, const TerminalOptions& options) {
  s.inputFd = options.inputFd;
  s.outputFd = options.outputFd;
  if (!isatty(s.outputFd)) return "the output is not a terminal";
  if (!ReadTerminalModes(s.outputFd, s.modes)) return "cannot read the terminal's modes";
  const char* term = std::getenv("TERM");
  if (std::string problem = LoadTerminalType(term, s.outputFd, s.setup.caps); !problem.empty()) {
    return problem;
  }
  if (!InstallTerminalSignals(s.outputFd, s.modes.saved)) return "cannot create a pipe";
  // Before drawing: in a background process group, tcsetattr raises SIGTTOU
  // and stops us until we are in the foreground.
  TakeRawModes(s.outputFd, s.modes);
  ChooseOutput(s.setup);
  s.setup.newlineReturns = NewlineReturns(s.modes);
  ReadLocaleUpperHalf(s);
  ChooseExtras(s, term, options.mouse);
  SetCrashResetBytes(ResetBytes(s));
  Out(s, s.setup.caps.enacs);
  HideCursor(s);
  s.active = true;
  UpdateSize(s);
  return {};
}

bool TerminalBackend::Open(const TerminalOptions& options, std::string* error) {
  const std::string problem = TakeTerminal(s_, options);
  if (!problem.empty()) {
    if (error) *error = problem;
    return false;
  }
  static bool registered = false;
  if (!registered) registered = std::atexit(ShutdownAtExit) == 0;
  gLive = this;
  return true;
}

void TerminalBackend::ShutdownFor(LeaveFor why) {
  if (!s_.active) return;
  // While handed off, the terminal belongs to the other process: leave it.
  if (!s_.suspended) LeaveTerminal(s_, why);
  s_.active = false;
  SetTerminalHandedOff(false);
  RemoveTerminalSignals();
  if (gLive == this) gLive = nullptr;
}

}  // namespace

std::unique_ptr<Backend> OpenTerminalBackend(const TerminalOptions& options, std::string* error) {
  auto backend = std::make_unique<TerminalBackend>();
  if (!backend->Open(options, error)) return nullptr;
  return backend;
}
