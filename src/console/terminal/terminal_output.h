// What the backend sends of its own besides the frame: the buffer that all
// output waits in, the bell, the mouse modes, and the bytes that put the
// terminal's attributes back.
#pragma once

#include <string>
#include <string_view>

#include "console/terminal/terminal_session.h"

// Adds to what goes out with the next frame, or when the program waits.
void Out(TerminalSession& s, std::string_view bytes);
// Sends what waits in one write.
void SendPending(TerminalSession& s);

void RingBell(TerminalSession& s);

// Switches mouse reports (kept to be asked for again when the terminal is
// taken back).
void SetMouseReports(TerminalSession& s, bool on);
void WriteMouseModes(TerminalSession& s, bool on);

// Mouse off, attributes and cursor back to normal.
std::string ResetBytes(const TerminalSession& s);
