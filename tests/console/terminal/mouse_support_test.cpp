/*
 * Runs DetectMouse over a table of terminal names with their kmous strings: a given string or a
 * known name means a mouse, an empty string with an unknown name means none.
 */
#include "console/terminal/mouse_support.h"

#include <gtest/gtest.h>

namespace {

TEST(MouseSupport, FromTheEntryOrAKnownEmulator) {
  struct Case {
    const char* term;
    const char* kmous;
    bool present;
  } cases[] = {
      {"xterm-256color", "\x1b[<", true},
      {"xterm", "\x1b[<", true},
      {"tmux-256color", "\x1b[M", true},
      {"screen", "\x1b[M", true},
      {"linux", "\x1b[M", true},
      {"rxvt-unicode", "", true},  // known, entry silent
      {"vt100", "", false},
      {"dumb", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DetectMouse(c.term, c.kmous).present, c.present) << c.term;
  }
}

}  // namespace
