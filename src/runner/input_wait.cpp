// The runner's only wait. It blocks on input with a timeout set to its next
// timed job (the minute for the clock and the screen blanker, the next move
// of the blank message), so an idle menu uses no CPU.
#include "runner/input_wait.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <random>

#include "console/boxes.h"
#include "console/mouse.h"
#include "console/video.h"
#include "runner/live_reload.h"
#include "runner/menu_draw.h"
#include "runner/runner.h"

namespace {

constexpr std::string_view kBlankLine1 = "Menu has been erased to save screen";
constexpr std::string_view kBlankLine2 = "Hit any key to return to menu";

LocalTime Now(Runner& runner) {
  return runner.con.backend ? runner.con.backend->Now() : LocalTime{};
}

std::int64_t MonotonicMs(Runner& runner) {
  return runner.con.backend ? runner.con.backend->MonotonicMs() : 0;
}

// Milliseconds from `time` to the start of the next minute.
int MsToNextMinute(const LocalTime& time) {
  return 60000 - (time.second * 1000 + time.hundredths * 10);
}

// A number unique to each calendar minute, so that a clock drawn an hour ago
// at the same minute past the hour still counts as stale.
long long MinuteStamp(const LocalTime& t) {
  return ((((static_cast<long long>(t.year) * 13 + t.month) * 32 + t.day) * 24 + t.hour) * 60) +
         t.minute;
}

void ReadMouse(Runner& runner) {
  Console& con = runner.con;
  MouseStatus(con, runner.mouse);
  MouseReleases(con, 0, runner.releaseInfo);
  if (runner.releaseInfo.count == 0) MouseReleases(con, 1, runner.releaseInfo);
}

// A key's code as the menu's 8-bit code: a character beyond 8 bits maps to
// no menu key (truncated, U+0144 would act as D).
std::uint8_t MenuCode(char32_t code) {
  return code <= 0xFF ? static_cast<std::uint8_t>(code) : 0;
}

MenuKey KeyFromMouse(Runner& runner) {
  MenuKey key;
  key.extended = true;
  if (runner.releaseInfo.count == 0) {
    if (runner.mouse.column < kParkColumn) key.code = scan::kLeft;
    if (runner.mouse.column > kParkColumn) key.code = scan::kRight;
    if (runner.mouse.row < kParkRow) key.code = scan::kUp;
    if (runner.mouse.row > kParkRow) key.code = scan::kDown;
  } else if (runner.releaseInfo.button == 0) {
    key.code = runner.model.Current().boldLetter;
    key.extended = false;
  } else {
    key.code = ascii::kEsc;
  }
  return key;
}

bool InputAvailable(Runner& runner) {
  if (!runner.mouse.present) return KeyPressed(runner.con);
  return runner.releaseInfo.count > 0 || std::abs(runner.mouse.column - kParkColumn) > 10 ||
         std::abs(runner.mouse.row - kParkRow) > 2 || KeyPressed(runner.con);
}

void DrawBlankMessage(Runner& runner) {
  Console& con = runner.con;
  NormalVideo(con);
  ClrScr(con);
  const int row = std::uniform_int_distribution<int>(1, 17)(runner.random);

  TextColor(con, runner.colors.blankBoxColor);
  DrawBox(con, 15, row, 65, row + 4);
  TextColor(con, runner.colors.blankMessageColor);
  GotoXY(con, 1, row + 1);
  WriteCentered(con, kBlankLine1, 80);
  GotoXY(con, 1, row + 3);
  WriteCentered(con, kBlankLine2, 80);
  NormalVideo(con);
}

}  // namespace

void SetBlankMinute(Runner& runner) {
  runner.blankMinute = (Now(runner).minute + 4) % 60;
}

std::ostream& operator<<(std::ostream& out, const MenuKey& key) {
  return out << KeyName(key.code, key.extended);
}

MenuKey WaitForMenuKey(Runner& runner) {
  Console& con = runner.con;
  SetBlankMinute(runner);
  if (runner.mouse.present) MouseSetPosition(con, kParkColumn, kParkRow);
  runner.releaseInfo = MouseReleaseInfo{};
  long long clockMinute = -1;  // none shown yet

  for (;;) {
    LocalTime now = Now(runner);
    if (MinuteStamp(now) != clockMinute) {
      DrawClock(runner);
      clockMinute = MinuteStamp(now);
    }
    if (now.minute == runner.blankMinute) {
      BlankScreen(runner);
      SetBlankMinute(runner);
      // The restored menu shows the clock from when it blanked: loop again
      // to redraw the clock before waiting.
      continue;
    }
    ReloadWhenSettled(runner);
    if (runner.mouse.present) ReadMouse(runner);
    const unsigned reportsSeen = con.pointer.reports;
    if (InputAvailable(runner)) break;
    if (con.pointer.reports != reportsSeen) continue;  // arrived while checking the keys
    // Sleep until the next minute, input, or a save of the file settling; a
    // mouse report within the thresholds, or a change to another file, just
    // loops again.
    int timeoutMs = MsToNextMinute(Now(runner));
    if (const int reloadMs = WatchDefinitionFile(runner); reloadMs >= 0) {
      timeoutMs = std::min(timeoutMs, reloadMs);
    }
    WaitForInput(con, timeoutMs);
  }

  SetBlankMinute(runner);
  if (KeyPressed(con)) {
    // Every key acts, in order: keys typed in quick succession often arrive
    // in one read (over ssh above all), and Down then Enter must run the
    // selection moved to.
    const Key pressed = ReadKeyPress(con);
    MenuKey key;
    key.code = MenuCode(pressed.code);
    key.extended = pressed.extended;
    return key;
  }
  return KeyFromMouse(runner);
}

void BlankScreen(Runner& runner) {
  Console& con = runner.con;
  SaveScreen(con);
  Window(con, 1, 1, kScreenColumns, kScreenRows);

  // The message moves every 30 seconds, aligned to whole seconds.
  const LocalTime start = Now(runner);
  std::int64_t nextMoveMs = MonotonicMs(runner) - start.hundredths * 10;
  for (;;) {
    const std::int64_t now = MonotonicMs(runner);
    if (now >= nextMoveMs) {
      DrawBlankMessage(runner);
      while (nextMoveMs <= now) nextMoveMs += 30000;
    }
    if (KeyPressed(con)) break;
    const std::int64_t left = nextMoveMs - MonotonicMs(runner);
    WaitForInput(con, static_cast<int>(std::max<std::int64_t>(left, 0)));
  }

  // The key that unblanks the screen is consumed.
  DiscardKeys(con);
  RestoreScreen(con, kAreaLeft, kAreaTop, kAreaRight, kAreaBottom);
}
