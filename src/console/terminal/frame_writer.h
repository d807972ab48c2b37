// Composes all output to the terminal: diffs the wanted cells against what
// the terminal shows and writes only the changes, each run in the cheapest
// form the terminfo entry offers that every terminal of its name draws alike
// (shortest cursor move, erase to end of line, erase a run of blanks, repeat
// a run of one ASCII character, attributes set only on change; what each
// relies on is listed in frame_writer.cpp).
// Pure: it appends bytes to a buffer that the backend sends in one write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/cell.h"
#include "console/terminal/color_map.h"
#include "console/terminal/terminfo_caps.h"

// A terminal cell: a frame cell, or (plain) one outside the frame in the
// terminal's default colours.
struct TermCell {
  char32_t ch = U' ';
  std::uint8_t attr = 0x07;
  bool plain = true;
  CellPart part = CellPart::Whole;
  std::uint8_t markCount = 0;
  char32_t marks[kCellMarks] = {};
  friend bool operator==(const TermCell&, const TermCell&) = default;
};

// A frame cell as the terminal should show it, with its zero-width
// characters.
inline TermCell TermCellOf(const Cell& c, std::uint8_t attr, bool plain) {
  TermCell t{c.ch, attr, plain, c.part, c.markCount, {}};
  for (int i = 0; i < kCellMarks; ++i) t.marks[i] = c.marks[i];
  return t;
}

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

// The terminal's capabilities, colour mode and encoding.
struct WriterSetup {
  TermCaps caps;
  ColorMode mode = ColorMode::Mono;
  bool utf8 = false;
  bool newlineReturns = false;  // the tty sends "\n" as CR LF (OPOST, ONLCR)
  TermLook looks[256];          // rendition of each attribute byte in `mode`
};
void PrepareWriter(WriterSetup& setup, ColorMode mode, bool utf8);

// The writer's model of the terminal's screen, cursor and pen.
struct WriterState {
  TermGrid shown;
  bool shownKnown = false;  // false: screen contents unknown
  int row = -1;             // the cursor, 0-based; -1 if unknown
  int column = -1;          // == shown.columns: pending wrap after the last column
  TermLook pen;
  bool penKnown = false;
  bool acs = false;  // alternate character set (smacs) is on
};

// Appends the output that updates the terminal from `state.shown` to `want`;
// a state of another size counts as unknown and the screen is cleared.
void ComposeFrame(const WriterSetup& setup, WriterState& state, const TermGrid& want,
                  std::string& out);
// Appends the shortest move of the cursor to (column, row), 0-based.
void MoveCursor(const WriterSetup& setup, WriterState& state, int column, int row,
                std::string& out);
// Appends the output that restores the default colours and attributes.
void ResetPen(const WriterSetup& setup, WriterState& state, std::string& out);
