// The test card: one screen that exercises every character, every colour
// pair, blink, and the window rules, drawn through console operations only.
// The probe draws it on a terminal, the tests on the headless backend, and
// the two screens must agree cell for cell.
#pragma once

#include <string_view>

#include "console/console.h"

// Rows of the probe's legend and status lines.
constexpr int kLegendRow = 22;
constexpr int kTextRow = 23;  // free for the probe's --text
constexpr int kPointerRow = 24;
constexpr int kKeyRow = 25;

void DrawTestCard(Console& con);

// "KEY n: codes", n counting the keys read so far, so that a test can tell
// a second press of the same key from the first.
void ShowKeyCodes(Console& con, int count, std::string_view codes);
// "MOUSE column row L releases R releases".
void ShowPointer(Console& con, int column, int row, int leftReleases, int rightReleases);
