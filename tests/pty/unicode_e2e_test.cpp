// A definition file in UTF-8 through the menu loop on a real terminal: its
// accented and wide texts on the screen, a typed é reaching the command that
// prints it; and in a terminal of the C locale, ASCII stand-ins ("?" where
// there is no near one) instead of bytes the terminal cannot show.
#include <gtest/gtest.h>

#include <string>

#include "e2e_fixture.h"
#include "pty_harness.h"

namespace {

const std::string kTitle = "Café Menü";

std::string UnicodeMdf() {
  return DosLines({".Ein Menü für die Prüfung", "%" + kTitle, "*Grüße", "?Sagt Grüße 日本",
                   ">Wie heißt du?", "<", "+echo Grüße-%1-Ende", "*Zweite Wahl", "?Nur ein Test",
                   "+echo zwei", "#END OF uni.MDF"});
}

PtyOptions InLocale(std::vector<std::string> argv, const std::string& locale) {
  PtyOptions o = ProgramOptions(std::move(argv));
  for (auto& [name, value] : o.env) {
    if (name == "LC_ALL") value = locale;
  }
  return o;
}

// Starts the program and waits for the first complete menu frame, the
// title `shown` on row 2.
::testing::AssertionResult StartOnMenu(PtySession& s, const PtyOptions& options,
                                       const std::string& shown) {
  std::string error;
  if (!StartPty(s, options, &error)) return ::testing::AssertionFailure() << error;
  const bool up = WaitUntil(s, [&](const PtySession& p) {
    return RowText(p, 2).find(shown) != std::string::npos && ScreenHasText(p, "MENU 1 OF 1");
  });
  if (!up || !WaitQuiet(s)) {
    return ::testing::AssertionFailure() << "no menu (" << DescribeEnd(s.status) << "):\n"
                                         << ScreenDump(s);
  }
  return ::testing::AssertionSuccess();
}

TEST(UnicodeMenu, AUtf8FileWorksThroughTheMenuLoopInAUtf8Terminal) {
  ScratchDir dir;
  WriteBytes("uni.MDF", UnicodeMdf());
  PtySession s;
  ASSERT_TRUE(StartOnMenu(s, InLocale({"/bin/sh", MENU_PATH, "uni.MDF"}, "C.UTF-8"), kTitle));

  // "Café Menü" takes 9 columns: from 4 + (80 - 9) div 2 = 39.
  EXPECT_EQ(TextAt(s, 39, 2, 9), kTitle) << ScreenDump(s);
  EXPECT_EQ(TextAt(s, 25, 5, 5), "Grüße");
  // " Sagt Grüße 日本 " takes 17 columns: from (80 - 17) div 2 = 31, each
  // wide character in two cells.
  EXPECT_EQ(TextAt(s, 31, 21, 12), " Sagt Grüße ") << ScreenDump(s);
  EXPECT_EQ(CellAt(s, 43, 21).glyph, U'日');
  EXPECT_EQ(CellAt(s, 45, 21).glyph, U'本');
  EXPECT_EQ(CellAt(s, 47, 21).glyph, U' ');
  // The closing blank is the description's, in its colours; the cell after
  // it is not.
  EXPECT_EQ(CellAt(s, 47, 21).bg, CellAt(s, 31, 21).bg);
  EXPECT_NE(CellAt(s, 48, 21).bg, CellAt(s, 31, 21).bg);

  SendBytes(s, "\r");
  ASSERT_TRUE(WaitForText(s, "Wie heißt du?")) << ScreenDump(s);
  ASSERT_TRUE(WaitQuiet(s));
  SendBytes(s, "\xC3\xA9");  // é, as the terminal sends it
  ASSERT_TRUE(WaitForText(s, "é" + std::string(59, '.'))) << ScreenDump(s);
  SendBytes(s, "\r");

  // The command got the answer as UTF-8 and printed it.
  const std::string printed =
      "Gr\xC3\xBC\xC3\x9F"
      "e-\xC3\xA9-Ende";
  ASSERT_TRUE(WaitUntil(
      s, [&](const PtySession& p) { return p.transcript.find(printed) != std::string::npos; }))
      << "the command's output never came:\n"
      << ScreenDump(s);
  ASSERT_TRUE(WaitUntil(s,
                        [](const PtySession& p) {
                          return RowText(p, 2).find(kTitle) != std::string::npos &&
                                 !ScreenHasText(p, "Ende");
                        }))
      << "the menu did not come back:\n"
      << ScreenDump(s);
  ASSERT_TRUE(WaitQuiet(s));

  SendBytes(s, "\x1b");
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(s.status.exited && s.status.code == 0) << DescribeEnd(s.status);
  ExpectTerminalRestored(s);
}

// A decomposed e acute and a heart with its presentation selector reach
// the terminal as written: each in one cell, the marks kept with it.
TEST(UnicodeMenu, ZeroWidthCharactersReachTheTerminalWithTheirCharacter) {
  ScratchDir dir;
  WriteBytes("marks.MDF", DosLines({".Zeichen", "%Cafe\xCC\x81 \xE2\x9D\xA4\xEF\xB8\x8F", "*Eins",
                                    "+echo eins", "#END OF marks.MDF"}));
  PtySession s;
  ASSERT_TRUE(StartOnMenu(s, InLocale({"/bin/sh", MENU_PATH, "marks.MDF"}, "C.UTF-8"), "Caf"));
  // "Café ❤" takes 6 columns: from 4 + (80 - 6) div 2 = 41.
  EXPECT_EQ(TextAt(s, 41, 2, 3), "Caf") << ScreenDump(s);
  EXPECT_EQ(CellAt(s, 44, 2).glyph, U'e') << ScreenDump(s);
  EXPECT_EQ(CellAt(s, 44, 2).marks, U"\u0301");
  EXPECT_EQ(CellAt(s, 45, 2).glyph, U' ');
  EXPECT_EQ(CellAt(s, 46, 2).glyph, U'\u2764');
  EXPECT_EQ(CellAt(s, 46, 2).marks, U"\uFE0F");
  EXPECT_EQ(CellAt(s, 47, 2).glyph, U' ');
}

TEST(UnicodeMenu, InACLocaleTerminalStandInsShowAndNoRawBytesAreSent) {
  ScratchDir dir;
  WriteBytes("uni.MDF", UnicodeMdf());
  PtySession s;
  ASSERT_TRUE(StartOnMenu(s, InLocale({QIKPIK_PATH, "uni.MDF"}, "C"), "Cafe Menu"));

  // Every character takes one column there: the title stands where it does
  // in UTF-8, its accented letters as their plain ones.
  EXPECT_EQ(TextAt(s, 39, 2, 9), "Cafe Menu") << ScreenDump(s);
  // " Sagt Grüße 日本 " takes 15 columns here: from (80 - 15) div 2 = 32;
  // the wide characters, with no near ASCII, are one "?" each.
  EXPECT_EQ(TextAt(s, 32, 21, 6), " Sagt ") << ScreenDump(s);
  EXPECT_EQ(TextAt(s, 43, 21, 4), " ?? ") << ScreenDump(s);

  SendBytes(s, "\x1b");
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(s.status.exited && s.status.code == 0) << DescribeEnd(s.status);
  // Nothing but ASCII went to a terminal that reads nothing else.
  for (std::size_t i = 0; i < s.transcript.size(); ++i) {
    ASSERT_LT(static_cast<unsigned char>(s.transcript[i]), 0x80)
        << "byte " << i << ": " << TranscriptTail(s);
  }
  ExpectTerminalRestored(s);
}

}  // namespace
