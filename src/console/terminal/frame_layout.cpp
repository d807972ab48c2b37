#include "console/terminal/frame_layout.h"

#include <algorithm>
#include <string_view>

namespace {

// Greedy word wrap; a word longer than the width is split.
std::vector<std::string> Wrap(std::string_view text, int width) {
  std::vector<std::string> lines;
  std::string line;
  // A width below 1 would keep the splitting loop below from ever shortening the word.
  const auto w = static_cast<std::size_t>(std::max(width, 1));
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find(' ', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.size() + 1 + word.size() <= w) {
      line += ' ';
      line += word;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    line.clear();
    // At width 3, "abcdefg" gives the lines "abc" and "def"; the "g" stays in line, where the next
    // word may join it.
    while (word.size() > w) {
      lines.emplace_back(word.substr(0, w));
      word.remove_prefix(w);
    }
    line = word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

bool CellShowsNothing(const Cell& cell) {
  if (AttrBackground(cell.attr) != 0) return false;
  // Half of a wide character is visible exactly when the character is.
  if (cell.part != CellPart::Whole) return AttrForeground(cell.attr) == 0;
  const bool blankGlyph =
      cell.markCount == 0 && (cell.ch == U' ' || cell.ch == 0 || cell.ch == U'\u00A0');
  return blankGlyph || AttrForeground(cell.attr) == 0;
}

bool FrameShowsNothing(const ScreenBuffer& screen) {
  for (const Cell& cell : screen.cells) {
    if (!CellShowsNothing(cell)) return false;
  }
  return true;
}

FrameLayout LayoutFor(int columns, int rows) {
  FrameLayout layout;
  layout.fits = columns >= kScreenColumns && rows >= kLeastRows;
  if (!layout.fits) return layout;
  layout.merged = rows < kScreenRows;
  // An odd column left over goes to the right: 101 columns leave 10 on the left and 11 on the
  // right.
  layout.columnOffset = (columns - kScreenColumns) / 2;
  layout.rowOffset = layout.merged ? 0 : (rows - kScreenRows) / 2;
  return layout;
}

int ShownRows(const FrameLayout& layout) {
  return layout.merged ? kLeastRows : kScreenRows;
}

Cell ShownCell(const ScreenBuffer& screen, const FrameLayout& layout, int column, int shownRow) {
  if (!layout.merged || shownRow < kLeastRows) return screen.at(column, shownRow);
  // A text on the last row is shown with one blank on each side, so that it
  // reads as a title set into the frame edge below it.
  const int from = std::max(1, column - 1);
  const int to = std::min(kScreenColumns, column + 1);
  // Looking at the neighbours as well keeps the blank beside a text from being replaced by the
  // edge of row 24.
  for (int c = from; c <= to; ++c) {
    if (!CellShowsNothing(screen.at(c, kScreenRows))) return screen.at(column, kScreenRows);
  }
  return screen.at(column, kLeastRows);
}

FrameCell FrameCellOf(const FrameLayout& layout, int terminalColumn, int terminalRow) {
  // Both sides count from 1 while the offsets are plain counts, so subtracting is enough: with
  // offsets 10 and 2, terminal cell (11, 3) is frame cell (1, 1).
  FrameCell cell{terminalColumn - layout.columnOffset, terminalRow - layout.rowOffset};
  if (layout.merged && cell.row >= kLeastRows) cell.row = kScreenRows;
  return cell;
}

TerminalCell TerminalCellOf(const FrameLayout& layout, int column, int row) {
  // When merged, row 25 is drawn on shown row 24, which is terminal row 23 counted from 0.
  const int shownRow = layout.merged ? std::min(row, kLeastRows) : row;
  return {layout.columnOffset + column - 1, layout.rowOffset + shownRow - 1};
}

std::vector<std::string> TooSmallMessage(int columns, int rows, bool waysOutWait) {
  const std::string now = "(now " + std::to_string(columns) + "x" + std::to_string(rows) + ")";
  // Each form is its sentences, each begun on a line of its own; the note
  // on the ways out is the first to give way.
  struct Form {
    std::string size, note;
  };
  const Form forms[] = {
      {"Please make the terminal at least 80x24 " + now,
       "Esc and F10 take effect once it is large enough."},
      {"At least 80x24 " + now, "Esc and F10 act once it is."},
      {"Please make the terminal at least 80x24 " + now, ""},
      {"At least 80x24 " + now, ""},
      {"80x24 " + now, ""},
  };
  std::vector<std::string> lines;
  for (const Form& form : forms) {
    if (!waysOutWait && !form.note.empty()) continue;
    lines = Wrap(form.size, columns);
    if (!form.note.empty()) {
      const std::vector<std::string> note = Wrap(form.note, columns);
      lines.insert(lines.end(), note.begin(), note.end());
    }
    if (static_cast<int>(lines.size()) <= rows) break;
  }
  return lines;
}
