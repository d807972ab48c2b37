// The named keys against the PC's own codes, and the names tests print.
#include "console/keys.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Every named code beside the number the PC keyboard gives for it: the rest
// of the tests use the names only, so a wrong number shows here alone.
TEST(Keys, NamedCodesAreThePcCodes) {
  struct Case {
    char32_t named;
    char32_t pc;
    bool extended;
    const char* name;
  };
  const Case cases[] = {
      {scan::kF1, 59, true, "F1"},
      {scan::kF2, 60, true, "F2"},
      {scan::kF3, 61, true, "F3"},
      {scan::kF4, 62, true, "F4"},
      {scan::kF5, 63, true, "F5"},
      {scan::kF6, 64, true, "F6"},
      {scan::kF7, 65, true, "F7"},
      {scan::kF8, 66, true, "F8"},
      {scan::kF9, 67, true, "F9"},
      {scan::kF10, 68, true, "F10"},
      {scan::kF11, 133, true, "F11"},
      {scan::kF12, 134, true, "F12"},
      {scan::kHome, 71, true, "Home"},
      {scan::kUp, 72, true, "Up"},
      {scan::kPgUp, 73, true, "PgUp"},
      {scan::kLeft, 75, true, "Left"},
      {scan::kRight, 77, true, "Right"},
      {scan::kEnd, 79, true, "End"},
      {scan::kDown, 80, true, "Down"},
      {scan::kPgDn, 81, true, "PgDn"},
      {scan::kIns, 82, true, "Ins"},
      {scan::kDel, 83, true, "Del"},
      {scan::kShiftTab, 15, true, "Shift+Tab"},
      {scan::kCtrlAt, 3, true, "Ctrl-@"},
      {scan::kAltD, 32, true, "Alt+D"},
      {scan::kAltO, 24, true, "Alt+O"},
      {scan::kAltLetter[0], 30, true, "Alt+A"},
      {scan::kAltLetter[25], 44, true, "Alt+Z"},
      {scan::kAlt1, 120, true, "Alt+1"},
      {scan::kAlt1 + 9, 129, true, "Alt+0"},
      {ascii::kBackspace, 8, false, "Backspace"},
      {ascii::kTab, 9, false, "Tab"},
      {ascii::kEnter, 13, false, "Enter"},
      {ascii::kEsc, 27, false, "Esc"},
      {ascii::kCtrlZ, 26, false, "Ctrl-Z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.named, c.pc) << c.name;
    EXPECT_EQ(KeyName(c.pc, c.extended), c.name) << "code " << int(c.pc);
  }
}

// What is no named key still gets a name that tells it apart.
TEST(Keys, OtherKeysAreNamedByWhatTheyAre) {
  struct Case {
    Key key;
    const char* name;
  };
  const Case cases[] = {
      {{'a', false}, "'a'"},     {{'H', false}, "'H'"},      {{' ', false}, "Space"},
      {{3, false}, "Ctrl-C"},    {{0x1C, false}, "Ctrl-\\"}, {{U'é', false}, "U+00E9"},
      {{0x7F, false}, "U+007F"}, {{100, true}, "scan 100"},  {{'H', true}, "Up"},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyName(c.key), c.name) << "code " << int(c.key.code);
}

TEST(Keys, AKeyPrintsAsItsName) {
  std::ostringstream out;
  out << Key{scan::kF10, true} << " " << Key{ascii::kEnter, false};
  EXPECT_EQ(out.str(), "F10 Enter");
}

}  // namespace
