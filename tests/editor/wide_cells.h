// For tests of texts beyond code page 437: a row's cells hold every
// character whole, and UTF-8 texts made of repeated pieces.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/cell.h"

// No half of a wide character on the row: each first half has its second
// beside it, and each second half follows a first.
inline ::testing::AssertionResult WholeCharacters(const ScreenBuffer& screen, int row) {
  for (int c = 1; c <= kScreenColumns; ++c) {
    const CellPart part = screen.at(c, row).part;
    const bool left = part != CellPart::Left ||
                      (c < kScreenColumns && screen.at(c + 1, row).part == CellPart::Right);
    const bool right =
        part != CellPart::Right || (c > 1 && screen.at(c - 1, row).part == CellPart::Left);
    if (!left || !right) {
      return ::testing::AssertionFailure()
             << "half a character in column " << c << " of row " << row;
    }
  }
  return ::testing::AssertionSuccess();
}

inline std::string Times(std::string_view piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

inline const std::string kZhong = "\xE4\xB8\xAD";  // 中, two cells wide
