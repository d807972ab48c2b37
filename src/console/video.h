// Video state shared by both programs: colour or monochrome, the two
// standard colour settings, the saved screen for pop-ups, the cursor.
#pragma once

#include "console/console.h"

bool IsColorDisplay(Console& con);
// Cyan on black (light grey on black in monochrome); blink off.
void NormalVideo(Console& con);
// Blue on light grey (black on light grey in monochrome); blink off.
void ReverseVideo(Console& con);
// Saves the cursor (window-relative) and the whole cell buffer in the slot.
void SaveScreen(Console& con);
// Restores the slot, sets (left, top, right, bottom) as the window and moves
// the cursor to the saved position if it lies inside.
void RestoreScreen(Console& con, int left, int top, int right, int bottom);
// true: invisible; false: a block cursor.
void HideCursor(Console& con, bool hide);
