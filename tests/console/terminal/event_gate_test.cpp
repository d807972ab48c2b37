#include "console/terminal/event_gate.h"

#include <gtest/gtest.h>

#include <csignal>

#include "console/keys.h"

namespace {

InputEvent KeyEvent(char32_t code, bool extended = false) {
  InputEvent e;
  e.code = code;
  e.extended = extended;
  return e;
}

InputEvent Of(InputKind kind) {
  InputEvent e;
  e.kind = kind;
  return e;
}

struct GateCase {
  const char* what;
  InputEvent event;
  bool suspends;
  bool actsWhileTooSmall;
};

// An ordinary key and an extended one share their numbers: Esc (27) and
// scan code 27 (Alt+]), F10 (scan code 68) and 'D', Ctrl-Z (26) and scan
// code 26 (Alt+[) must each be told apart by `extended`.
TEST(EventGate, OnlyCtrlZStopsAndOnlyTheWaysOutActUnseen) {
  InputEvent release = Of(InputKind::MouseRelease);
  release.column = release.row = 1;
  InputEvent hangUp = Of(InputKind::Terminate);
  hangUp.signal = SIGHUP;
  const GateCase cases[] = {
      {"Ctrl-Z", KeyEvent(ascii::kCtrlZ), true, false},
      {"Alt+[ (scan code 26)", KeyEvent(0x1A, true), false, false},
      {"Esc", KeyEvent(ascii::kEsc), false, true},
      {"Alt+] (scan code 27)", KeyEvent(27, true), false, false},
      {"F10", KeyEvent(scan::kF10, true), false, true},
      {"the letter D (68)", KeyEvent(U'D'), false, false},
      {"Enter", KeyEvent(ascii::kEnter), false, false},
      {"F1", KeyEvent(scan::kF1, true), false, false},
      {"a mouse release", release, false, false},
      {"a mouse motion", Of(InputKind::MouseMotion), false, false},
      {"a hang-up", hangUp, false, true},
      {"a watched file", Of(InputKind::Watch), false, true},
  };
  for (const GateCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IsSuspendKey(c.event), c.suspends);
    EXPECT_EQ(ActsWhileTooSmall(c.event), c.actsWhileTooSmall);
  }
}

}  // namespace
