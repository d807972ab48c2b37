// The screens kept as golden files: qikpik and piksmith run headless on
// golden.MDF with scripted keys, each screen taken where its program waits.
#pragma once

#include <string>
#include <vector>

#include "console/cell.h"

struct GoldenScreen {
  std::string name;   // the golden file's name without ".txt"
  std::string about;  // one line saying which screen it is and how it is reached
  ScreenBuffer screen;
  CursorView cursor;
};

// Every screen, from a copy of `fixture` in a scratch directory (the file
// itself is never touched). Empty, with the reason in `error`, when the copy
// cannot be made or a program ended before its screen was taken.
std::vector<GoldenScreen> TakeGoldenScreens(const std::string& fixture, std::string& error);
