// The 80x25 screen as plain data, like the PC's text video memory.
#pragma once

#include <cstdint>
#include <type_traits>

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

// Which part of a character a cell holds: a character of width 2 takes two
// cells, the second marked as its continuation.
enum class CellPart : std::uint8_t {
  Whole,  // a character of width 1 (or a blank)
  Left,   // the first cell of a character of width 2
  Right,  // the second cell of one: holds no character of its own
};

// The zero-width characters a cell keeps after its character: enough for a
// letter with three accents or a family of three joined emoji. Any beyond
// are dropped.
constexpr int kCellMarks = 4;

// One screen cell: a character (a Unicode code point; code page 437 bytes
// are stored as the code points of their glyphs), its attribute byte
// (foreground in bits 0-3, background in bits 4-6, blink in bit 7), which
// part of its character it is, and the zero-width characters written after
// it (combining marks, variation selectors, joiners and the characters
// they join), sent with it. Unused marks stay zero so cells compare whole.
struct Cell {
  char32_t ch;
  std::uint8_t attr;
  CellPart part = CellPart::Whole;
  std::uint8_t markCount = 0;
  char32_t marks[kCellMarks] = {};
  friend bool operator==(const Cell&, const Cell&) = default;
};
static_assert(sizeof(Cell) == 24 && std::is_trivially_copyable_v<Cell>);

// Adds a zero-width character to a cell's; false when it is full.
constexpr bool AddCellMark(Cell& cell, char32_t mark) {
  if (cell.markCount >= kCellMarks) return false;
  cell.marks[cell.markCount++] = mark;
  return true;
}

// Row-major from the top-left corner, so it copies as one block.
struct ScreenBuffer {
  Cell cells[kScreenRows * kScreenColumns];
  // column and row are 1-based screen positions.
  Cell& at(int column, int row) { return cells[(row - 1) * kScreenColumns + (column - 1)]; }
  const Cell& at(int column, int row) const {
    return cells[(row - 1) * kScreenColumns + (column - 1)];
  }
  friend bool operator==(const ScreenBuffer&, const ScreenBuffer&) = default;
};
static_assert(sizeof(ScreenBuffer) == kScreenRows * kScreenColumns * sizeof(Cell) &&
              std::is_trivially_copyable_v<ScreenBuffer>);

// A cleared screen: blanks in light grey on black.
constexpr ScreenBuffer BlankScreenBuffer() {
  ScreenBuffer b{};
  for (Cell& c : b.cells) c = Cell{U' ', 0x07};
  return b;
}

constexpr std::uint8_t AttrForeground(std::uint8_t attr) {
  return attr & 0x0F;
}
constexpr std::uint8_t AttrBackground(std::uint8_t attr) {
  return (attr >> 4) & 0x07;
}
constexpr bool AttrBlink(std::uint8_t attr) {
  return (attr & 0x80) != 0;
}
constexpr std::uint8_t MakeAttr(int foreground, int background, bool blink = false) {
  return static_cast<std::uint8_t>((foreground & 0x0F) | ((background & 0x07) << 4) |
                                   (blink ? 0x80 : 0));
}

// Where the terminal should show its cursor after a frame (1-based screen cell).
struct CursorView {
  int column = 1;
  int row = 1;
  bool visible = false;
  friend bool operator==(const CursorView&, const CursorView&) = default;
};

// Blanks each orphaned half of a wide character in the row, after a copy or
// merge of rows.
constexpr void RepairCellRow(Cell* row, int count) {
  for (int c = 0; c < count; ++c) {
    Cell& cell = row[c];
    const bool lonelyLeft =
        cell.part == CellPart::Left && (c + 1 == count || row[c + 1].part != CellPart::Right);
    const bool lonelyRight =
        cell.part == CellPart::Right && (c == 0 || row[c - 1].part != CellPart::Left);
    if (lonelyLeft || lonelyRight) cell = Cell{U' ', cell.attr, CellPart::Whole};
  }
}
