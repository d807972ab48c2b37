// The one seam between the console and whatever shows it: a real terminal
// or the headless stand-in used by tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/cell.h"

// Local wall-clock time, as the PC's DOS clock gave it.
struct LocalTime {
  int year = 1988, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

enum class InputKind : std::uint8_t {
  Key,           // code (and extended)
  MouseMotion,   // the real pointer is now on (column, row)
  MouseRelease,  // button released on (column, row)
  Terminate,     // a signal or a lost terminal: the program must end now
  Watch,         // the descriptor given to WatchFd can be read
};

struct InputEvent {
  InputKind kind = InputKind::Key;
  // Key: an ordinary key's character (a Unicode code point), or an extended
  // key's PC scan code.
  char32_t code = 0;
  bool extended = false;
  // Mouse: 1-based frame cell, beyond 1-80 x 1-25 when the pointer is off the
  // frame on a larger terminal; button 0 is the left one, 1 the right one.
  int column = 0;
  int row = 0;
  int button = 0;
  // Terminate: the signal that asked for it (SIGHUP for a lost terminal).
  int signal = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Shows the buffer. Only what differs from the last frame is sent.
  virtual void Present(const ScreenBuffer& screen, const CursorView& cursor) = 0;
  virtual void Bell() = 0;

  // At least 8 colours and NO_COLOR unset.
  virtual bool ColorDisplay() = 0;
  // The terminal reports a mouse; SetMouseReporting switches the reports.
  virtual bool MousePresent() = 0;
  virtual void SetMouseReporting(bool on) = 0;

  // Waits at most timeoutMs (negative: no limit) for one input event.
  // False when the time ran out first. Never spins.
  virtual bool WaitEvent(int timeoutMs, InputEvent& event) = 0;
  // WaitEvent also waits on fd (-1: on nothing more). Once fd can be read it
  // gives one Watch event and leaves fd alone until WatchFd is called again,
  // so that its owner may read it later, outside a dialogue, without the
  // wait spinning meanwhile. A backend that cannot watch never reports.
  virtual void WatchFd(int /*fd*/) {}
  // Forgets every key and mouse report typed before now: those waiting in
  // the terminal, those read and not yet decoded, those decoded and not yet
  // given out. Called once a program's first frame is shown, so that what
  // was typed for another screen (a command that ran before) never acts on
  // this one. A backend without such input has nothing to forget.
  virtual void DiscardTypedAhead() {}

  virtual LocalTime Now() = 0;
  // A clock that only goes forward, for pauses and timeouts.
  virtual std::int64_t MonotonicMs() = 0;

  // Hands the terminal to a child program and takes it back afterwards.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // Between the two: starts the program at `path` with `args` (its name
  // first), as a shell runs a command: Ctrl+C and Ctrl+\ are the child's
  // alone until WaitForChild has seen it end. Its pid, or -1 when it could
  // not be started.
  virtual int StartChild(const std::string& path, const std::vector<std::string>& args) = 0;
  // Waits for that child to end. A SIGTERM or SIGHUP that comes meanwhile
  // is passed on to the child; the first such signal is returned once the
  // child has ended (0 when none came), so that the program can end as that
  // signal asks.
  virtual int WaitForChild(int pid) = 0;

  // Puts the terminal back as it was found. Safe to call more than once.
  virtual void Shutdown() = 0;
  // Shutdown, and nothing of the frame is left: the screen is cleared in the
  // terminal's own colours and the cursor stands at its top, so that a
  // message the program ends with stands on a line of its own.
  virtual void ShutdownCleared() { Shutdown(); }
};
