// The real qikpik following saves of its definition file, and the menu loop
// in restricted mode, on a pseudo-terminal.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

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

// Read calls the process has made so far (-1: not told).
long long ReadCalls(const PtySession& s) {
  const std::string io = ReadProcFile(s.pid, "io");
  const std::size_t at = io.find("syscr: ");
  return at == std::string::npos ? -1 : std::atoll(io.c_str() + at + 7);
}

// A log beside the menu written as fast as a writer can: the menu neither
// wakes for it (no read at all while it writes, so no reload) nor answers
// keys later.
TEST(LiveReloadE2e, AWriterHammeringAnotherFileWakesNothingAndDelaysNoKey) {
  ScratchDir dir;
  WriteBytes("T.MDF", DosLines({"%Main", "*Alpha", "? A here ", "*Beta", "? B here "}));
  WriteBytes("OTHER.LOG", "");
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartPty(s, ProgramOptions({QIKPIK_PATH, "T.MDF"}), &error)) << error;
  ASSERT_TRUE(Shown(s, 21, "A here"));

  std::atomic<bool> stop{false};
  std::atomic<long long> writes{0};
  std::thread writer([&] {
    std::ofstream log("OTHER.LOG", std::ios::binary | std::ios::app);
    while (!stop) {
      log << "line\n" << std::flush;
      ++writes;
    }
  });
  const long long readsBefore = ReadCalls(s);
  while (writes < 200000) std::this_thread::yield();
  const long long readsWhileWritten = ReadCalls(s) - readsBefore;
  SendBytes(s, KeySequence(TermKey::Down));
  const bool moved = Shown(s, 21, "B here");
  stop = true;
  writer.join();
  ASSERT_GE(readsBefore, 0) << "no read count in /proc";
  EXPECT_EQ(readsWhileWritten, 0);
  EXPECT_TRUE(moved);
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

// The menu's file a link beside the menu, pointed outside while the menu
// is shown: the reload refuses what the link leads to now, the last good
// menu stays and says so, and nothing outside runs.
TEST(RestrictedE2e, ALinkPointedOutsideWhileShownIsRefusedWhenItReloads) {
  ScratchDir dir;
  std::filesystem::create_directory("m");
  WriteBytes("OUT.MDF", DosLines({"%Outside Menu", "*Out", "+echo OUTSIDE-RAN", "#"}));
  WriteBytes("m/T.MDF", DosLines({"%Kept Menu", "*Run", "+echo INSIDE-RAN", "#"}));
  std::filesystem::create_symlink("T.MDF", "m/LINK.MDF");
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartPty(s, ProgramOptions({QIKPIK_PATH, "--restricted", "m/LINK.MDF"}), &error))
      << error;
  ASSERT_TRUE(Shown(s, 2, "Kept Menu"));
  // As ln -sfn does it: a new link renamed over the old one.
  std::filesystem::create_symlink("../OUT.MDF", "m/LINK.new");
  std::filesystem::rename("m/LINK.new", "m/LINK.MDF");
  ASSERT_TRUE(
      Shown(s, 21, "The menu file is outside the menu's directory: the last good menu is shown"));
  EXPECT_NE(RowText(s, 2).find("Kept Menu"), std::string::npos) << ScreenDump(s);
  // Enter runs nothing from the file the name leads to now.
  SendBytes(s, "\r");
  ASSERT_TRUE(WaitQuiet(s, 200));
  EXPECT_FALSE(s.status.ended) << DescribeEnd(s.status);
  EXPECT_NE(RowText(s, 2).find("Kept Menu"), std::string::npos) << ScreenDump(s);
  SendBytes(s, KeySequence(TermKey::Esc));
  ASSERT_TRUE(WaitExit(s));
  EXPECT_EQ(ReadBytes("{TEMP}.BAT"), "");
}

// --restricted=DIR on the command line: a first file outside DIR is told as
// a missing one is; a DIR that is none is a usage error before the terminal
// is touched; bare --restricted leaves the first file's directory beside
// the batch for the rounds after.
TEST(RestrictedE2e, TheAllowedDirectoryOnTheCommandLine) {
  ScratchDir dir;
  std::filesystem::create_directory("m");
  std::filesystem::create_directory("b");
  WriteBytes("OUT.MDF", DosLines({"%Outside Menu", "*Out", "#"}));
  WriteBytes("m/T.MDF", DosLines({"%Kept Menu", "*Run", "#"}));
  {
    PtySession s;
    std::string error;
    ASSERT_TRUE(StartPty(s, ProgramOptions({QIKPIK_PATH, "--restricted=m", "OUT"}), &error))
        << error;
    ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
    EXPECT_TRUE(s.status.exited && s.status.code == 0) << DescribeEnd(s.status);
    EXPECT_EQ(RowText(s, 1), "   DEFINITION FILE: OUT.MDF    IS OUTSIDE THE MENU'S DIRECTORY!")
        << ScreenDump(s);
  }
  {
    PtySession s;
    std::string error;
    ASSERT_TRUE(StartPty(s, ProgramOptions({QIKPIK_PATH, "--restricted=none", "m/T"}), &error))
        << error;
    ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
    EXPECT_TRUE(s.status.exited && s.status.code == 2) << DescribeEnd(s.status);
    EXPECT_EQ(s.transcript,
              "qikpik: cannot keep the menu to 'none': No such file or directory\r\n");
  }
  {
    PtySession s;
    std::string error;
    ASSERT_TRUE(
        StartPty(s, ProgramOptions({QIKPIK_PATH, "--restricted", "--batch-dir=b", "m/T"}), &error))
        << error;
    ASSERT_TRUE(Shown(s, 2, "Kept Menu"));
    EXPECT_EQ(ReadBytes("b/{TEMP}.DIR"), std::filesystem::canonical("m").string());
    SendBytes(s, KeySequence(TermKey::Esc));
    ASSERT_TRUE(WaitExit(s));
  }
}

}  // namespace
