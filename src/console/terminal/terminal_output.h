// The terminal's output buffer and the control output besides the frame:
// the bell, mouse modes and the bytes that restore the terminal's attributes.
#pragma once

#include <string>
#include <string_view>

#include "console/terminal/terminal_session.h"

// Buffers output until the next frame or the next blocking wait.
void Out(TerminalSession& s, std::string_view bytes);
// Flushes the buffer in one write.
void SendPending(TerminalSession& s);

void RingBell(TerminalSession& s);

// Switches mouse reporting; the setting is remembered and re-sent when the
// terminal is taken back.
void SetMouseReports(TerminalSession& s, bool on);
void WriteMouseModes(TerminalSession& s, bool on);

// Bytes that turn mouse reporting off and restore attributes, the
// terminal's own colours and the cursor.
std::string ResetBytes(const TerminalSession& s);
