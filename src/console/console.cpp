// Window, cursor and output rules of the text console. Every change of a
// cell keeps wide characters whole: a cell that loses its other half
// becomes a blank, so no half of a character is ever left on the screen.
#include "console/console.h"

#include <cstring>

#include "format/cp437.h"

namespace {

constexpr char32_t kBlank = U' ';

void MarkDirty(Console& con) {
  con.dirty = true;
}

Cell BlankLike(const Cell& cell) {
  return Cell{kBlank, cell.attr, CellPart::Whole};
}

// After columns left..right of a row were replaced by self-consistent cells,
// only the two edges can have split a wide character: blank the orphaned
// halves on either side of each edge.
void RepairEdges(Console& con, int row, int left, int right) {
  Cell* cells = &con.screen.at(1, row);
  auto repair = [cells](int i) {
    if (i < 0 || i >= kScreenColumns) return;
    Cell& cell = cells[i];
    const bool lonelyLeft = cell.part == CellPart::Left &&
                            (i + 1 == kScreenColumns || cells[i + 1].part != CellPart::Right);
    const bool lonelyRight =
        cell.part == CellPart::Right && (i == 0 || cells[i - 1].part != CellPart::Left);
    if (lonelyLeft || lonelyRight) cell = BlankLike(cell);
  };
  // 0-based: the cells left-2 | left-1 and right-1 | right meet at the edges.
  repair(left - 2);
  repair(left - 1);
  repair(right - 1);
  repair(right);
}

// Sets one cell, blanking the other half of a wide character it overwrites.
void SetCell(Console& con, int column, int row, Cell cell) {
  Cell& old = con.screen.at(column, row);
  if (old.part == CellPart::Left && cell.part != CellPart::Left && column < kScreenColumns) {
    Cell& right = con.screen.at(column + 1, row);
    if (right.part == CellPart::Right) right = BlankLike(right);
  }
  if (old.part == CellPart::Right && cell.part != CellPart::Right && column > 1) {
    Cell& left = con.screen.at(column - 1, row);
    if (left.part == CellPart::Left) left = BlankLike(left);
  }
  old = cell;
  MarkDirty(con);
}

void ForgetMarkCell(Console& con) {
  con.markColumn = 0;
  con.joinNext = false;
}

// Adds a zero-width character, or a character a joiner joins, to the cell
// of the character written last; false when it does not attach to one. One
// that does not fit in the cell is dropped.
bool AttachToLast(Console& con, char32_t ch, int width) {
  const bool joined = con.joinNext && width > 0;
  if (con.markColumn == 0 || (!joined && !(width == 0 && IsCombiningMark(ch)))) return false;
  Cell& cell = con.screen.at(con.markColumn, con.markRow);
  if (AddCellMark(cell, ch)) MarkDirty(con);
  con.joinNext = ch == kZeroWidthJoiner;
  return true;
}

// Puts a character of width 1 or 2 at the cursor without moving it.
void PutCharacter(Console& con, char32_t ch, int width) {
  con.markColumn = con.x;
  con.markRow = con.y;
  con.joinNext = false;
  if (width == 2) {
    SetCell(con, con.x, con.y, Cell{ch, con.attr, CellPart::Left});
    SetCell(con, con.x + 1, con.y, Cell{0, con.attr, CellPart::Right});
  } else {
    SetCell(con, con.x, con.y, Cell{ch, con.attr, CellPart::Whole});
  }
}

void BlankRow(Console& con, int row, int fromColumn, int toColumn) {
  for (int c = fromColumn; c <= toColumn; ++c) con.screen.at(c, row) = Cell{kBlank, con.attr};
  RepairEdges(con, row, fromColumn, toColumn);
  MarkDirty(con);
}

void CopyRow(Console& con, int fromRow, int toRow) {
  std::memcpy(&con.screen.at(con.left, toRow), &con.screen.at(con.left, fromRow),
              sizeof(Cell) * static_cast<std::size_t>(con.right - con.left + 1));
  // A window narrower than the screen may split a wide character at its
  // edge, in the source row or the destination row.
  RepairEdges(con, toRow, con.left, con.right);
}

// Rows from `row` to the bottom move up one; the bottom row becomes blank.
void ScrollUpFrom(Console& con, int row) {
  // The cell that marks join moves up with its row.
  if (con.markColumn != 0 && con.markRow >= row && con.markRow <= con.bottom) {
    if (con.markRow == row) {
      ForgetMarkCell(con);
    } else {
      --con.markRow;
    }
  }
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

// The control codes Write acts on; false for any other character.
bool ActOnControl(Console& con, char32_t ch) {
  if (ch < 0x20) ForgetMarkCell(con);
  switch (ch) {
    case 7:
      Flush(con);
      if (con.backend) con.backend->Bell();
      return true;
    case 8:
      if (con.x > con.left) --con.x;
      return true;
    case 10:
      NextRow(con);
      return true;
    case 13:
      con.x = con.left;
      return true;
    default:
      return false;
  }
}

// Writes a character at the cursor: wraps before a wide one that does not
// fit, and after the window's last column.
void WriteShown(Console& con, char32_t ch, int width) {
  if (width == 0) return;
  if (width == 2 && (con.x == con.right || con.left == con.right)) {
    if (con.left == con.right) return;  // a one-column window cannot hold it
    con.x = con.left;
    NextRow(con);
  }
  PutCharacter(con, ch, width);
  con.x += width - 1;
  if (con.x < con.right) {
    ++con.x;
  } else {
    con.x = con.left;
    NextRow(con);
  }
}

// Puts a character into the cells without wrapping; false when it does not
// fit (the cursor then stays at the edge).
bool PutCellCharacter(Console& con, char32_t ch, bool& full) {
  const int width = CharWidth(ch);
  if (AttachToLast(con, ch, width) || width == 0) return true;
  if (full || con.x + width - 1 > con.right) return false;
  PutCharacter(con, ch, width);
  if (con.x + width - 1 == con.right) {
    con.x = con.right;
    full = true;
  } else {
    con.x += width;
  }
  return true;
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
  ForgetMarkCell(con);
}

void GotoXY(Console& con, int column, int row) {
  if (column < 1 || row < 1 || column > WindowWidth(con) || row > WindowHeight(con)) return;
  con.x = con.left + column - 1;
  con.y = con.top + row - 1;
  ForgetMarkCell(con);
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
  ForgetMarkCell(con);
  for (int r = con.top; r <= con.bottom; ++r) BlankRow(con, r, con.left, con.right);
  con.x = con.left;
  con.y = con.top;
}

void ClrEol(Console& con) {
  ForgetMarkCell(con);
  BlankRow(con, con.y, con.x, con.right);
}

bool RecolorCharacter(Console& con, char32_t ch) {
  Cell& cell = con.screen.at(con.x, con.y);
  if (cell.ch != ch || cell.part != CellPart::Whole) return false;
  cell.attr = con.attr;
  MarkDirty(con);
  return true;
}

void InsLine(Console& con) {
  ForgetMarkCell(con);
  for (int r = con.bottom; r > con.y; --r) CopyRow(con, r - 1, r);
  BlankRow(con, con.y, con.left, con.right);
}

void DelLine(Console& con) {
  ForgetMarkCell(con);
  ScrollUpFrom(con, con.y);
}

void TextColor(Console& con, int color) {
  con.attr = static_cast<std::uint8_t>((con.attr & 0x70) | (color & 0x8F));
}

void TextBackground(Console& con, int color) {
  con.attr = static_cast<std::uint8_t>((con.attr & 0x8F) | ((color & 0x07) << 4));
}

void WriteChar(Console& con, std::uint8_t ch) {
  if (ActOnControl(con, ch)) return;
  ForgetMarkCell(con);
  // Every glyph of the code page takes one cell.
  WriteShown(con, kCp437Unicode[ch], 1);
}

void WriteCharacter(Console& con, char32_t ch) {
  if (ActOnControl(con, ch)) return;
  const int width = CharWidth(ch);
  if (AttachToLast(con, ch, width)) return;
  WriteShown(con, ch, width);
}

void Write(Console& con, std::string_view text) {
  for (char c : text) WriteChar(con, static_cast<std::uint8_t>(c));
}

void Write(Console& con, std::u32string_view text) {
  for (char32_t c : text) WriteCharacter(con, c);
}

void WriteLn(Console& con, std::string_view text) {
  Write(con, text);
  con.x = con.left;
  NextRow(con);
}

void WriteLn(Console& con, std::u32string_view text) {
  Write(con, text);
  con.x = con.left;
  NextRow(con);
}

void WriteCells(Console& con, std::string_view bytes) {
  ForgetMarkCell(con);
  bool full = false;
  for (char c : bytes) {
    if (!PutCellCharacter(con, kCp437Unicode[static_cast<std::uint8_t>(c)], full)) break;
  }
}

void WriteCells(Console& con, std::u32string_view text) {
  ForgetMarkCell(con);
  bool full = false;
  for (char32_t c : text) {
    if (!PutCellCharacter(con, c, full)) break;
  }
}

void Flush(Console& con) {
  CursorView cursor{con.x, con.y, !con.cursorHidden};
  if (!con.backend || (!con.dirty && cursor == con.shown)) return;
  con.backend->Present(con.screen, cursor);
  con.shown = cursor;
  con.dirty = false;
}
