// The 80x25 screen as plain data: what the PC kept in text video memory.
#pragma once

#include <cstdint>
#include <type_traits>

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

// One screen cell: a code page 437 character, then its attribute byte
// (foreground in bits 0-3, background in bits 4-6, blink in bit 7).
struct Cell {
  std::uint8_t ch;
  std::uint8_t attr;
  friend bool operator==(const Cell&, const Cell&) = default;
};
static_assert(sizeof(Cell) == 2 && std::is_trivially_copyable_v<Cell>);

// Row by row from the top-left corner, 4000 bytes, copied as one block.
struct ScreenBuffer {
  Cell cells[kScreenRows * kScreenColumns];
  // column and row are 1-based screen positions.
  Cell& at(int column, int row) { return cells[(row - 1) * kScreenColumns + (column - 1)]; }
  const Cell& at(int column, int row) const {
    return cells[(row - 1) * kScreenColumns + (column - 1)];
  }
  friend bool operator==(const ScreenBuffer&, const ScreenBuffer&) = default;
};
static_assert(sizeof(ScreenBuffer) == 4000 && std::is_trivially_copyable_v<ScreenBuffer>);

// What a cleared screen holds: blanks in light grey on black.
constexpr ScreenBuffer BlankScreenBuffer() {
  ScreenBuffer b{};
  for (Cell& c : b.cells) c = Cell{' ', 0x07};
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
