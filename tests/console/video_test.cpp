// Colour test, the two standard colour settings, the saved screen, the cursor.
#include "console/video.h"

#include <gtest/gtest.h>

#include "support/console_fixture.h"

namespace {

TEST(Video, NormalAndReverseVideoPerDisplay) {
  struct Case {
    bool color;
    std::uint8_t normal, reverse;
  };
  // In an attribute byte the low four bits are the foreground, bits 4 to 6 the background and bit
  // 7 blink: 0x71 is 1 on 7.
  for (const Case& c : {Case{true, 0x03, 0x71}, Case{false, 0x07, 0x70}}) {
    HeadlessConsole h(c.color);
    EXPECT_EQ(IsColorDisplay(h.con), c.color);
    // Foreground, blink and background all start off different from the expected result, so a part
    // that NormalVideo failed to set would show.
    TextColor(h.con, 14 + 128);
    TextBackground(h.con, 5);
    NormalVideo(h.con);
    EXPECT_EQ(h.con.attr, c.normal);  // blink off too
    TextColor(h.con, 12 + 128);
    ReverseVideo(h.con);
    EXPECT_EQ(h.con.attr, c.reverse);
  }
}

TEST(Video, IsColorDisplayAsksEveryTime) {
  HeadlessConsole h(true);
  EXPECT_TRUE(IsColorDisplay(h.con));
  // Changed under a live console: an answer remembered from the constructor would still be true
  // below.
  h.backend.SetColor(false);
  EXPECT_FALSE(IsColorDisplay(h.con));
}

TEST(Video, RestoreScreenPutsTheImageBackAndAppliesTheSavedCursorInTheNewWindow) {
  HeadlessConsole h;
  Write(h.con, "menu");
  Window(h.con, 10, 4, 77, 21);
  SaveScreen(h.con);
  Window(h.con, 1, 1, 80, 25);
  TextColor(h.con, 15);
  ClrScr(h.con);
  Write(h.con, "popup");
  RestoreScreen(h.con, 20, 5, 75, 20);
  // The fifth cell is blank again, so the last letter of "popup" is gone too.
  EXPECT_EQ(h.Text(1, 1, 5), "menu ");
  EXPECT_EQ(h.con.x, 20);
  EXPECT_EQ(h.con.y, 5);
  EXPECT_EQ(h.con.attr, 0x0F);  // colours are not part of the saved state
}

TEST(Video, SavedCursorOutsideTheNewWindowIsNotApplied) {
  HeadlessConsole h;
  GotoXY(h.con, 60, 20);
  SaveScreen(h.con);
  RestoreScreen(h.con, 25, 5, 75, 20);  // (60, 20) is outside the 51 x 16 window
  EXPECT_EQ(WhereX(h.con), 1);
  EXPECT_EQ(WhereY(h.con), 1);

  GotoXY(h.con, 7, 3);
  SaveScreen(h.con);
  RestoreScreen(h.con, 25, 5, 75, 20);
  // The cursor is saved relative to its window: 25 + 7 - 1 = 31 across, 5 + 3 - 1 = 7 down.
  EXPECT_EQ(h.con.x, 31);
  EXPECT_EQ(h.con.y, 7);
}

TEST(Video, OneSaveCanBeRestoredTwiceAndASecondSaveReplacesIt) {
  HeadlessConsole h;
  Write(h.con, "first");
  SaveScreen(h.con);
  ClrScr(h.con);
  RestoreScreen(h.con, 1, 1, 80, 25);
  // Clearing between the two restores makes the second one do the work, so the saved image must
  // outlive a restore.
  ClrScr(h.con);
  RestoreScreen(h.con, 1, 1, 80, 25);
  EXPECT_EQ(h.Text(1, 1, 5), "first");
  ClrScr(h.con);
  Write(h.con, "second");
  SaveScreen(h.con);
  ClrScr(h.con);
  RestoreScreen(h.con, 1, 1, 80, 25);
  EXPECT_EQ(h.Text(1, 1, 6), "second");
}

TEST(Video, HideCursorReachesTheTerminal) {
  HeadlessConsole h;
  HideCursor(h.con, true);
  Flush(h.con);
  EXPECT_FALSE(h.backend.cursor().visible);
  HideCursor(h.con, false);
  GotoXY(h.con, 4, 2);
  Flush(h.con);
  EXPECT_TRUE(h.backend.cursor().visible);
  EXPECT_EQ(h.backend.cursor().column, 4);
  EXPECT_EQ(h.backend.cursor().row, 2);
}

}  // namespace
