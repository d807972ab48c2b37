// Input from the terminal: bytes read and decoded into the queue of events
// that the wait gives out, and forgetting what was typed ahead.
#pragma once

#include <vector>

#include "console/backend.h"
#include "console/terminal/terminal_session.h"

// A terminal in a single-byte locale sends the locale's bytes for what is
// typed; in any other the decoder reads UTF-8.
void ReadLocaleUpperHalf(TerminalSession& s);

// Reads what the terminal has sent and queues what it decodes to.
void ReadInput(TerminalSession& s);
// Queues events, mouse positions turned from terminal cells to frame cells.
void QueueEvents(TerminalSession& s, const std::vector<InputEvent>& events);
// End of file or an error on the terminal: it has gone, as after a hang-up.
void LoseInput(TerminalSession& s);
// Queues the end the signal asks for.
void QueueTermination(TerminalSession& s, int signal);

// A decoder that holds nothing read so far, still reading the locale's
// upper half as it did.
void ResetDecoder(TerminalSession& s);
// Drops the queued keys and mouse reports; endings and watches stay.
void DropTypedEvents(TerminalSession& s);
// Forgets every key and mouse report typed before now (Backend::DiscardTypedAhead).
void DiscardTypedInput(TerminalSession& s);
