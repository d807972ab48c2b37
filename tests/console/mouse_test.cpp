// The runner's virtual pointer over the terminal's mouse reports.
#include "console/mouse.h"

#include <gtest/gtest.h>

#include "support/console_fixture.h"

namespace {

// Lets every scripted report that is due by now reach the console.
void Deliver(HeadlessConsole& h) {
  h.backend.Advance(1000);
  DrainInput(h.con);
}

TEST(Mouse, ResetFindsTheMouseAndSwitchesReportsOn) {
  for (bool present : {true, false}) {
    HeadlessConsole h(true, present);
    MouseState state;
    state.present = !present;
    MouseReset(h.con, state);
    EXPECT_EQ(state.present, present);
    EXPECT_EQ(h.backend.mouseReporting(), present);
  }
}

TEST(Mouse, ResetForgetsReleasesNotYetAskedAbout) {
  HeadlessConsole h(true, true);
  MouseState state;
  MouseReset(h.con, state);
  h.backend.PushMouseRelease(0, 40, 12);
  h.backend.PushMouseRelease(1, 40, 12);
  h.backend.Advance(1000);  // due, but not yet taken in: the reset takes them too
  MouseReset(h.con, state);
  MouseReleaseInfo info;
  MouseReleases(h.con, 0, info);
  EXPECT_EQ(info.count, 0);
  MouseReleases(h.con, 1, info);
  EXPECT_EQ(info.count, 0);
}

TEST(Mouse, StatusIsTheParkedCellPlusTheRealPointersMovement) {
  struct Case {
    int parkColumn, parkRow;
    int realFromColumn, realFromRow;  // where the real pointer was when parking
    int realToColumn, realToRow;
    int column, row;
  };
  const Case cases[] = {
      {40, 12, 40, 12, 40, 12, 40, 12},  // parked and left alone
      {40, 12, 10, 5, 13, 7, 43, 14},    // the real pointer is elsewhere: only its moves count
      {40, 12, 40, 12, 51, 12, 51, 12}, {40, 12, 70, 20, 20, 2, 1, 1},  // clamped to the screen
      {78, 24, 1, 1, 80, 25, 80, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.realToColumn) + "," + std::to_string(c.realToRow));
    HeadlessConsole h(true, true);
    MouseState state;
    MouseReset(h.con, state);
    h.backend.PushMouseMove(c.realFromColumn, c.realFromRow);
    Deliver(h);
    MouseSetPosition(h.con, c.parkColumn, c.parkRow);
    MouseStatus(h.con, state);
    EXPECT_EQ(state.column, c.parkColumn);
    EXPECT_EQ(state.row, c.parkRow);
    h.backend.PushMouseMove(c.realToColumn, c.realToRow);
    h.backend.Advance(1000);  // MouseStatus itself takes in what is due
    MouseStatus(h.con, state);
    EXPECT_EQ(state.column, c.column);
    EXPECT_EQ(state.row, c.row);
    EXPECT_TRUE(state.present);  // not touched by MouseStatus
  }
}

TEST(Mouse, ReleasesAreCountedPerButtonAndClearedWhenAsked) {
  HeadlessConsole h(true, true);
  MouseState state;
  MouseReset(h.con, state);
  h.backend.PushMouseRelease(0, 10, 10);
  h.backend.PushMouseRelease(0, 11, 10);
  h.backend.PushMouseRelease(1, 12, 10);
  h.backend.Advance(1000);

  MouseReleaseInfo info;
  MouseReleases(h.con, 0, info);
  EXPECT_EQ(info.button, 0);
  EXPECT_EQ(info.count, 2);
  MouseReleases(h.con, 0, info);
  EXPECT_EQ(info.count, 0);
  MouseReleases(h.con, 1, info);
  EXPECT_EQ(info.button, 1);
  EXPECT_EQ(info.count, 1);
  MouseReleases(h.con, 1, info);
  EXPECT_EQ(info.count, 0);
  MouseReleases(h.con, 2, info);  // no such button
  EXPECT_EQ(info.count, 0);
}

TEST(Mouse, AReleaseAlsoMovesThePointer) {
  HeadlessConsole h(true, true);
  MouseState state;
  MouseReset(h.con, state);
  h.backend.PushMouseRelease(0, 55, 3);
  h.backend.Advance(1000);
  MouseStatus(h.con, state);
  EXPECT_EQ(state.column, 55);
  EXPECT_EQ(state.row, 3);
}

}  // namespace
