// The wait for the next input event: polls the terminal, the signal pipe and
// a watched descriptor, decodes what comes, and acts on resizes, stops and
// a terminal too small for the frame before any program code sees an event.
#pragma once

#include "console/backend.h"
#include "console/terminal/terminal_session.h"

// Backend::WaitEvent.
bool WaitForEvent(TerminalSession& s, int timeoutMs, InputEvent& event);
