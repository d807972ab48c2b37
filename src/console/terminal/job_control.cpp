#include "console/terminal/job_control.h"

#include "console/terminal/terminal_handoff.h"
#include "console/terminal/terminal_input.h"
#include "console/terminal/terminal_signals.h"

void StopForJobControl(TerminalSession& s) {
  if (!s.active || s.suspended || !SuspendAllowed()) return;
  LeaveTerminal(s, LeaveFor::Clear);
  s.suspended = true;
  // Discard type-ahead: it was meant for the screen before the stop.
  DropTypedEvents(s);
  StopProcessGroup();
  // The wait sets the terminal up again, unless a termination signal came.
  s.reenter = true;
}

void ContinuedFromOutside(TerminalSession& s) {
  // Another process may have changed the terminal modes meanwhile.
  if (!s.suspended) EnterTerminal(s);
}
