#include "console/terminal/terminal_handoff.h"

#include <sys/wait.h>

#include <cerrno>
#include <csignal>

#include "console/terminal/terminal_cursor.h"
#include "console/terminal/terminal_draw.h"
#include "console/terminal/terminal_input.h"
#include "console/terminal/terminal_output.h"
#include "console/terminal/terminal_resize.h"
#include "console/terminal/terminal_signals.h"
#include "platform/child_process.h"

void LeaveTerminal(TerminalSession& s, LeaveFor why) {
  Out(s, ResetBytes(s));
  Out(s, LeavingScreen(s, why));
  s.terminalCursor.shapeSent = false;
  s.terminalCursor.shown = true;
  SendPending(s);
  RestoreSavedModes(s.outputFd, s.modes);
  // The next owner may change anything on the terminal, the pen included:
  // the first frame after it sets everything again.
  s.writer = WriterState{};
}

// Another process may have changed anything on the terminal: set the modes
// again and redraw everything.
void EnterTerminal(TerminalSession& s) {
  s.suspended = false;
  TakeRawModes(s.outputFd, s.modes);
  ResetDecoder(s);
  HideCursor(s);
  s.terminalCursor.shapeSent = false;
  if (s.mouseOn) WriteMouseModes(s, true);
  UpdateSize(s);
  s.repaint = true;
  if (s.haveFrame) {
    Draw(s);
  } else {
    SendPending(s);
  }
}

void SuspendForChild(TerminalSession& s) {
  if (!s.active || s.suspended) return;
  LeaveTerminal(s, LeaveFor::Clear);
  s.suspended = true;
  SetTerminalHandedOff(true);
}

void ResumeAfterChild(TerminalSession& s) {
  if (!s.active || !s.suspended) return;
  SetTerminalHandedOff(false);
  EnterTerminal(s);
}

int WaitForHandOffChild(int pid) {
  SetHandOffChild(pid);
  // Forward a termination signal that arrived before the child was known.
  int ending = 0;
  auto note = [&](int signal) {
    if ((signal == SIGTERM || signal == SIGHUP) && ending == 0) ending = signal;
  };
  while (const int signal = TakeSignal()) note(signal);
  if (ending != 0) ::kill(pid, ending);
  int status = 0;
  // ECHILD (our parent left SIGCHLD ignored): the child is already reaped.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  SetHandOffChild(0);
  EndForegroundChild();
  // The handler already forwarded these; the rest (a resize, a stop of the
  // child's group) is handled by ResumeAfterChild.
  while (const int signal = TakeSignal()) note(signal);
  return ending;
}
