// Keys, line input, pauses and the end of input.
#include <gtest/gtest.h>

#include <csignal>
#include <tuple>
#include <vector>

#include "support/console_fixture.h"

namespace {

// Keys, pointer reports and signals are scripted on the headless backend and then read through the
// console functions, which is how the tests check order, timing and echo. Each pushed event falls
// due a gap after the one before it, and waiting moves a virtual clock forward instead of taking
// real time. A script must hold enough events before a read that waits without limit, since an
// empty one reports a lost terminal.
TEST(ConsoleKeyboard, KeysReadWholeAndInOrder) {
  HeadlessConsole h;
  h.backend.PushExtended(scan::kUp);
  h.backend.PushKey('a', 0);
  h.backend.PushKey(U'é', 0);
  EXPECT_EQ(ReadKeyPress(h.con), (Key{scan::kUp, true}));
  // The gap of 0 makes 'a' due together with Up, so it is already waiting once Up has been read.
  EXPECT_TRUE(KeyPressed(h.con));
  EXPECT_EQ(ReadKeyPress(h.con), (Key{'a', false}));
  EXPECT_EQ(ReadKeyPress(h.con), (Key{U'é', false}));
  EXPECT_FALSE(KeyPressed(h.con));
}

// Keys pushed with a gap of 0 arrive together with the one before.
struct BurstCase {
  const char* name;
  std::vector<std::tuple<char32_t, bool, int>> keys;  // code, extended, gap
  std::vector<Key> read;                              // what ReadLastKey gives, in turn
};

// ReadLastKey waits for a key, then runs through those already due and keeps the last. In the
// fourth case a and b are due at 10, Up at 60 and y at 110, so the reads give b, Up and y.
TEST(ConsoleKeyboard, OfKeysArrivingTogetherOnlyTheLastIsRead) {
  const BurstCase cases[] = {
      {"one key", {{'y', false, 10}}, {{'y', false}}},
      {"a burst is its last key",
       {{'a', false, 10}, {'b', false, 0}, {'c', false, 0}},
       {{'c', false}}},
      {"an extended key stays extended", {{'n', false, 10}, {80, true, 0}}, {{scan::kDown, true}}},
      {"keys apart are read apart",
       {{'a', false, 10}, {'b', false, 0}, {72, true, 50}, {'y', false, 50}},
       {{'b', false}, {scan::kUp, true}, {'y', false}}},
  };
  for (const BurstCase& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessConsole h;
    for (const auto& [code, extended, gap] : c.keys) {
      extended ? h.backend.PushExtended(static_cast<std::uint8_t>(code), gap)
               : h.backend.PushKey(code, gap);
    }
    for (const Key& want : c.read) EXPECT_EQ(ReadLastKey(h.con), want);
    // The earlier keys of a burst must be used up, not left for the next read.
    EXPECT_FALSE(KeyPressed(h.con));
  }
}

TEST(ConsoleKeyboard, DiscardKeysUsesUpWhatIsWaitingOnly) {
  HeadlessConsole h;
  h.backend.PushKey('a', 0);
  h.backend.PushExtended(scan::kUp, 0);
  h.backend.PushKey('z', 100);
  DiscardKeys(h.con);
  // The first two keys were due at 0 and are gone; z is due at 100 and only the read below waits
  // for it.
  EXPECT_FALSE(KeyPressed(h.con));
  EXPECT_EQ(ReadKeyPress(h.con), (Key{'z', false}));
}

TEST(ConsoleKeyboard, KeyPressedDoesNotWaitForAKeyStillToCome) {
  HeadlessConsole h;
  h.backend.PushIdle(5000);
  h.backend.PushKey('a');
  EXPECT_FALSE(KeyPressed(h.con));
  EXPECT_EQ(h.backend.MonotonicMs(), 0);
  EXPECT_EQ(ReadKeyPress(h.con), (Key{U'a', false}));
  // The idle time of 5000 and the key's default gap of 10 add up; the look before it left the
  // clock at 0.
  EXPECT_EQ(h.backend.MonotonicMs(), 5010);
}

struct LineCase {
  const char* name;
  std::vector<std::pair<char32_t, bool>> keys;  // code, extended
  std::u32string line;
  // The line keeps characters that the code page lacks, though their echo is '?': é shows as byte
  // 0x82, while € is stored as itself.
  std::string shown;  // the echo, as code page 437 bytes
};

// An extended key adds the character its scan code stands for: Up is 72, which is 'H', so a and Up
// give "aH".
TEST(ConsoleKeyboard, ReadLine) {
  const LineCase cases[] = {
      {"plain", {{'a', false}, {'b', false}}, U"ab", "ab"},
      {"backspace removes the last",
       {{'a', false}, {'b', false}, {8, false}, {'c', false}},
       U"ac",
       "ac"},
      {"backspace on nothing", {{8, false}, {'x', false}}, U"x", "x"},
      {"esc removes all", {{'a', false}, {'b', false}, {27, false}, {'c', false}}, U"c", "c"},
      {"scan code of an extended key counts", {{'a', false}, {scan::kUp, true}}, U"aH", "aH"},
      {"control codes are not taken", {{1, false}, {9, false}, {'z', false}}, U"z", "z"},
      {"a typed character is taken as itself", {{U'é', false}, {U'€', false}}, U"é€", "\x82?"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessConsole h;
    for (auto [code, ext] : c.keys) ext ? h.backend.PushExtended(code) : h.backend.PushKey(code);
    // ReadLine returns at Enter, so every case needs one after its own keys.
    h.backend.PushKey(ascii::kEnter);
    GotoXY(h.con, 5, 3);
    EXPECT_EQ(ReadLine(h.con), c.line);
    EXPECT_EQ(WhereX(h.con), 1);
    EXPECT_EQ(WhereY(h.con), 4);
    // The echo shows exactly the line, the erased characters blanked.
    std::string shown = h.Text(5, 3, 10);
    EXPECT_EQ(shown.substr(0, c.shown.size()), c.shown);
    // Blanks up to ten cells show that erased characters have left nothing behind on the screen.
    EXPECT_EQ(shown.substr(c.shown.size()), std::string(10 - c.shown.size(), ' '));
  }
}

TEST(ConsoleKeyboard, ReadLineTakesNoMoreThanItsLimit) {
  struct Case {
    int limit;  // 0: the default
    std::size_t taken;
  };
  for (const Case c : {Case{0, 126}, Case{56, 56}, Case{1, 1}}) {
    SCOPED_TRACE(c.limit);
    HeadlessConsole h;
    // Keys beyond the limit are dropped unseen; Backspace then takes the last
    // one that was taken.
    h.backend.PushText(std::string(c.taken + 14, 'k'));
    h.backend.PushKey(ascii::kBackspace);
    h.backend.PushKey('e');
    h.backend.PushKey(ascii::kEnter);
    GotoXY(h.con, 12, 9);
    // Limit 0 is never passed on; it selects the call without a limit, whose default turns out to
    // be 126.
    const std::u32string line = c.limit == 0 ? ReadLine(h.con) : ReadLine(h.con, c.limit);
    EXPECT_EQ(line, std::u32string(c.taken - 1, U'k') + U"e");
    // From column 12 only 69 cells are left on the row, so a line of 126 wraps and its echo cannot
    // be checked as one run.
    if (c.limit != 0) {
      EXPECT_EQ(h.Text(12, 9, static_cast<int>(c.taken) + 1), std::string(c.taken - 1, 'k') + "e ");
      EXPECT_EQ(WhereY(h.con), 10);
    }
  }
}

TEST(ConsoleKeyboard, DelayWaitsOnTheClockAndKeepsKeysWaiting) {
  HeadlessConsole h;
  h.backend.PushKey('a', 100);
  Delay(h.con, 300);
  // The key falls due at 100, within the delay, yet neither cuts the delay short nor gets lost.
  EXPECT_EQ(h.backend.MonotonicMs(), 300);
  EXPECT_TRUE(KeyPressed(h.con));
  EXPECT_EQ(ReadKeyPress(h.con), (Key{U'a', false}));
}

TEST(ConsoleKeyboard, TheScreenIsShownBeforeTheProgramWaits) {
  HeadlessConsole h;
  Write(h.con, "hello");
  h.backend.PushKey('a');
  ReadKeyPress(h.con);
  // This reads the backend's copy of the screen, which holds what was sent to it, not the
  // console's own buffer.
  EXPECT_EQ(ScreenText(h.backend.screen(), 1, 1, 5), "hello");
  const int presents = h.backend.presents();
  KeyPressed(h.con);
  EXPECT_EQ(h.backend.presents(), presents);  // nothing changed, nothing sent
}

TEST(ConsoleKeyboard, ASignalRunsTheCleanupRestoresTheTerminalAndEnds) {
  HeadlessConsole h;
  bool cleaned = false;
  // The flag is captured by reference, so it has to outlive the read that runs the handler.
  h.con.onTerminate = [&] { cleaned = true; };
  h.backend.PushTerminate(SIGTERM);
  int code = ExpectProgramExit([&] { ReadKeyPress(h.con); });
  // An exit code of 128 plus the signal number is the shell's convention for a program ended by a
  // signal.
  EXPECT_EQ(code, 128 + SIGTERM);
  EXPECT_TRUE(cleaned);
  EXPECT_TRUE(h.backend.shutDown());
}

TEST(ConsoleKeyboard, PointerReportsAreCountedPerButton) {
  HeadlessConsole h(true, true);
  h.backend.PushMouseMove(30, 7);
  h.backend.PushMouseRelease(0, 31, 7);
  h.backend.PushMouseRelease(0, 31, 7, 0);
  h.backend.PushMouseRelease(1, 32, 8, 0);
  EXPECT_TRUE(WaitForInput(h.con, -1));
  // The last two releases have a gap of 0 and arrive with the first, so two waits take in all four
  // reports.
  EXPECT_TRUE(WaitForInput(h.con, -1));
  EXPECT_EQ(h.con.pointer.releases[0], 2);
  EXPECT_EQ(h.con.pointer.releases[1], 1);
  // The position is that of the latest report, whichever button it was for.
  EXPECT_EQ(h.con.pointer.column, 32);
  EXPECT_EQ(h.con.pointer.row, 8);
  // Pointer reports must not count as keys.
  EXPECT_FALSE(KeyPressed(h.con));
}

}  // namespace
