/*
 * Sets SIGTSTP to SIG_IGN for the whole process, all threads included.
 */
#include "platform/terminal_stop.h"

#include <signal.h>

void IgnoreTerminalStop() {
  signal(SIGTSTP, SIG_IGN);
}
