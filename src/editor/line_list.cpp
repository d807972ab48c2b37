// The line list: its node pool, loading the open file, and the 19-row window
// onto it. The cursor row in the list window is the only record of where the
// page begins, so every operation here keeps it on the current line's row.
#include "editor/line_list.h"

#include <new>
#include <utility>
#include <vector>

#include "console/runtime_error.h"
#include "console/video.h"
#include "editor/line_text.h"
#include "format/line_kind.h"

namespace {

constexpr std::uint8_t kBar = 179;  // │, in the frame's rule columns
constexpr char kMoreMark = '\xAF';  // », in the window's last column
constexpr int kPrefixColumn = 14;
constexpr int kMoreColumn = kListRight - kListLeft + 1;
constexpr int kOutOfMemory = 203;

// Sets the colour on black, as for every list cell.
void SetColor(Console& con, int color) {
  TextColor(con, color);
  TextBackground(con, 0);
}

int CursorRow(const Editor& editor) {
  return WhereY(editor.con);
}

void GoRow(Editor& editor, int row) {
  GotoXY(editor.con, 1, row);
}

// The cell shown for a prefix; an empty line has none, and a zero-width
// character shows as a blank. The column is one cell wide: a wide first
// character is shown as U+FFFD.
char32_t PrefixCell(char32_t prefix) {
  const char32_t shown = ShownChar(prefix);
  switch (CharWidth(shown)) {
    case 0:
      return U' ';
    case 1:
      return shown;
    default:
      return 0xFFFD;
  }
}

void PutPrefix(Editor& editor, char32_t prefix) {
  GotoXY(editor.con, kPrefixColumn, CursorRow(editor));
  const char32_t cell = PrefixCell(prefix);
  WriteCells(editor.con, std::u32string_view(&cell, 1));
}

void Append(LineList& list, LineNode* node) {
  node->prev = list.last;
  node->next = nullptr;
  if (list.last) {
    list.last->next = node;
  } else {
    list.first = node;
  }
  list.last = node;
}

// Follows next at most `count` times, stopping at the last line; returns
// the number of steps taken.
int StepForward(LineNode*& line, int count) {
  int steps = 0;
  while (steps < count && line->next) {
    line = line->next;
    ++steps;
  }
  return steps;
}

int StepBack(LineNode*& line, int count) {
  int steps = 0;
  while (steps < count && line->prev) {
    line = line->prev;
    ++steps;
  }
  return steps;
}

// Decodes the prefix (the line's first byte) into the character it starts:
// a UTF-8 sequence takes the rest of its bytes from the text.
void TakeFirstCharacter(LineNode& node, TextEncoding encoding) {
  const auto first = static_cast<char>(node.prefix);
  if (encoding != TextEncoding::Utf8 || node.prefix < 0x80) {
    node.prefix = NextLineChar(std::string_view(&first, 1), encoding).ch;
    return;
  }
  char head[4] = {first};
  const std::size_t more = node.text.copy(head + 1, sizeof head - 1);
  const DecodedChar d = NextLineChar(std::string_view(head, 1 + more), encoding);
  node.prefix = d.ch;
  node.text.erase(0, d.length - 1);
}

}  // namespace

LineNode* NewLineNode(Editor& editor) {
  try {
    LineNode& node = editor.pool.nodes.emplace_back();
    node.label = LabelForPrefix(node.prefix);
    return &node;
  } catch (const std::bad_alloc&) {
    RuntimeError(editor.con, kOutOfMemory, "allocating a line");
  }
}

void MarkNodePool(Editor& editor) {
  editor.pool.mark = editor.pool.nodes.size();
}

void ReleaseNodePool(Editor& editor) {
  auto& nodes = editor.pool.nodes;
  if (editor.pool.mark < nodes.size()) {
    nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(editor.pool.mark), nodes.end());
  }
  nodes.shrink_to_fit();
  // Reset the list: its links would point into released nodes.
  editor.list = LineList{};
}

std::string_view LabelForPrefix(char32_t prefix) {
  // Every kind character is ASCII; nothing else may match one.
  if (prefix >= 0x80) return KindLabel(LineKind::Unrecognized);
  return KindLabel(ClassifyLine(static_cast<std::uint8_t>(prefix)));
}

namespace {

// A node for the line just read. The text is moved, not copied: a line can
// be as long as the file. Nodes whose first byte is not printable ASCII are
// added to `unsettled`, decoded once the file's encoding is known.
LineNode* NodeOfLine(Editor& editor, std::string& line, std::vector<LineNode*>& unsettled) {
  LineNode* node = NewLineNode(editor);
  node->end = editor.reader.lineEnd;
  if (line.empty()) {
    // No first character, so no kind: the line stays empty.
    node->prefix = 0;
    node->noPrefix = true;
    node->text.clear();
  } else {
    // Only the first byte for now: the character it starts depends on the
    // encoding, known after the whole file is read. Printable ASCII is the
    // same in every encoding.
    node->prefix = static_cast<std::uint8_t>(line.front());
    node->noPrefix = false;
    if (node->prefix < 0x20 || node->prefix >= 0x7F) unsettled.push_back(node);
    line.erase(0, 1);
    node->text = std::move(line);
  }
  node->label = LabelForPrefix(node->prefix);
  return node;
}

// A failed read or close is a run-time error stop.
void CloseLoadedFile(Editor& editor) {
  const int readError = editor.reader.error;
  const int closeError = CloseTextReader(editor.reader);
  if (readError != 0) {
    RuntimeError(editor.con, RuntimeErrorCode(FileOp::Read, readError),
                 "reading " + editor.CurrentFileName);
  }
  if (closeError != 0) {
    RuntimeError(editor.con, RuntimeErrorCode(FileOp::Close, closeError),
                 "closing " + editor.CurrentFileName);
  }
}

// New lines use the line end of the file's first line, CR LF if it has
// none. A last line without a line end gets one too: every saved line ends.
void SettleLineEnds(Editor& editor) {
  const LineNode* first = editor.list.first;
  editor.newLineEnd = first && first->end != LineEnd::None ? first->end : LineEnd::CrLf;
  if (editor.list.last && editor.list.last->end == LineEnd::None) {
    editor.list.last->end = editor.newLineEnd;
  }
}

// Every screen and key operation needs a current line, so an empty file
// gets a placeholder; it is not saved unless edited (FirstSavedLine).
void AddStandInLine(Editor& editor) {
  LineNode* node = NewLineNode(editor);
  node->prefix = '.';
  node->label = LabelForPrefix('.');
  node->standIn = true;
  node->end = editor.newLineEnd;
  Append(editor.list, node);
}

}  // namespace

void LoadLines(Editor& editor) {
  MarkNodePool(editor);
  editor.list = LineList{};
  // No length limit: a save must write back exactly what was read.
  editor.reader.maxLength = kWholeLines;
  std::string line;
  std::vector<LineNode*> unsettled;
  while (ReadTextLine(editor.reader, line)) {
    Append(editor.list, NodeOfLine(editor, line, unsettled));
  }
  CloseLoadedFile(editor);
  // Lines loaded from a kept copy are not in the file yet.
  editor.changed = !editor.takenCopy.empty();
  editor.encoding = ScannedEncoding(editor.reader.scan);
  editor.bom = editor.reader.scan.bom;
  for (LineNode* node : unsettled) TakeFirstCharacter(*node, editor.encoding);
  SettleLineEnds(editor);
  if (!editor.list.first) AddStandInLine(editor);
}

void LoadAndShowFirstPage(Editor& editor) {
  LoadLines(editor);
  editor.list.current = editor.list.first;
  DrawPage(editor, editor.list.first);
  GoRow(editor, 1);
  MarkCurrent(editor);
}

void DrawLine(Editor& editor, const LineNode& line) {
  Console& con = editor.con;
  const EditorColors& colors = editor.colors;
  GotoXY(con, 1, CursorRow(editor));
  SetColor(con, colors.LabelColor);
  Write(con, line.label);
  Write(con, "  ");
  SetColor(con, colors.FrameColor);
  WriteChar(con, kBar);
  SetColor(con, colors.PrefixColor);
  const char32_t prefix = PrefixCell(line.prefix);
  WriteCells(con, std::u32string_view(&prefix, 1));
  SetColor(con, colors.FrameColor);
  WriteChar(con, kBar);
  SetColor(con, colors.LineTextColor);
  const ShownText shown = ShownStart(line.text, editor.encoding, kShownTextColumns);
  WriteCells(con, shown.chars);
  ClrEol(con);
  if (shown.more) {
    // The line continues beyond what the list shows.
    GotoXY(con, kMoreColumn, CursorRow(editor));
    SetColor(con, colors.FrameColor);
    WriteCells(con, std::string_view(&kMoreMark, 1));
  }
}

void DrawEmptyRow(Editor& editor, int row) {
  Console& con = editor.con;
  GoRow(editor, row);
  SetColor(con, editor.colors.FrameColor);
  Write(con, "            ");
  WriteChar(con, kBar);
  WriteChar(con, ' ');
  WriteChar(con, kBar);
  ClrEol(con);
}

void DrawPage(Editor& editor, const LineNode* from) {
  const LineNode* line = from;
  for (int row = 1; row <= kListRows; ++row) {
    // Rows are addressed directly, never by newline, so nothing scrolls.
    GoRow(editor, row);
    if (line) {
      DrawLine(editor, *line);
      line = line->next;
    } else {
      DrawEmptyRow(editor, row);
    }
  }
}

void MarkCurrent(Editor& editor) {
  if (!editor.list.current) return;
  ReverseVideo(editor.con);
  PutPrefix(editor, editor.list.current->prefix);
  NormalVideo(editor.con);
}

void UnmarkCurrent(Editor& editor) {
  if (!editor.list.current) return;
  SetColor(editor.con, editor.colors.PrefixColor);
  PutPrefix(editor, editor.list.current->prefix);
}

void LineUp(Editor& editor) {
  LineList& list = editor.list;
  if (!list.current || !list.current->prev) return;
  UnmarkCurrent(editor);
  list.current = list.current->prev;
  const int row = CursorRow(editor);
  if (row == 1) {
    GoRow(editor, 1);
    InsLine(editor.con);
    DrawLine(editor, *list.current);
  } else {
    GoRow(editor, row - 1);
  }
  MarkCurrent(editor);
}

void LineDown(Editor& editor) {
  LineList& list = editor.list;
  if (!list.current || !list.current->next) return;
  UnmarkCurrent(editor);
  list.current = list.current->next;
  const int row = CursorRow(editor);
  if (row == kListRows) {
    GoRow(editor, 1);
    DelLine(editor.con);
    GoRow(editor, kListRows);
    DrawLine(editor, *list.current);
  } else {
    GoRow(editor, row + 1);
  }
  MarkCurrent(editor);
}

void GoFirst(Editor& editor) {
  LineList& list = editor.list;
  list.current = list.first;
  DrawPage(editor, list.first);
  GoRow(editor, 1);
  MarkCurrent(editor);
}

void GoLast(Editor& editor) {
  LineList& list = editor.list;
  if (!list.last) return;
  LineNode* top = list.last;
  const int steps = StepBack(top, kListRows - 1);
  DrawPage(editor, top);
  list.current = list.last;
  GoRow(editor, steps + 1);
  MarkCurrent(editor);
}

void PageUp(Editor& editor) {
  LineList& list = editor.list;
  if (!list.current) return;
  const int row = CursorRow(editor);
  LineNode* line = list.current;
  const int wanted = row + kListRows - 1;
  const bool fullPage = StepBack(line, wanted) == wanted;
  DrawPage(editor, line);
  if (fullPage) {
    StepForward(line, row - 1);
    list.current = line;
    GoRow(editor, row);
  } else {
    list.current = list.first;
    GoRow(editor, 1);
  }
  MarkCurrent(editor);
}

void PageDown(Editor& editor) {
  LineList& list = editor.list;
  if (!list.current) return;
  const int row = CursorRow(editor);
  LineNode* line = list.current;
  StepForward(line, kListRows + 1 - row);
  DrawPage(editor, line);
  const int steps = StepForward(line, row - 1);
  list.current = line;
  GoRow(editor, 1 + steps);
  MarkCurrent(editor);
}

void GoToNode(Editor& editor, LineNode* node) {
  LineList& list = editor.list;
  if (!list.current || !node) return;
  const LineNode* line = list.current;
  for (int row = CursorRow(editor); row > 1 && line->prev; --row) line = line->prev;
  int target = 0;
  for (int row = 1; line && row <= kListRows; line = line->next, ++row) {
    if (line == node) {
      target = row;
      break;
    }
  }
  UnmarkCurrent(editor);
  list.current = node;
  if (target == 0) {
    DrawPage(editor, node);
    target = 1;
  }
  GoRow(editor, target);
  MarkCurrent(editor);
}

void InsertLine(Editor& editor) {
  LineList& list = editor.list;
  if (!list.current) return;
  UnmarkCurrent(editor);
  LineNode* node = NewLineNode(editor);
  node->prefix = '.';
  node->text.clear();
  node->end = editor.newLineEnd;
  node->label = LabelForPrefix('.');
  LineNode* before = list.current;
  node->next = before;
  node->prev = before->prev;
  if (before->prev) {
    before->prev->next = node;
  } else {
    list.first = node;
  }
  before->prev = node;
  list.current = node;
  editor.changed = true;
  const int row = CursorRow(editor);
  GoRow(editor, row);
  InsLine(editor.con);
  DrawLine(editor, *node);
  MarkCurrent(editor);
}

void DeleteLine(Editor& editor) {
  LineList& list = editor.list;
  LineNode* gone = list.current;
  if (!gone || (!gone->prev && !gone->next)) return;
  editor.changed = true;
  const int row = CursorRow(editor);
  GoRow(editor, row);
  DelLine(editor.con);

  if (!gone->next) {
    list.last = gone->prev;
    list.last->next = nullptr;
    list.current = list.last;
    DrawEmptyRow(editor, kListRows);
    if (row == 1) {
      GoRow(editor, 1);
      DrawLine(editor, *list.current);
    } else {
      GoRow(editor, row - 1);
    }
  } else {
    if (gone->prev) {
      gone->prev->next = gone->next;
    } else {
      list.first = gone->next;
    }
    gone->next->prev = gone->prev;
    list.current = gone->next;
    // The rows below scrolled up with the lines; only row 19 is new.
    LineNode* bottom = list.current;
    const bool filled = StepForward(bottom, kListRows - row) == kListRows - row;
    GoRow(editor, kListRows);
    if (filled) {
      DrawLine(editor, *bottom);
    } else {
      DrawEmptyRow(editor, kListRows);
    }
    GoRow(editor, row);
  }
  MarkCurrent(editor);
}

void SelectListWindow(Editor& editor) {
  Window(editor.con, kListLeft, kListTop, kListRight, kListBottom);
}
