// Keys and mouse reports as a terminal sends them, decoded end to end: the
// probe shows the codes each one was read as.
#include <gtest/gtest.h>

#include "probe_fixture.h"
#include "pty_keys.h"
#include "test_card.h"

namespace {

struct KeyCase {
  const char* name;
  std::string bytes;
  const char* codes;  // as the probe shows them
};

const KeyCase kKeys[] = {
    {"Up", KeySequence(TermKey::Up), "0 72"},
    {"Down", KeySequence(TermKey::Down), "0 80"},
    {"Left", KeySequence(TermKey::Left), "0 75"},
    {"Right", KeySequence(TermKey::Right), "0 77"},
    {"Up SS3", Ss3Sequence(TermKey::Up), "0 72"},
    {"Down SS3", Ss3Sequence(TermKey::Down), "0 80"},
    {"Left SS3", Ss3Sequence(TermKey::Left), "0 75"},
    {"Right SS3", Ss3Sequence(TermKey::Right), "0 77"},
    {"Home CSI H", KeySequence(TermKey::Home), "0 71"},
    {"Home SS3", Ss3Sequence(TermKey::Home), "0 71"},
    {"Home CSI 1~", "\x1b[1~", "0 71"},
    {"End CSI F", KeySequence(TermKey::End), "0 79"},
    {"End SS3", Ss3Sequence(TermKey::End), "0 79"},
    {"End CSI 4~", "\x1b[4~", "0 79"},
    {"PgUp", KeySequence(TermKey::PgUp), "0 73"},
    {"PgDn", KeySequence(TermKey::PgDn), "0 81"},
    {"Ins", KeySequence(TermKey::Ins), "0 82"},
    {"Del", KeySequence(TermKey::Del), "0 83"},
    {"F1", KeySequence(TermKey::F1), "0 59"},
    {"F2", KeySequence(TermKey::F2), "0 60"},
    {"F3", KeySequence(TermKey::F3), "0 61"},
    {"F4", KeySequence(TermKey::F4), "0 62"},
    {"F1 CSI 11~", "\x1b[11~", "0 59"},
    {"F4 CSI 14~", "\x1b[14~", "0 62"},
    {"F5", KeySequence(TermKey::F5), "0 63"},
    {"F6", KeySequence(TermKey::F6), "0 64"},
    {"F7", KeySequence(TermKey::F7), "0 65"},
    {"F8", KeySequence(TermKey::F8), "0 66"},
    {"F9", KeySequence(TermKey::F9), "0 67"},
    {"F10", KeySequence(TermKey::F10), "0 68"},
    {"Alt+D", AltKey('d'), "0 32"},
    {"Alt+X", AltKey('x'), "0 45"},
    {"lone Esc", KeySequence(TermKey::Esc), "27"},
    // Right after a lone Esc, a letter is a letter, not Alt+letter.
    {"d after Esc", "d", "100"},
    {"Enter", KeySequence(TermKey::Enter), "13"},
    {"Backspace DEL", KeySequence(TermKey::Backspace), "8"},
    {"Backspace BS", "\b", "8"},
    {"Tab", KeySequence(TermKey::Tab), "9"},
    {"letter", "a", "97"},
    {"digit", "7", "55"},
    // Typed characters arrive as themselves (Unicode), whatever code page
    // 437 would have made of them.
    {"e acute", "\xc3\xa9", "233"},
    {"pound", "\xc2\xa3", "163"},
    {"euro", "\xe2\x82\xac", "8364"},
    {"han", "\xe4\xb8\xad", "20013"},
    // Last: taken for Esc and 'q', it would end the probe.
    {"Alt+Q", AltKey('q'), "0 16"},
};

TEST(ProbeKeys, EachSequenceArrivesAsItsPcCodes) {
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartProbe(s, {}, &error)) << error;
  int count = 0;
  for (const KeyCase& k : kKeys) {
    SendBytes(s, k.bytes);
    const std::string want = "KEY " + std::to_string(count + 1) + ": " + k.codes;
    if (!WaitForRow(s, kKeyRow, want)) {
      WaitQuiet(s);
      ADD_FAILURE() << k.name << " " << ::testing::PrintToString(k.bytes) << ": want \"" << want
                    << "\", got \"" << RowText(s, kKeyRow) << "\"";
      // Go on from whatever the probe counted, so one fault fails one case.
      const int shown = ShownKeyCount(s);
      if (shown < 0) return;
      count = shown;
      continue;
    }
    ++count;
  }
}

TEST(ProbeMouse, PointerReportsArriveWithTheirCells) {
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartProbe(s, {}, &error)) << error;
  const TerminalModes m = Modes(s);
  ASSERT_TRUE(m.mouseReporting) << "mouse reporting was not switched on";
  EXPECT_TRUE(m.sgrMouse);
  EXPECT_TRUE(PrivateMode(s.vt.modes, 1003, false)) << "needs any-motion tracking";

  struct Step {
    const char* name;
    std::string bytes;
    const char* row;
  };
  const Step steps[] = {
      {"move", MouseMove(10, 5), "MOUSE 10 5 L 0 R 0"},
      {"far corner", MouseMove(80, 25), "MOUSE 80 25 L 0 R 0"},
      {"left click", MousePress(0, 20, 7) + MouseRelease(0, 20, 7), "MOUSE 20 7 L 1 R 0"},
      {"right click", MousePress(2, 21, 8) + MouseRelease(2, 21, 8), "MOUSE 21 8 L 1 R 1"},
  };
  for (const Step& step : steps) {
    SendBytes(s, step.bytes);
    EXPECT_TRUE(WaitForRow(s, kPointerRow, step.row))
        << step.name << ": got \"" << RowText(s, kPointerRow) << "\"\n"
        << TranscriptTail(s);
  }
  // Mouse reports never turn into keys.
  EXPECT_EQ(RowText(s, kKeyRow), "KEY 0: READY");
}

TEST(ProbeMouse, StaysOffWhenNotAskedFor) {
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartProbe(s, WithArgs({"--no-mouse"}), &error)) << error;
  EXPECT_FALSE(Modes(s).mouseReporting);
}

}  // namespace
