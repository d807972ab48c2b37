#include "console/terminal/terminal_modes.h"

namespace {

// Raw input: no echo, no ISIG (Ctrl-C and Ctrl-Z arrive as keys), Enter
// arrives as CR; output processing is left unchanged.
termios RawModes(const termios& saved) {
  termios t = saved;
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  t.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | BRKINT | PARMRK);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

}  // namespace

bool ReadTerminalModes(int fd, TerminalModes& modes) {
  if (tcgetattr(fd, &modes.saved) != 0) return false;
  modes.raw = RawModes(modes.saved);
  return true;
}

bool NewlineReturns(const TerminalModes& modes) {
  const tcflag_t o = modes.raw.c_oflag;
  return (o & OPOST) != 0 && (o & ONLCR) != 0;
}

void TakeRawModes(int fd, const TerminalModes& modes) {
  tcsetattr(fd, TCSADRAIN, &modes.raw);
}

void RestoreSavedModes(int fd, const TerminalModes& modes) {
  tcsetattr(fd, TCSADRAIN, &modes.saved);
}
