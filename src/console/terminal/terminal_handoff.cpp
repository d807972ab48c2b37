#include "console/terminal/terminal_handoff.h"

#include <sys/wait.h>

#include <cerrno>
#include <csignal>

#include "console/terminal/terminal_draw.h"
#include "console/terminal/terminal_input.h"
#include "console/terminal/terminal_output.h"
#include "console/terminal/terminal_resize.h"
#include "console/terminal/terminal_signals.h"
#include "platform/child_process.h"

void LeaveTerminal(TerminalSession& s, LeaveFor why) {
  Out(s, ResetBytes(s));
  Out(s, LeavingCursor(s, why));
  s.terminalCursor.shapeSent = false;
  s.terminalCursor.shown = true;
  SendPending(s);
  RestoreSavedModes(s.outputFd, s.modes);
  // Whoever has the terminal now may change anything on it.
  s.writer = WriterState{};
}

// Whoever had the terminal may have changed anything on it.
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
  LeaveTerminal(s, LeaveFor::End);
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
  // One that came before the child could be told is told now.
  int ending = 0;
  auto note = [&](int signal) {
    if ((signal == SIGTERM || signal == SIGHUP) && ending == 0) ending = signal;
  };
  while (const int signal = TakeSignal()) note(signal);
  if (ending != 0) ::kill(pid, ending);
  int status = 0;
  // ECHILD (SIGCHLD ignored by whoever started us): it has been reaped.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  SetHandOffChild(0);
  EndForegroundChild();
  // The handler passed these on already; the rest (a resize, a stop of the
  // child's group) is made good by ResumeAfterChild.
  while (const int signal = TakeSignal()) note(signal);
  return ending;
}
