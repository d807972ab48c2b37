// The screens the README shows, taken from the real runner and editor run
// headless on the demo files with scripted keys.
#pragma once

#include <string>
#include <vector>

#include "console/cell.h"

struct Picture {
  std::string name;  // the SVG file's name without ".svg"
  ScreenBuffer screen;
  CursorView cursor;
};

// Every picture, from copies of the definition files in `examplesDir` (the
// originals are never touched). Empty, with the reason in `error`, when the
// files cannot be copied or a program ended before its picture was taken.
std::vector<Picture> TakePictures(const std::string& examplesDir, std::string& error);
