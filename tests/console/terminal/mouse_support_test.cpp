#include "console/terminal/mouse_support.h"

#include <gtest/gtest.h>

namespace {

TEST(MouseSupport, FromTheEntryOrAKnownEmulator) {
  struct Case {
    const char* term;
    const char* kmous;
    bool present, sgr;
  } cases[] = {
      {"xterm-256color", "\x1b[<", true, true},
      {"xterm", "\x1b[<", true, true},
      {"tmux-256color", "\x1b[M", true, false},  // its entry asks for the old form
      {"screen", "\x1b[M", true, false},
      {"linux", "\x1b[M", true, false},
      {"rxvt-unicode", "", true, false},  // known, entry silent: old form
      {"vt100", "", false, false},
      {"dumb", "", false, false},
  };
  for (const Case& c : cases) {
    const MouseSupport m = DetectMouse(c.term, c.kmous);
    EXPECT_EQ(m.present, c.present) << c.term;
    EXPECT_EQ(m.sgr, c.sgr) << c.term;
  }
}

}  // namespace
