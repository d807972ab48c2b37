// The wait of the main loop: keys, the mouse as a motion device, the clock at
// each minute, the blanker, and that waiting costs a handful of wake-ups.
#include "runner/input_wait.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "console/mouse.h"
#include "run_fixture.h"
#include "runner/menu_draw.h"

namespace {

// The three selections differ in what the mouse tests need: "Word Processor" has the bold letter
// W, while "exit to dos" has none, so a click on it can't be turned into a typed letter. Selection
// 1 must stay the one with W, because several tests expect that letter back.
const std::string kMenu = DosLines({
    "%Main Menu",
    "*Word Processor",
    "?Write letters",
    "+echo wp",
    "*exit to dos",
    "*Games",
    "%Second",
    "*Alpha",
    "#END OF T.MDF",
});

// Milliseconds, the unit of the delays given to the backend. Each delay counts from the event
// queued before it, so a key after 10 minutes and another after kSecond arrive at 10:00 and 10:01
// of waiting.
constexpr std::int64_t kSecond = 1000, kMinute = 60 * kSecond;

// All rows are searched because the message box changes its row while the screen is blank.
bool ShowsBlankMessage(const ScreenBuffer& screen) {
  for (int row = 1; row <= kScreenRows; ++row) {
    if (RowText(screen, row).find("Menu has been erased to save screen") != std::string::npos) {
      return true;
    }
  }
  return false;
}

// The clock field is 18 cells wide: a date of 8, two spaces and a time of up to 8. A one-digit
// hour leaves a trailing blank, which stays in the result, so expected texts need it too.
std::string Clock(const ScreenBuffer& screen) {
  return ScreenText(screen, 3, 23, 18);
}

// Seconds since midnight: 9:59:50 gives (9 * 60 + 59) * 60 + 50 = 35990. The date and the
// hundredths are dropped, so results can only be compared within one day, and callers that need
// finer times handle the hundredths themselves.
long long Seconds(const LocalTime& t) {
  return (t.hour * 60LL + t.minute) * 60 + t.second;
}

TEST(InputWait, KeysAndKeysArrivingTogether) {
  struct Case {
    const char* what;
    void (*push)(HeadlessBackend&);
    MenuKey expected;
  };
  const Case cases[] = {
      {"an ordinary key", [](HeadlessBackend& b) { b.PushKey('w'); }, {'w', false}},
      {"an extended key",
       [](HeadlessBackend& b) { b.PushExtended(scan::kDown); },
       {scan::kDown, true}},
      {"keys arriving together come one at a time",
       [](HeadlessBackend& b) {
         b.PushKey('P');
         b.PushKey('P', 0);
       },
       {'P', false}},
      {"two keys apart are two keys",
       [](HeadlessBackend& b) {
         b.PushKey('a');
         b.PushKey('b', 500);
       },
       {'a', false}},
  };
  // Each case gets its own run, since some leave a second key queued that would otherwise answer
  // the next case's wait.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuRun run(kMenu);
    run.Start();
    c.push(run.h.backend);
    EXPECT_EQ(WaitForMenuKey(run.runner), c.expected);
  }
}

TEST(InputWait, WaitLeavesTheDrawingStateAsItFoundIt) {
  MenuRun run(kMenu);
  run.Start();
  HighlightSelection(run.runner, 2);
  const int x = run.h.con.x, y = run.h.con.y;
  // Three minutes make the clock redraw several times, which is what could disturb the cursor and
  // colour. The blank can't come first: even from 10:15:59.99 it is due at 10:19:00, which is 10
  // ms more than three minutes away.
  run.h.backend.PushKey('x', 3 * kMinute);
  WaitForMenuKey(run.runner);
  EXPECT_EQ(run.h.con.x, x);
  EXPECT_EQ(run.h.con.y, y);
  EXPECT_TRUE(IsSelectionArea(run.h.con));
  EXPECT_EQ(run.h.con.attr, 0x03);
}

TEST(InputWait, MouseMovesBeyondTheThresholdsBecomeArrows) {
  constexpr MenuKey kTyped{'z', false};
  constexpr MenuKey kUp{scan::kUp, true}, kDown{scan::kDown, true}, kLeft{scan::kLeft, true},
      kRight{scan::kRight, true};
  struct Case {
    int dx, dy;
    MenuKey key;  // kTyped: the move does not end the wait
  };
  // A move counts once it exceeds 10 columns or 2 rows. After that any vertical part decides the
  // direction, even one too small to count alone: (12,1) passes on its 12 columns yet gives Down,
  // not Right. (10,2) sits on both limits and gives nothing.
  const Case cases[] = {
      {11, 0, kRight}, {10, 0, kTyped}, {-11, 0, kLeft}, {-10, 0, kTyped}, {12, 1, kDown},
      {0, -3, kUp},    {0, 3, kDown},   {0, -2, kTyped}, {0, 2, kTyped},   {-11, -3, kUp},
      {10, 2, kTyped}, {-30, 1, kDown}, {5, 13, kDown},  {-39, -11, kUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("moved by " + std::to_string(c.dx) + "," + std::to_string(c.dy));
    MenuRun run(kMenu, true, true);
    run.Start();
    // The real pointer starts on (40,12) and is parked there.
    run.h.backend.PushMouseMove(40 + c.dx, 12 + c.dy);
    // This key ends the wait when the move is too small. When the move does count, the key stays
    // queued and ends the second wait below.
    run.h.backend.PushKey('z', kSecond);
    EXPECT_EQ(WaitForMenuKey(run.runner), c.key);
    // The next wait parks the pointer again: the same place is no new move.
    if (c.key != kTyped) {
      EXPECT_EQ(WaitForMenuKey(run.runner), kTyped);
    }
  }
}

TEST(InputWait, ButtonReleasesChooseOrQuit) {
  struct Case {
    int button;
    int selection;
    MenuKey expected;
  };
  // Button 0 yields a key as if the bold letter had been typed, or code 0 when there is none.
  // Button 1 yields Esc with the flag set that ordinary keys leave clear.
  const Case cases[] = {
      {0, 1, {'W', false}},  // the current selection's bold letter
      {0, 2, {0, false}},    // "exit to dos" has none
      {1, 1, {ascii::kEsc, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("button " + std::to_string(c.button));
    MenuRun run(kMenu, true, true);
    run.Start();
    HighlightSelection(run.runner, c.selection);
    // Anywhere: a release far off the centre is still a release.
    run.h.backend.PushMouseRelease(c.button, 70, 3);
    EXPECT_EQ(WaitForMenuKey(run.runner), c.expected);
  }
}

TEST(InputWait, WithoutAMouseOnlyKeysCount) {
  MenuRun run(kMenu, true, false);
  run.Start();
  // The precondition of the test. With a mouse, the move from (40,12) to (79,25) would be Down and
  // the release of button 1 would be Esc, and either would end the wait before 'k'.
  ASSERT_FALSE(run.runner.mouse.present);
  run.h.backend.PushMouseMove(79, 25);
  run.h.backend.PushMouseRelease(1, 79, 25);
  run.h.backend.PushKey('k', kSecond);
  EXPECT_EQ(WaitForMenuKey(run.runner), (MenuKey{'k', false}));
}

TEST(InputWait, ClockIsDrawnAtOnceAndAgainAtEachMinute) {
  MenuRun run(kMenu);
  run.Start();
  run.h.backend.SetClock(LocalTime{1988, 3, 7, 9, 59, 50, 0});
  run.h.backend.PushKey('x', 2 * kMinute + 20 * kSecond);  // at 10:02:10
  // Frames recorded by Start would show the clock from before SetClock.
  run.recorder.frames.clear();
  WaitForMenuKey(run.runner);

  std::vector<std::pair<long long, std::string>> shown;
  for (const Frame& f : run.recorder.frames) {
    // Frames with an unchanged clock are skipped, so the list holds the moment each new text first
    // appeared.
    if (shown.empty() || shown.back().second != Clock(f.screen)) {
      shown.emplace_back(Seconds(f.time), Clock(f.screen));
    }
  }
  const std::vector<std::pair<long long, std::string>> expected = {
      {Seconds({1988, 3, 7, 9, 59, 50, 0}), "03/07/88  9:59 am "},
      {Seconds({1988, 3, 7, 10, 0, 0, 0}), "03/07/88  10:00 am"},
      {Seconds({1988, 3, 7, 10, 1, 0, 0}), "03/07/88  10:01 am"},
      {Seconds({1988, 3, 7, 10, 2, 0, 0}), "03/07/88  10:02 am"},
  };
  EXPECT_EQ(shown, expected);
  // The minute came exactly at its start, not some wake-ups later.
  for (const Frame& f : run.recorder.frames) {
    if (f.time.second == 0) {
      EXPECT_EQ(f.time.hundredths, 0);
    }
  }
}

TEST(InputWait, ClockComesBackCurrentAfterAnHourBlankedAtTheSameMinute) {
  MenuRun run(kMenu);
  run.Start();
  run.h.backend.SetClock(LocalTime{1988, 3, 7, 10, 15, 0, 0});
  // The screen blanks at 10:19 and wakes at 11:19. The minute is 19 both times, so a redraw
  // decided by the minute alone would take the clock as unchanged.
  run.h.backend.PushKey(ascii::kEnter,
                        4 * kMinute + 60 * kMinute + 10 * kSecond);  // wakes at 11:19:10
  run.h.backend.PushKey('x', kSecond);
  EXPECT_EQ(WaitForMenuKey(run.runner), (MenuKey{'x', false}));
  EXPECT_EQ(run.Text(3, 23, 18), "03/07/88  11:19 am");
}

TEST(InputWait, TheMenuComesBackFromTheBlankWithTheCurrentClock) {
  MenuRun run(kMenu);
  run.Start();
  run.h.backend.SetClock(LocalTime{1988, 3, 7, 10, 15, 0, 0});
  run.h.backend.PushKey(ascii::kEnter,
                        4 * kMinute + 30 * kMinute + 10 * kSecond);  // wakes at 10:49:10
  // At 10:49:50, still inside the minute of the wake-up, so that one clock text is right for every
  // menu frame.
  run.h.backend.PushKey('x', 40 * kSecond);
  run.recorder.frames.clear();
  EXPECT_EQ(WaitForMenuKey(run.runner), (MenuKey{'x', false}));

  // Every menu frame shown after the blank already tells the time of the wake-up.
  bool blanked = false;
  // Counted so that the loop can't pass without having checked a single menu frame.
  int after = 0;
  for (const Frame& f : run.recorder.frames) {
    if (ShowsBlankMessage(f.screen)) {
      blanked = true;
    } else if (blanked) {
      ++after;
      EXPECT_EQ(Clock(f.screen), "03/07/88  10:49 am") << "at second " << Seconds(f.time);
    }
  }
  EXPECT_TRUE(blanked);
  EXPECT_GT(after, 0);
}

TEST(InputWait, ScreenBlanksAtTheStartOfTheFourthMinute) {
  struct Case {
    LocalTime lastKey;
    LocalTime blanks;
  };
  // The blank minute is the last key's minute plus 4, whatever the seconds, so the idle time
  // varies from just over three minutes to four. 10:57 gives 61, which is minute 1 of the next
  // hour.
  const Case cases[] = {
      {{1988, 3, 7, 10, 15, 40, 0}, {1988, 3, 7, 10, 19, 0, 0}},
      {{1988, 3, 7, 10, 57, 30, 0}, {1988, 3, 7, 11, 1, 0, 0}},
      {{1988, 3, 7, 10, 15, 0, 0}, {1988, 3, 7, 10, 19, 0, 0}},
      {{1988, 3, 7, 10, 15, 59, 99}, {1988, 3, 7, 10, 19, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lastKey.hour) + ":" + std::to_string(c.lastKey.minute) + ":" +
                 std::to_string(c.lastKey.second));
    MenuRun run(kMenu);
    run.Start();
    HighlightSelection(run.runner, 2);
    run.h.backend.SetClock(c.lastKey);
    // Seconds ignores the hundredths, so they are taken off here: from 10:15:59.99 to 10:19:00 is
    // 181 * 1000 - 990 = 180010 ms.
    const std::int64_t toBlank =
        (Seconds(c.blanks) - Seconds(c.lastKey)) * kSecond - c.lastKey.hundredths * 10;

    // A key 10 ms before the blank minute is an ordinary key.
    run.h.backend.PushKey('a', toBlank - 10);
    EXPECT_EQ(WaitForMenuKey(run.runner), (MenuKey{'a', false}));
    EXPECT_FALSE(ShowsBlankMessage(run.h.Screen()));

    // The same wait again, left alone: blank exactly at the minute.
    run.h.backend.SetClock(c.lastKey);
    // Taken after the first wait, so its clock may be out of date; those 18 cells are replaced in
    // the expected screen below.
    const ScreenBuffer menu = run.h.Screen();
    const int x = run.h.con.x, y = run.h.con.y;
    run.recorder.frames.clear();
    // Both this key and the next fall within the blank minute, so the clock on the restored menu
    // must still show that minute.
    run.h.backend.PushKey(ascii::kEnter, toBlank + 20 * kSecond);  // wakes the screen: swallowed
    run.h.backend.PushKey('b', kSecond);
    EXPECT_EQ(WaitForMenuKey(run.runner), (MenuKey{'b', false}));

    const Frame* firstBlank = nullptr;
    for (const Frame& f : run.recorder.frames) {
      if (ShowsBlankMessage(f.screen)) {
        firstBlank = &f;
        break;
      }
      EXPECT_LT(Seconds(f.time), Seconds(c.blanks));
    }
    ASSERT_NE(firstBlank, nullptr);
    EXPECT_EQ(Seconds(firstBlank->time), Seconds(c.blanks));
    EXPECT_EQ(firstBlank->time.hundredths, 0);

    // Back exactly as it was, but for the clock, which now tells the blank minute.
    ScreenBuffer expected = menu;
    const std::string clock = "03/07/88  " + FormatTime(c.blanks);
    // The whole field is rewritten, not just the text, so that a shorter time would have plain
    // blanks after it in place of old digits.
    for (int i = 0; i < 18; ++i) {
      const bool text = i < static_cast<int>(clock.size());
      expected.at(3 + i, 23) = Cell{static_cast<std::uint8_t>(text ? clock[i] : ' '),
                                    text ? MakeAttr(4, 0) : std::uint8_t{0x03}};
    }
    EXPECT_EQ(run.h.Screen(), expected) << run.h.Dump();
    EXPECT_EQ(run.h.con.x, x);
    EXPECT_EQ(run.h.con.y, y);
    EXPECT_TRUE(IsSelectionArea(run.h.con));
    EXPECT_FALSE(run.h.backend.cursor().visible);
    EXPECT_EQ(run.runner.model.currentSelection, 2);
  }
}

TEST(InputWait, BlankMessageMovesEveryThirtySecondsWithinRowsOneToSeventeen) {
  for (bool color : {true, false}) {
    SCOPED_TRACE(color ? "colour" : "monochrome");
    MenuRun run(kMenu, color);
    run.Start();
    run.h.backend.SetClock(LocalTime{1988, 3, 7, 10, 0, 12, 50});
    const ScreenBuffer menu = run.h.Screen();
    run.recorder.frames.clear();
    // 200 steps of 30 seconds and 5 seconds more: one drawing at the start and 200 moves make the
    // 201 frames expected below. The extra 5 seconds keep the key clear of the last move.
    run.h.backend.PushKey('q', 200 * 30 * kSecond + 5 * kSecond);
    BlankScreen(run.runner);

    const std::uint8_t box = color ? 0x06 : 0x07;
    std::set<int> rows;
    std::vector<long long> times;
    for (const Frame& f : run.recorder.frames) {
      if (!ShowsBlankMessage(f.screen)) continue;
      // The row of the box is found by its upper left corner. It stays 0 if there is no corner,
      // which the range check then catches.
      int top = 0;
      for (int row = 1; row <= kScreenRows; ++row) {
        if (f.screen.at(15, row).ch == Cp437(0xD5)) top = row;
      }
      ASSERT_GE(top, 1);
      ASSERT_LE(top, 17);
      rows.insert(top);
      times.push_back(Seconds(f.time));
      // The box spans columns 15-66, rows top to top + 4, and nothing else shows.
      for (int row = 1; row <= kScreenRows; ++row) {
        for (int column = 1; column <= kScreenColumns; ++column) {
          const Cell cell = f.screen.at(column, row);
          const bool inBox = row >= top && row <= top + 4 && column >= 15 && column <= 66;
          if (!inBox) {
            ASSERT_EQ(cell, (Cell{' ', static_cast<std::uint8_t>(color ? 3 : 7)}));
          }
        }
      }
      EXPECT_EQ(f.screen.at(15, top), Cp437Cell(0xD5, box));
      EXPECT_EQ(f.screen.at(66, top), Cp437Cell(0xB8, box));
      EXPECT_EQ(f.screen.at(15, top + 4), Cp437Cell(0xD4, box));
      EXPECT_EQ(f.screen.at(66, top + 4), Cp437Cell(0xBE, box));
      // The middle row of the box is empty and keeps the colour of the cleared screen, not that of
      // the box.
      EXPECT_EQ(f.screen.at(40, top + 2), (Cell{' ', static_cast<std::uint8_t>(color ? 3 : 7)}));
      EXPECT_EQ(ScreenText(f.screen, 22, top + 1, 35), "Menu has been erased to save screen");
      EXPECT_EQ(f.screen.at(22, top + 1).attr, box);
      EXPECT_EQ(ScreenText(f.screen, 25, top + 3, 29), "Hit any key to return to menu");
    }
    // Drawn at once, then every 30 seconds on the second it started.
    ASSERT_EQ(times.size(), 201u);
    for (std::size_t i = 0; i < times.size(); ++i) {
      // Measured from the first drawing, not from the one before, so small delays can't add up
      // unnoticed.
      EXPECT_EQ(times[i], times[0] + 30 * static_cast<long long>(i));
    }
    EXPECT_GT(rows.size(), 10u);  // it does move about
    EXPECT_EQ(run.h.Screen(), menu);
    // The key that wakes the screen is used up, not left for the menu.
    EXPECT_TRUE(run.h.con.pendingKeys.empty());
  }
}

TEST(InputWait, MouseDoesNotWakeTheScreenButIsSeenAfterwards) {
  MenuRun run(kMenu, true, true);
  run.Start();
  run.h.backend.PushMouseMove(60, 20, 5 * kSecond);
  run.h.backend.PushMouseRelease(0, 60, 20, kSecond);
  run.h.backend.PushKey(' ', 40 * kSecond);
  run.recorder.frames.clear();
  BlankScreen(run.runner);
  // Still blank after the mouse acted: the last frame before the key is blank.
  ASSERT_FALSE(run.recorder.frames.empty());
  // The restored menu is not among the recorded frames yet when BlankScreen returns, so the last
  // one is still the blank screen.
  EXPECT_TRUE(ShowsBlankMessage(run.recorder.frames.back().screen));
  // The release is still counted for the wait that follows.
  EXPECT_EQ(WaitForMenuKey(run.runner), (MenuKey{'W', false}));
}

TEST(InputWait, TenIdleMinutesTakeAHandfulOfWakeUps) {
  for (bool mouse : {false, true}) {
    SCOPED_TRACE(mouse ? "mouse" : "no mouse");
    MenuRun run(kMenu, true, mouse);
    run.Start();
    run.h.backend.SetClock(LocalTime{1988, 3, 7, 10, 0, 30, 0});
    // Start may have waited too, and only the idle time is to be measured.
    run.recorder.waits = run.recorder.blockingWaits = 0;
    run.recorder.frames.clear();
    run.h.backend.PushKey(ascii::kEnter, 10 * kMinute);  // wakes the blank screen
    run.h.backend.PushKey('x', kSecond);
    EXPECT_EQ(WaitForMenuKey(run.runner), (MenuKey{'x', false}));
    // 4 minute ends before the blank, then a step each 30 s for 6 minutes.
    EXPECT_LE(run.recorder.blockingWaits, 30);
    EXPECT_LE(run.recorder.waits, 120);
    EXPECT_LE(run.recorder.frames.size(), 30u);
  }
}

TEST(InputWait, SetBlankMinuteIsFourAheadAroundTheHour) {
  MenuRun run(kMenu);
  // 55 is the last minute that stays within the hour, giving 59; 56 wraps to 0 and 59 to 3. The 30
  // seconds must have no effect.
  for (int minute : {0, 15, 55, 56, 59}) {
    run.h.backend.SetClock(LocalTime{1988, 3, 7, 10, minute, 30, 0});
    SetBlankMinute(run.runner);
    EXPECT_EQ(run.runner.blankMinute, (minute + 4) % 60);
  }
}

}  // namespace
