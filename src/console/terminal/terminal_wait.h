// The terminal backend's event wait: polls the terminal, the signal pipe and
// a watched descriptor, decodes input, and handles resizes, job-control stops
// and a terminal too small for the frame before the program sees an event.
#pragma once

#include "console/backend.h"
#include "console/terminal/terminal_session.h"

// Backend::WaitEvent.
bool WaitForEvent(TerminalSession& s, int timeoutMs, InputEvent& event);
