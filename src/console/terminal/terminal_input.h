// Terminal input: reads and decodes bytes into the event queue the wait
// serves, and discards type-ahead.
#pragma once

#include <vector>

#include "console/backend.h"
#include "console/terminal/terminal_session.h"

// In a single-byte locale the terminal sends the locale's encoding; in any
// other the decoder reads UTF-8.
void ReadLocaleUpperHalf(TerminalSession& s);

// Reads available input and queues the decoded events.
void ReadInput(TerminalSession& s);
// The same, without blocking, when the terminal has sent anything.
void ReadWaitingInput(TerminalSession& s);
// Queues events, converting mouse positions from terminal to frame cells;
// while the terminal is too small for the frame, events that may not act
// there are dropped.
void QueueEvents(TerminalSession& s, const std::vector<InputEvent>& events);
// EOF or a read error on the terminal: treat it as a hang-up.
void LoseInput(TerminalSession& s);
// Queues a Terminate event for the signal.
void QueueTermination(TerminalSession& s, int signal);

// Clears the decoder's partial input, keeping its locale upper-half table.
void ResetDecoder(TerminalSession& s);
// Drops queued keys and mouse events; Terminate and Watch events stay.
void DropTypedEvents(TerminalSession& s);
// Discards all keys and mouse events typed so far (Backend::DiscardTypedAhead).
void DiscardTypedInput(TerminalSession& s);
