// A readable picture of the screen for failing tests: each row as text, then
// its attribute runs.
#pragma once

#include <string>

#include "console/cell.h"

// Row `row` from `column`, `length` cells long (1-based), as code page 437
// bytes ("?" for a character the code page lacks; a wide character once).
std::string ScreenText(const ScreenBuffer& screen, int column, int row, int length);
// The same cells as UTF-8.
std::string ScreenUtf8(const ScreenBuffer& screen, int column, int row, int length);
// The whole row's characters, trailing blanks kept.
std::string RowText(const ScreenBuffer& screen, int row);
// Rows first..last as lines "rr|text|  attr runs", the cursor marked with ^.
std::string DumpScreen(const ScreenBuffer& screen, int firstRow = 1, int lastRow = kScreenRows,
                       const CursorView* cursor = nullptr);
