// The runner's mouse: a motion and button device without a visible pointer.
// A terminal cannot move the pointer, so the pointer is virtual: the parked
// cell plus the real pointer's movement since it was parked.
#pragma once

#include "console/console.h"

struct MouseState {
  bool present = false;
  int column = 40;  // as of the last MouseStatus
  int row = 12;
};

struct MouseReleaseInfo {
  int button = 0;  // 0 left, 1 right
  int count = 0;   // releases since the previous question about that button
};

// Finds out whether the terminal reports a mouse, switches the reports on and
// forgets releases not yet asked about.
void MouseReset(Console& con, MouseState& state);
void MouseStatus(Console& con, MouseState& state);
void MouseSetPosition(Console& con, int column, int row);
void MouseReleases(Console& con, int button, MouseReleaseInfo& info);
