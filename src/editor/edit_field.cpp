#include "editor/edit_field.h"

#include <algorithm>
#include <utility>

#include "editor/line_text.h"
#include "format/text/char_width.h"

namespace {

// Columns 18-79 of the line's row. Typing is accepted up to text column 61,
// one cell more than the list shows; a longer text read from the file
// scrolls within the field.
constexpr int kFieldColumns = 62;
constexpr int kLastTypingColumn = 61;
constexpr int kLongestTextForIns = 60;

// The cells of the character at `i`: none for a zero-width one or one that a
// joiner joins to the character before it, drawn in that one's cells.
int CellsOf(const std::u32string& chars, std::size_t i) {
  if (i > 0 && chars[i - 1] == kZeroWidthJoiner) return 0;
  return ShownWidth(chars[i]);
}

int Cells(const std::u32string& chars, std::size_t from, std::size_t to) {
  int cells = 0;
  for (std::size_t i = from; i < to; ++i) cells += CellsOf(chars, i);
  return cells;
}

bool TakesNoCell(const std::u32string& chars, std::size_t i) {
  return CellsOf(chars, i) == 0;
}

// The end of the unit the cursor steps over from `i`: a character and the
// zero-width ones after it (at the start of the text, also those before the
// first character).
std::size_t UnitEnd(const std::u32string& chars, std::size_t i) {
  std::size_t j = i;
  while (j < chars.size() && TakesNoCell(chars, j)) ++j;
  if (j < chars.size()) ++j;
  while (j < chars.size() && TakesNoCell(chars, j)) ++j;
  return j;
}

// The start of the unit the cursor steps back over from `i` (> 0).
std::size_t UnitStart(const std::u32string& chars, std::size_t i) {
  std::size_t j = i;
  while (j > 0 && TakesNoCell(chars, j - 1)) --j;
  if (j > 0) --j;
  std::size_t before = j;
  while (before > 0 && TakesNoCell(chars, before - 1)) --before;
  return before == 0 ? 0 : j;
}

// Scrolls only as far as needed to show the cursor's character whole; a
// text that fits is never scrolled, so a short text looks as it always has.
// True when the view moved.
bool FollowCursor(FieldText& field) {
  const std::size_t end = field.at < field.chars.size() ? UnitEnd(field.chars, field.at) : field.at;
  const int cursorCells = std::max(1, Cells(field.chars, field.at, end));
  int offset = field.offset;
  if (field.width < kFieldColumns) {
    offset = 0;
  } else if (field.column <= offset) {
    offset = field.column - 1;
  } else if (field.column + cursorCells - 1 > offset + kFieldColumns) {
    offset = field.column + cursorCells - 1 - kFieldColumns;
  }
  const bool moved = offset != field.offset;
  field.offset = offset;
  return moved;
}

void PlaceCursor(Console& con, const FieldText& field) {
  GotoXY(con, field.column - field.offset, 1);
}

}  // namespace

FieldText OpenFieldText(std::u32string chars) {
  FieldText field;
  field.chars = std::move(chars);
  field.width = Cells(field.chars, 0, field.chars.size());
  return field;
}

bool FieldRight(FieldText& field) {
  if (field.at >= field.chars.size()) return false;
  const std::size_t end = UnitEnd(field.chars, field.at);
  field.column += Cells(field.chars, field.at, end);
  field.at = end;
  return true;
}

bool FieldLeft(FieldText& field) {
  if (field.at == 0) return false;
  const std::size_t start = UnitStart(field.chars, field.at);
  field.column -= Cells(field.chars, start, field.at);
  field.at = start;
  return true;
}

bool FieldDelete(FieldText& field) {
  if (field.at >= field.chars.size()) return false;
  const std::size_t end = UnitEnd(field.chars, field.at);
  field.width -= Cells(field.chars, field.at, end);
  field.chars.erase(field.at, end - field.at);
  return true;
}

bool FieldBackspace(FieldText& field) {
  if (field.at == 0) return false;
  const std::size_t start = UnitStart(field.chars, field.at);
  const int cells = Cells(field.chars, start, field.at);
  field.chars.erase(start, field.at - start);
  field.at = start;
  field.column -= cells;
  field.width -= cells;
  return true;
}

bool FieldInsertSpace(FieldText& field) {
  if (field.width > kLongestTextForIns) return false;
  field.chars.insert(field.at, 1, U' ');
  ++field.at;
  ++field.column;
  ++field.width;
  return true;
}

bool FieldType(FieldText& field, char32_t ch) {
  const int cells = ShownWidth(ch);
  if (field.column + cells - 1 > kLastTypingColumn) return false;
  if (field.at < field.chars.size()) {
    const std::size_t end = UnitEnd(field.chars, field.at);
    field.width -= Cells(field.chars, field.at, end);
    field.chars.replace(field.at, end - field.at, 1, ch);
  } else {
    field.chars.push_back(ch);
  }
  field.width += cells;
  ++field.at;
  field.column += cells;
  return true;
}

void ShowField(Console& con, FieldText& field) {
  FollowCursor(field);
  GotoXY(con, 1, 1);
  ClrEol(con);
  // Find the view's start by walking back from the cursor, which is always
  // in view, so text left of the view costs nothing. A wide character split
  // by the left edge is omitted and its cell left blank.
  std::size_t first = field.at;
  int start = field.column;
  while (first > 0 && start - CellsOf(field.chars, first - 1) > field.offset) {
    --first;
    start -= CellsOf(field.chars, first);
  }
  std::u32string shown;
  int column = start;
  for (std::size_t i = first; i < field.chars.size(); ++i) {
    const int cells = CellsOf(field.chars, i);
    if (column + cells - 1 > field.offset + kFieldColumns) break;
    shown += ShownChar(field.chars[i]);
    column += cells;
  }
  GotoXY(con, start - field.offset, 1);
  WriteCells(con, shown);
  PlaceCursor(con, field);
}

void ShowFieldMove(Console& con, FieldText& field) {
  if (FollowCursor(field)) {
    ShowField(con, field);
  } else {
    PlaceCursor(con, field);
  }
}
