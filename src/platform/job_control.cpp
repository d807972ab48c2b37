/*
 * Makes the process ignore SIGTSTP, which programs it later execs inherit.
 */
#include "platform/job_control.h"

#include <signal.h>

void IgnoreTerminalStop() {
  signal(SIGTSTP, SIG_IGN);
}
