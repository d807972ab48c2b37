#include "console/terminal/event_gate.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

InputEvent Key(char32_t code, bool extended = false) {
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
      {"Ctrl-Z", Key(0x1A), true, false},
      {"Alt+[ (scan code 26)", Key(0x1A, true), false, false},
      {"Esc", Key(27), false, true},
      {"Alt+] (scan code 27)", Key(27, true), false, false},
      {"F10", Key(68, true), false, true},
      {"the letter D (68)", Key(U'D'), false, false},
      {"Enter", Key(13), false, false},
      {"F1", Key(59, true), false, false},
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
