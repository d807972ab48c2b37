// The runner's mouse: motion and buttons without a visible pointer. A
// terminal cannot warp the pointer, so the pointer is virtual: the parked
// cell plus the real pointer's movement since parking.
#pragma once

#include "console/console.h"

struct MouseState {
  bool present = false;
  int column = 40;  // as of the last MouseStatus
  int row = 12;
};

struct MouseReleaseInfo {
  int button = 0;  // 0 left, 1 right
  int count = 0;   // releases since the button was last queried
};

// Detects whether the terminal reports a mouse, switches reporting on and
// discards unqueried releases.
void MouseReset(Console& con, MouseState& state);
void MouseStatus(Console& con, MouseState& state);
void MouseSetPosition(Console& con, int column, int row);
void MouseReleases(Console& con, int button, MouseReleaseInfo& info);
