// The scripted backend the other tests stand on: event timing and the clock.
#include "console/headless/headless_backend.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Checks the virtual time of the scripted backend: a wait moves the clock to the next event or to
// its own limit, whichever comes first. Due times add up from gap to gap, and nothing really
// sleeps.
TEST(HeadlessBackend, EventsArriveInOrderAtTheirTimes) {
  HeadlessBackend b;
  b.PushKey('a');     // due at 10
  b.PushKey('b', 0);  // together with a
  b.PushIdle(1000);
  b.PushKey('c');  // due at 1020
  InputEvent e;
  EXPECT_TRUE(b.WaitEvent(0, e) == false);
  EXPECT_TRUE(b.WaitEvent(-1, e));
  EXPECT_EQ(e.code, 'a');
  EXPECT_TRUE(b.WaitEvent(0, e));
  EXPECT_EQ(e.code, 'b');
  EXPECT_FALSE(b.WaitEvent(500, e));
  EXPECT_EQ(b.MonotonicMs(), 510);
  // The limit would reach 1110, but the clock stops at the event's 1020.
  EXPECT_TRUE(b.WaitEvent(600, e));
  EXPECT_EQ(e.code, 'c');
  EXPECT_EQ(b.MonotonicMs(), 1020);
}

TEST(HeadlessBackend, AWaitWithoutLimitOnAnEmptyScriptIsALostTerminal) {
  HeadlessBackend b;
  InputEvent e;
  EXPECT_FALSE(b.WaitEvent(100, e));
  ASSERT_TRUE(b.WaitEvent(-1, e));
  EXPECT_EQ(e.kind, InputKind::Terminate);
  EXPECT_EQ(e.signal, SIGHUP);
}

TEST(HeadlessBackend, ClockFollowsVirtualTimeAcrossMidnight) {
  HeadlessBackend b;
  b.SetClock(LocalTime{1999, 12, 31, 23, 59, 59, 50});
  // 50 hundredths are 500 ms; 600 more make 1100, so one second is carried and 10 hundredths
  // remain.
  b.Advance(600);
  LocalTime t = b.Now();
  EXPECT_EQ(t.year, 2000);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.minute, 0);
  EXPECT_EQ(t.second, 0);
  EXPECT_EQ(t.hundredths, 10);
}

}  // namespace
