// The one place that composes what goes to the terminal: it compares the
// cells the terminal is to show with what it shows now and writes only the
// difference, each run in the cheapest form the terminal's entry offers
// (the shortest cursor move, erase to the end of the row, erase or repeat a
// run of the same character, colours set only when they change). Pure: it
// appends bytes to a buffer; the backend sends that buffer in one write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/cell.h"
#include "console/terminal/color_map.h"
#include "console/terminal/terminfo_caps.h"

// A cell of the terminal: one of the frame's, or (plain) one around it in
// the terminal's own colours.
struct TermCell {
  char32_t ch = U' ';
  std::uint8_t attr = 0x07;
  bool plain = true;
  CellPart part = CellPart::Whole;
  friend bool operator==(const TermCell&, const TermCell&) = default;
};

struct TermGrid {
  int columns = 0;
  int rows = 0;
  std::vector<TermCell> cells;  // row by row
  void Resize(int c, int r) {
    columns = c;
    rows = r;
    cells.assign(static_cast<std::size_t>(c) * static_cast<std::size_t>(r), TermCell{});
  }
  TermCell& at(int column, int row) {  // 0-based
    return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                 static_cast<std::size_t>(column)];
  }
  const TermCell& at(int column, int row) const {
    return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                 static_cast<std::size_t>(column)];
  }
};

// How the terminal is driven: its entry, its colours, its encoding.
struct WriterSetup {
  TermCaps caps;
  ColorMode mode = ColorMode::Mono;
  bool utf8 = false;
  TermLook looks[256];  // of every attribute byte, for `mode`
};
void PrepareWriter(WriterSetup& setup, ColorMode mode, bool utf8);

// What the writer knows of the terminal.
struct WriterState {
  TermGrid shown;
  bool shownKnown = false;  // false: anything may be on the screen
  int row = -1;             // the cursor, 0-based; -1 where not known
  int column = -1;
  TermLook pen;
  bool penKnown = false;
  bool acs = false;  // the alternate character set is on
};

// Appends what brings the terminal from `state.shown` to `want` (of the
// same size; a state whose size differs is taken as knowing nothing).
void ComposeFrame(const WriterSetup& setup, WriterState& state, const TermGrid& want,
                  std::string& out);
// Appends the shortest move of the cursor to (column, row), 0-based.
void MoveCursor(const WriterSetup& setup, WriterState& state, int column, int row,
                std::string& out);
// Appends what puts the terminal's own colours and attributes back.
void ResetPen(const WriterSetup& setup, WriterState& state, std::string& out);
