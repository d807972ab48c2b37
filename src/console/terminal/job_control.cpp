#include "console/terminal/job_control.h"

#include "console/terminal/terminal_handoff.h"
#include "console/terminal/terminal_input.h"
#include "console/terminal/terminal_signals.h"

void StopForJobControl(TerminalSession& s) {
  if (!s.active || s.suspended || !SuspendAllowed()) return;
  LeaveTerminal(s, LeaveFor::Suspend);
  s.suspended = true;
  // Keys typed before the stop were meant for the screen that is gone.
  DropTypedEvents(s);
  StopProcessGroup();
  // Taken again in the wait, unless what continued us was the way out.
  s.reenter = true;
}

void ContinuedFromOutside(TerminalSession& s) {
  // Whoever had the terminal meanwhile may have changed its modes.
  if (!s.suspended) EnterTerminal(s);
}
