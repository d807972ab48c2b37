// A screen of cells as an SVG picture in the PC's sixteen colours: what a
// person sees on the terminal, for documentation.
#pragma once

#include <string>

#include "console/cell.h"

// Pixels of one cell in the picture.
inline constexpr int kCellWidth = 10;
inline constexpr int kCellHeight = 20;

// The top-left `columns` x `rows` cells of `screen` (at most 80 x 25), with
// the cursor where it is visible. Blinking cells blink.
std::string ScreenSvg(const ScreenBuffer& screen, const CursorView& cursor, int columns, int rows);
