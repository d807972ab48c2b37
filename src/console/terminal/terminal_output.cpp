#include "console/terminal/terminal_output.h"

#include "console/terminal/sys_io.h"

namespace {

// Always request SGR mouse encoding: only it reaches beyond column 223, and
// a terminal without it keeps sending X10 reports, which are decoded too.
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1003l\x1b[?1006l\x1b[?1000l";

}  // namespace

void Out(TerminalSession& s, std::string_view bytes) {
  s.pending += bytes;
}

void SendPending(TerminalSession& s) {
  if (s.pending.empty()) return;
  WriteAll(s.outputFd, s.pending);
  s.pending.clear();
}

void RingBell(TerminalSession& s) {
  if (!s.active || s.suspended) return;
  Out(s, s.bell);
  SendPending(s);
}

void SetMouseReports(TerminalSession& s, bool on) {
  if (!s.mouse.present) return;
  s.mouseOn = on;
  if (!s.active || s.suspended) return;
  WriteMouseModes(s, on);
}

void WriteMouseModes(TerminalSession& s, bool on) {
  Out(s, on ? kMouseOn : kMouseOff);
}

std::string ResetBytes(const TerminalSession& s) {
  const TermCaps& caps = s.setup.caps;
  std::string bytes;
  if (s.mouseCapable) bytes += kMouseOff;
  bytes += caps.rmacs;
  // sgr0 need not give back the terminal's own colours; op does.
  bytes += caps.sgr0;
  bytes += caps.op;
  // Reset the cursor shape only if we changed it: Se sets a fixed shape,
  // which may not be the user's.
  if (s.terminalCursor.shaped) bytes += caps.se;
  bytes += caps.cnorm;
  return bytes;
}
