// Elements of drawn screens held against a table: each one's text where the
// table puts it, every one of its cells in the attribute the table gives
// for a colour or a monochrome display.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "console/cell.h"
#include "console/screen_dump.h"

// Where `text` (code page 437) first stands, row by row.
inline bool FindText(const ScreenBuffer& screen, const std::string& text, int& column, int& row) {
  for (int r = 1; r <= kScreenRows; ++r) {
    const std::size_t at = ScreenText(screen, 1, r, kScreenColumns).find(text);
    if (at != std::string::npos) {
      column = static_cast<int>(at) + 1;
      row = r;
      return true;
    }
  }
  return false;
}

inline std::string AttrHex(std::uint8_t attr) {
  char text[8];
  std::snprintf(text, sizeof text, "%02Xh", attr);
  return text;
}

// The cells from (column,row) hold `text`, each in `attr`. Row 0: the text
// stands in that column of whichever row. No text: the one cell there, its
// character left open.
inline void ExpectElement(const ScreenBuffer& screen, int column, int row, const char* text,
                          std::uint8_t attr) {
  const std::string cells = text ? text : "";
  if (row == 0) {
    int found = 0;
    if (!FindText(screen, cells, found, row) || found != column) {
      ADD_FAILURE() << "not shown in column " << column << "\n" << DumpScreen(screen);
      return;
    }
  }
  const int length = static_cast<int>(cells.size());
  if (text && ScreenText(screen, column, row, length) != cells) {
    ADD_FAILURE() << "not at column " << column << ", row " << row << "\n" << DumpScreen(screen);
    return;
  }
  for (int i = 0; i < std::max(length, 1); ++i) {
    const std::uint8_t got = screen.at(column + i, row).attr;
    if (got == attr) continue;
    ADD_FAILURE() << "attribute " << AttrHex(got) << ", not " << AttrHex(attr) << ", at column "
                  << column + i << ", row " << row << "\n"
                  << DumpScreen(screen);
    return;
  }
}

// A row of such a table; `Scene` names the screen the element is on. The
// attributes are written out as bytes, never taken from the program.
template <typename Scene>
struct ScreenElement {
  const char* what;
  Scene scene;
  int column, row;  // row 0: see ExpectElement
  const char* text;
  std::uint8_t colour, monochrome;
};

// Every element of the table that is on `scene`, shown on `screen`.
template <typename Scene>
void ExpectSceneElements(const ScreenBuffer& screen, Scene scene, bool color,
                         std::span<const ScreenElement<Scene>> elements) {
  for (const ScreenElement<Scene>& e : elements) {
    if (e.scene != scene) continue;
    SCOPED_TRACE(std::string(e.what) + (color ? ", colour" : ", monochrome"));
    ExpectElement(screen, e.column, e.row, e.text, color ? e.colour : e.monochrome);
  }
}
