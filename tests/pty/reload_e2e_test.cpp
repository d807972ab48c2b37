// The real qikpik following saves of its definition file, and the menu loop
// in restricted mode, on a pseudo-terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e_fixture.h"
#include "pty_keys.h"

namespace {

::testing::AssertionResult Shown(PtySession& s, int row, std::string_view text) {
  const bool there = WaitUntil(
      s, [&](const PtySession& p) { return RowText(p, row).find(text) != std::string::npos; });
  if (there && WaitQuiet(s)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "no \"" << text << "\" on row " << row << " (" << DescribeEnd(s.status) << "):\n"
         << ScreenDump(s);
}

TEST(LiveReloadE2e, ARenameOverTheFileShowsTheNewMenuWithTheSelectionKept) {
  ScratchDir dir;
  WriteBytes("T.MDF", DosLines({"%Old Main", "*Alpha", "%Old Second", "*Gamma", "? G old ",
                                "*Delta", "? D old "}));
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartPty(s, ProgramOptions({QIKPIK_PATH, "T.MDF"}), &error)) << error;
  ASSERT_TRUE(Shown(s, 2, "Old Main"));
  SendBytes(s, KeySequence(TermKey::Right));
  ASSERT_TRUE(Shown(s, 2, "Old Second"));
  SendBytes(s, KeySequence(TermKey::Down));
  ASSERT_TRUE(Shown(s, 21, "D old"));

  // As an editor saves: a new file beside it, renamed over it.
  WriteBytes("T.new", DosLines({"%New Main", "*Alpha", "%New Second", "*Gamma", "? G new ",
                                "*Delta", "? D new ", "*Omega"}));
  std::filesystem::rename("T.new", "T.MDF");
  ASSERT_TRUE(Shown(s, 2, "New Second"));
  EXPECT_NE(RowText(s, 21).find("D new"), std::string::npos) << ScreenDump(s);
  EXPECT_NE(RowText(s, 9).find("Omega"), std::string::npos) << ScreenDump(s);

  // The kept highlight is where the keys go on from: Up to Gamma.
  SendBytes(s, KeySequence(TermKey::Up));
  ASSERT_TRUE(Shown(s, 21, "G new"));
  SendBytes(s, KeySequence(TermKey::Esc));
  EXPECT_TRUE(WaitExit(s));
}

TEST(RestrictedE2e, TheMenuLoopRefusesTheEditorAndFilesOutsideOnEveryRound) {
  ScratchDir dir;
  std::filesystem::create_directory("m");
  WriteBytes("OUT.MDF", DosLines({"%Outside Menu", "*Out", "+echo OUTSIDE-RAN"}));
  WriteBytes("m/T.MDF", DosLines({"%Kept Menu", "*Leave", "@OUT", "*Run", "+echo ROUND-ONE"}));
  PtySession s;
  std::string error;
  ASSERT_TRUE(
      StartPty(s, ProgramOptions({"/bin/sh", MENU_PATH, "--restricted", "m/T.MDF"}), &error))
      << error;
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(Shown(s, 2, "Kept Menu"));
    SendBytes(s, KeySequence(TermKey::F2));
    ASSERT_TRUE(Shown(s, 21, "Editing is not allowed in this menu"));
    SendBytes(s, "\r");
    ASSERT_TRUE(Shown(s, 21, "Not allowed: that menu file is outside this menu's directory"));
    EXPECT_NE(RowText(s, 2).find("Kept Menu"), std::string::npos) << ScreenDump(s);
    if (round == 1) {
      // A command runs, and the menu comes back for the next round.
      SendBytes(s, "r");
      ASSERT_TRUE(WaitForText(s, "ROUND-ONE")) << ScreenDump(s);
    }
  }
  SendBytes(s, KeySequence(TermKey::Esc));
  ASSERT_TRUE(WaitExit(s));
  EXPECT_EQ(s.transcript.find("OUTSIDE-RAN"), std::string::npos);
}

}  // namespace
