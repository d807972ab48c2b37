// The interface between the console and its display: a real terminal or the
// headless backend used by tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/cell.h"

// Local wall-clock time, in the fields of the DOS clock.
struct LocalTime {
  int year = 1988, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

enum class InputKind : std::uint8_t {
  Key,           // code (and extended)
  MouseMotion,   // the real pointer is now on (column, row)
  MouseRelease,  // button released on (column, row)
  Terminate,     // a signal or a hung-up terminal: the program must exit now
  Watch,         // the descriptor given to WatchFd is readable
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
  // Terminate: the signal received (SIGHUP for a lost terminal).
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
  // The terminal reports a mouse; SetMouseReporting switches reporting.
  virtual bool MousePresent() = 0;
  virtual void SetMouseReporting(bool on) = 0;

  // Waits at most timeoutMs (negative: no limit) for one input event.
  // False on timeout. Never busy-waits.
  virtual bool WaitEvent(int timeoutMs, InputEvent& event) = 0;
  // WaitEvent also polls fd (-1: none). Once fd is readable it reports one
  // Watch event and stops polling fd until WatchFd is called again, so its
  // owner can read it later, outside a dialogue, without the wait spinning
  // meanwhile. A backend that cannot watch never reports.
  virtual void WatchFd(int /*fd*/) {}
  // Discards every key and mouse report typed so far: in the tty input
  // queue, read but not decoded, and decoded but not yet returned. Called
  // once a program's first frame is shown, so that input typed for another
  // screen (a command that ran before) never acts on this one. A backend
  // without such input does nothing.
  virtual void DiscardTypedAhead() {}
  // From now on, Esc and F10 typed on a terminal too small for the frame
  // wait until it is large enough (the first of them; every other key is
  // forgotten meanwhile), and the size message says so: for a program
  // whose ways out open a dialogue, which must be seen to be answered.
  // Otherwise they act at once. A backend of one size has nothing to hold.
  virtual void HoldWaysOutWhileTooSmall() {}

  virtual LocalTime Now() = 0;
  // A monotonic clock, for pauses and timeouts.
  virtual std::int64_t MonotonicMs() = 0;

  // Hands the terminal to a child program, the screen cleared in the
  // terminal's own colours, and takes it back afterwards.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // Between the two: starts the program at `path` with `args` (argv[0]
  // first) as a shell runs a command: Ctrl+C and Ctrl+\ (SIGINT, SIGQUIT)
  // reach only the child until WaitForChild has seen it exit. Returns its
  // pid, or -1 when it could not be started.
  virtual int StartChild(const std::string& path, const std::vector<std::string>& args) = 0;
  // Waits for that child to exit. A SIGTERM or SIGHUP received meanwhile is
  // forwarded to the child; the first such signal is returned once the child
  // has exited (0 when none came), so that the program can then end on it.
  virtual int WaitForChild(int pid) = 0;

  // Restores the terminal's original state, the screen cleared in the
  // terminal's own colours; text the program left on its cleared screen (a
  // closing message) stays, from the top-left. Safe to call more than once.
  virtual void Shutdown() = 0;
  // Shutdown that keeps nothing of the screen and homes the cursor, so that
  // a final message is printed on a line of its own.
  virtual void ShutdownCleared() { Shutdown(); }
};
