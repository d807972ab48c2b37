/*
 * Renders screen cells as text, skipping the right half of a wide character, so a string can hold
 * fewer characters than the cells it covers. DumpScreen builds on the UTF-8 form and adds
 * attribute runs and the cursor.
 */
#include "console/screen_dump.h"

#include <cstdio>

#include "format/cp437.h"
#include "format/encoding.h"

std::string ScreenText(const ScreenBuffer& screen, int column, int row, int length) {
  std::string text;
  for (int c = column; c < column + length && c <= kScreenColumns; ++c) {
    const Cell& cell = screen.at(c, row);
    if (cell.part == CellPart::Right) continue;
    const int code = Cp437Code(cell.ch);
    text.push_back(code >= 0 ? static_cast<char>(code) : '?');
  }
  return text;
}

std::string ScreenUtf8(const ScreenBuffer& screen, int column, int row, int length) {
  std::string text;
  for (int c = column; c < column + length && c <= kScreenColumns; ++c) {
    const Cell& cell = screen.at(c, row);
    if (cell.part == CellPart::Right) continue;
    // A cell holding 0 becomes a space, so that later columns keep their place.
    AppendUtf8(text, cell.ch == 0 ? U' ' : cell.ch);
    for (int i = 0; i < cell.markCount; ++i) AppendUtf8(text, cell.marks[i]);
  }
  return text;
}

std::string RowText(const ScreenBuffer& screen, int row) {
  return ScreenText(screen, 1, row, kScreenColumns);
}

std::string DumpScreen(const ScreenBuffer& screen, int firstRow, int lastRow,
                       const CursorView* cursor) {
  std::string out;
  char label[32];
  for (int row = firstRow; row <= lastRow; ++row) {
    std::snprintf(label, sizeof label, "%02d|", row);
    out += label;
    out += ScreenUtf8(screen, 1, row, kScreenColumns);
    out += "|";
    // Attribute runs as column-range:hex.
    int start = 1;
    // One step past the last column closes the final run; the bound is tested first, so no cell
    // there is read. With 07 in columns 1-10 and 1F after, c = 11 writes " 1-10:07".
    for (int c = 2; c <= kScreenColumns + 1; ++c) {
      if (c <= kScreenColumns && screen.at(c, row).attr == screen.at(start, row).attr) continue;
      std::snprintf(label, sizeof label, " %d-%d:%02X", start, c - 1, screen.at(start, row).attr);
      out += label;
      start = c;
    }
    out += "\n";
    if (cursor && cursor->row == row) {
      // Column 1 comes after the three characters of "01|", hence column + 2 spaces.
      out += "" + std::string(cursor->column + 2, ' ') + "^" +
             (cursor->visible ? "" : " (hidden)") + "\n";
    }
  }
  return out;
}
