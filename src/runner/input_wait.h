// The runner's only wait: keys and mouse, the clock on row 23 and the blanker.
#pragma once

#include "runner/menu_key.h"

struct Runner;

// Where the virtual pointer is parked while the runner waits for input: a
// move away from it, or a button released near it, is the mouse's input.
inline constexpr int kParkColumn = 40, kParkRow = 12;

MenuKey WaitForMenuKey(Runner& runner);
void SetBlankMinute(Runner& runner);
void BlankScreen(Runner& runner);
