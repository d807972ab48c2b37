// Window, cursor and output rules of the text console.
#include "console/console.h"

namespace {

void MarkDirty(Console& con) {
  con.dirty = true;
}

void BlankRow(Console& con, int row, int fromColumn, int toColumn) {
  for (int c = fromColumn; c <= toColumn; ++c) con.screen.at(c, row) = Cell{' ', con.attr};
  MarkDirty(con);
}

void CopyRow(Console& con, int fromRow, int toRow) {
  for (int c = con.left; c <= con.right; ++c) con.screen.at(c, toRow) = con.screen.at(c, fromRow);
}

// Rows from `row` to the bottom move up one; the bottom row becomes blank.
void ScrollUpFrom(Console& con, int row) {
  for (int r = row; r < con.bottom; ++r) CopyRow(con, r + 1, r);
  BlankRow(con, con.bottom, con.left, con.right);
}

void NextRow(Console& con) {
  if (con.y < con.bottom) {
    ++con.y;
  } else {
    ScrollUpFrom(con, con.top);
  }
}

}  // namespace

void Window(Console& con, int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kScreenColumns || bottom > kScreenRows || left > right ||
      top > bottom) {
    return;
  }
  con.left = left;
  con.top = top;
  con.right = right;
  con.bottom = bottom;
  con.x = left;
  con.y = top;
}

void GotoXY(Console& con, int column, int row) {
  if (column < 1 || row < 1 || column > WindowWidth(con) || row > WindowHeight(con)) return;
  con.x = con.left + column - 1;
  con.y = con.top + row - 1;
}

int WhereX(const Console& con) {
  return con.x - con.left + 1;
}
int WhereY(const Console& con) {
  return con.y - con.top + 1;
}
int WindowWidth(const Console& con) {
  return con.right - con.left + 1;
}
int WindowHeight(const Console& con) {
  return con.bottom - con.top + 1;
}

void ClrScr(Console& con) {
  for (int r = con.top; r <= con.bottom; ++r) BlankRow(con, r, con.left, con.right);
  con.x = con.left;
  con.y = con.top;
}

void ClrEol(Console& con) {
  BlankRow(con, con.y, con.x, con.right);
}

void InsLine(Console& con) {
  for (int r = con.bottom; r > con.y; --r) CopyRow(con, r - 1, r);
  BlankRow(con, con.y, con.left, con.right);
}

void DelLine(Console& con) {
  ScrollUpFrom(con, con.y);
}

void TextColor(Console& con, int color) {
  con.attr = static_cast<std::uint8_t>((con.attr & 0x70) | (color & 0x8F));
}

void TextBackground(Console& con, int color) {
  con.attr = static_cast<std::uint8_t>((con.attr & 0x8F) | ((color & 0x07) << 4));
}

void WriteChar(Console& con, std::uint8_t ch) {
  switch (ch) {
    case 7:
      Flush(con);
      if (con.backend) con.backend->Bell();
      return;
    case 8:
      if (con.x > con.left) --con.x;
      return;
    case 10:
      NextRow(con);
      return;
    case 13:
      con.x = con.left;
      return;
    default:
      break;
  }
  con.screen.at(con.x, con.y) = Cell{ch, con.attr};
  MarkDirty(con);
  if (con.x < con.right) {
    ++con.x;
  } else {
    con.x = con.left;
    NextRow(con);
  }
}

void Write(Console& con, std::string_view text) {
  for (char c : text) WriteChar(con, static_cast<std::uint8_t>(c));
}

void WriteLn(Console& con, std::string_view text) {
  Write(con, text);
  con.x = con.left;
  NextRow(con);
}

void WriteCells(Console& con, std::string_view bytes) {
  for (char c : bytes) {
    con.screen.at(con.x, con.y) = Cell{static_cast<std::uint8_t>(c), con.attr};
    if (con.x < con.right) ++con.x;
  }
  if (!bytes.empty()) MarkDirty(con);
}

void Flush(Console& con) {
  CursorView cursor{con.x, con.y, !con.cursorHidden};
  if (!con.backend || (!con.dirty && cursor == con.shown)) return;
  con.backend->Present(con.screen, cursor);
  con.shown = cursor;
  con.dirty = false;
}
