// The runner's only wait: keys and mouse, the clock on row 23 and the blanker.
#pragma once

#include "runner/menu_key.h"

struct Runner;

// Where the virtual pointer is parked while the runner waits: moving away
// from it, or releasing a button near it, is mouse input.
inline constexpr int kParkColumn = 40, kParkRow = 12;

MenuKey WaitForMenuKey(Runner& runner);
void SetBlankMinute(Runner& runner);
void BlankScreen(Runner& runner);
