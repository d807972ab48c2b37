#include "console/terminal/event_gate.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "console/keys.h"
#include "console/terminal/terminal_input.h"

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

constexpr WhileTooSmall kGive = WhileTooSmall::Give, kHold = WhileTooSmall::Hold,
                        kDrop = WhileTooSmall::Drop;

struct GateCase {
  const char* what;
  InputEvent event;
  bool suspends;
  WhileTooSmall given;  // ways out act at once (the runner)
  WhileTooSmall held;   // ways out wait for the frame (the editor)
};

const char* Name(WhileTooSmall w) {
  return w == kGive ? "give" : w == kHold ? "hold" : "drop";
}

// An ordinary key and an extended one share their numbers: Esc (27) and
// scan code 27 (Alt+]), F10 (scan code 68) and 'D', Ctrl-Z (26) and scan
// code 26 (Alt+[) must each be told apart by `extended`.
TEST(EventGate, OnlyCtrlZStopsAndOnlyTheWaysOutActUnseen) {
  InputEvent release = Of(InputKind::MouseRelease);
  release.column = release.row = 1;
  InputEvent hangUp = Of(InputKind::Terminate);
  hangUp.signal = SIGHUP;
  const GateCase cases[] = {
      {"Ctrl-Z", KeyEvent(ascii::kCtrlZ), true, kDrop, kDrop},
      {"Alt+[ (scan code 26)", KeyEvent(0x1A, true), false, kDrop, kDrop},
      {"Esc", KeyEvent(ascii::kEsc), false, kGive, kHold},
      {"Alt+] (scan code 27)", KeyEvent(27, true), false, kDrop, kDrop},
      {"F10", KeyEvent(scan::kF10, true), false, kGive, kHold},
      {"the letter D (68)", KeyEvent(U'D'), false, kDrop, kDrop},
      {"Y, an answer", KeyEvent(U'Y'), false, kDrop, kDrop},
      {"Enter", KeyEvent(ascii::kEnter), false, kDrop, kDrop},
      {"Ctrl-J", KeyEvent(ascii::kCtrlJ), false, kDrop, kDrop},
      {"F1", KeyEvent(scan::kF1, true), false, kDrop, kDrop},
      {"a mouse release", release, false, kDrop, kDrop},
      {"a mouse motion", Of(InputKind::MouseMotion), false, kDrop, kDrop},
      {"a hang-up", hangUp, false, kGive, kGive},
      {"a watched file", Of(InputKind::Watch), false, kGive, kGive},
  };
  for (const GateCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IsSuspendKey(c.event), c.suspends);
    EXPECT_STREQ(Name(WhenTooSmall(c.event, false)), Name(c.given));
    EXPECT_STREQ(Name(WhenTooSmall(c.event, true)), Name(c.held));
  }
}

// Keys are judged by the size the terminal had when they came: typed on a
// terminal too small for the frame, an answer is gone before the terminal
// grows, so the dialogue a held Esc then opens never takes it.
TEST(EventGate, WhatIsTypedWhileTooSmallIsDroppedAsItComes) {
  for (const bool hold : {false, true}) {
    SCOPED_TRACE(hold ? "ways out held" : "ways out given");
    TerminalSession s;
    s.holdWaysOut = hold;
    s.layout = LayoutFor(60, 20);
    QueueEvents(s, {KeyEvent(ascii::kEsc), KeyEvent(U'Y'), KeyEvent(scan::kF10, true),
                    KeyEvent(ascii::kEnter), KeyEvent(ascii::kCtrlZ)});
    s.layout = LayoutFor(80, 25);
    QueueEvents(s, {KeyEvent(U'N')});
    std::vector<std::string> queued;
    for (const InputEvent& e : s.queue) queued.push_back(KeyName(e.code, e.extended));
    EXPECT_EQ(queued, (std::vector<std::string>{"Esc", "F10", "Ctrl-Z", "'N'"}));
  }
}

}  // namespace
