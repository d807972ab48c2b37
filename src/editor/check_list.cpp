#include "editor/check_list.h"

#include <algorithm>
#include <cstdint>

#include "console/boxes.h"
#include "console/keys.h"
#include "console/video.h"
#include "editor/line_list.h"
#include "editor/saved_lines.h"
#include "format/load_path.h"

namespace {

// The box, the same as the help's; inside, one row per diagnostic, a blank
// row and the key hint. When an entry is too long for its row, the chosen
// one is also shown whole under the list, below a rule, in as many rows as
// the longest entry needs.
constexpr int kBoxLeft = 8, kBoxTop = 3, kBoxRight = 72, kBoxBottom = 22;
constexpr int kInnerColumns = kBoxRight - kBoxLeft - 1;
constexpr int kEntryRows = kBoxBottom - kBoxTop - 1 - 2;
constexpr int kHintRow = kEntryRows + 2;
// The whole entry keeps a blank margin either side; its later rows stand
// under the message, right of the line number.
constexpr int kWholeColumns = kInnerColumns - 2;
constexpr int kHangingIndent = 8;
// However long the entries, the list keeps this many rows.
constexpr int kLeastListRows = 3;

std::u32string EntryText(const Diagnostic& d) {
  std::string text = d.line > 0 ? std::to_string(d.line) : "file";
  // Right-aligns the number in six columns: "42" gets four spaces. The inner min keeps the
  // unsigned subtraction from wrapping when the text is longer than six.
  text.insert(0, std::max<std::size_t>(0, 6 - std::min<std::size_t>(6, text.size())), ' ');
  text += "  " + std::string(SeverityWord(d.severity)) + ": " + d.message;
  return DecodeText(text, TextEncoding::Utf8);
}

bool FitsItsRow(const Diagnostic& d) {
  return TextWidth(U" " + EntryText(d)) <= kInnerColumns - 1;
}

// The entry in rows of at most kWholeColumns cells, the later ones after
// the hanging indent; broken after a space where the row has one, inside a
// word only where the word alone is wider than a row.
std::vector<std::u32string> WholeEntryRows(const Diagnostic& d) {
  const std::u32string text = EntryText(d);
  std::u32string_view rest = text;
  std::vector<std::u32string> rows;
  while (!rest.empty()) {
    const int room = rows.empty() ? kWholeColumns : kWholeColumns - kHangingIndent;
    std::u32string_view row = FittedText(rest, room);
    if (row.empty()) row = rest.substr(0, 1);  // wider than any row: never stuck
    if (row.size() < rest.size() && rest[row.size()] != U' ') {
      if (const std::size_t space = row.rfind(U' ');
          space != std::u32string_view::npos && row.find_first_not_of(U' ') < space) {
        row = row.substr(0, space + 1);
      }
    }
    rest.remove_prefix(row.size());
    while (!rest.empty() && rest.front() == U' ') rest.remove_prefix(1);
    while (!row.empty() && row.back() == U' ') row.remove_suffix(1);
    std::u32string shown = rows.empty() ? std::u32string() : std::u32string(kHangingIndent, U' ');
    rows.push_back(shown.append(row));
  }
  return rows;
}

// Rows for the whole entry: none while every entry fits its row, else as
// many as the longest takes.
int WholeEntryHeight(const std::vector<Diagnostic>& list) {
  int height = 0;
  for (const Diagnostic& d : list) {
    if (!FitsItsRow(d)) height = std::max(height, static_cast<int>(WholeEntryRows(d).size()));
  }
  return std::min(height, kEntryRows - 1 - kLeastListRows);
}

void DrawEntry(Console& con, const Diagnostic& d, int row, bool current, std::uint8_t textAttr) {
  GotoXY(con, 1, row);
  con.attr = textAttr;
  if (current) ReverseVideo(con);
  const std::u32string text = U" " + EntryText(d);
  // A message too long for the box ends in », like a long line in the list;
  // the row is measured in cells, not characters (wide ones take two).
  const bool cut = TextWidth(text) > kInnerColumns - 1;
  // Of the 63 inner columns the last is never written. A text of up to 62 cells is shown whole; a
  // longer one gets 61 and the mark in column 62.
  const int room = kInnerColumns - (cut ? 2 : 1);
  const std::u32string_view shown = FittedText(text, room);
  WriteCells(con, shown);
  // A wide character that no longer fits can leave the text a cell short; the padding keeps the
  // mark in its column and the reverse bar at full length.
  for (int used = TextWidth(shown); used < room; ++used) WriteChar(con, ' ');
  if (cut) WriteCharacter(con, U'\u00BB');
  con.attr = textAttr;
}

void DrawEntries(Console& con, const std::vector<Diagnostic>& list, int top, int current, int rows,
                 std::uint8_t textAttr) {
  for (int row = 1; row <= rows; ++row) {
    const int index = top + row - 1;
    GotoXY(con, 1, row);
    con.attr = textAttr;
    ClrEol(con);
    if (index < static_cast<int>(list.size())) {
      DrawEntry(con, list[index], row, index == current, textAttr);
    }
  }
}

// The chosen entry whole, under a rule that ends the list's rows.
void DrawWholeEntry(Console& con, const Diagnostic& d, int height, std::uint8_t textAttr) {
  con.attr = textAttr;
  const int ruleRow = kEntryRows - height;
  GotoXY(con, 1, ruleRow);
  ClrEol(con);
  GotoXY(con, 2, ruleRow);
  for (int column = 2; column < kInnerColumns; ++column) WriteChar(con, 0xC4);
  const std::vector<std::u32string> rows = WholeEntryRows(d);
  for (int i = 0; i < height; ++i) {
    GotoXY(con, 1, ruleRow + 1 + i);
    ClrEol(con);
    if (i >= static_cast<int>(rows.size())) continue;
    GotoXY(con, 2, ruleRow + 1 + i);
    // The last row that there is room for ends in a », should an entry be
    // longer than all the rows the box can give.
    const bool cut = i == height - 1 && static_cast<int>(rows.size()) > height;
    WriteCells(con,
               cut ? std::u32string(FittedText(rows[i], kWholeColumns - 1)) + U"\u00BB" : rows[i]);
  }
}

void GoToLine(Editor& editor, int number) {
  LineNode* node = editor.list.first;
  for (int n = 1; n < number && node && node->next; ++n) node = node->next;
  GoToNode(editor, node);
}

}  // namespace

std::vector<Diagnostic> CheckEditedLines(const Editor& editor) {
  std::vector<std::string> lines;
  for (const LineNode* node = FirstSavedLine(editor); node; node = node->next) {
    // Each line is built in place in the string just added to the vector.
    AppendSavedLine(lines.emplace_back(), *node, editor.encoding);
  }
  return CheckLines(lines, editor.bom, DirectoryOfFile(editor.CurrentFileName));
}

void ShowCheckList(Editor& editor) {
  Console& con = editor.con;
  const std::vector<Diagnostic> list = CheckEditedLines(editor);
  const int left = con.left, top = con.top, right = con.right, bottom = con.bottom;
  const std::uint8_t attr = con.attr;
  const bool hidden = con.cursorHidden;
  SaveScreen(con);

  const EditorColors& colors = editor.colors;
  DrawFramedWindow(con, kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, "Check", colors.PromptFrameFg,
                   colors.PromptFrameBg, colors.PromptTextFg, colors.PromptTextBg);
  HideCursor(con, true);
  const std::uint8_t textAttr = con.attr;
  GotoXY(con, 1, kHintRow);
  Write(con, list.empty() ? "  Enter, Esc: back"
                          : "  Up, Down: choose    Enter: go to the line    Esc: back");

  int first = 0, current = 0;
  int jumpTo = 0;
  if (list.empty()) {
    GotoXY(con, 1, 2);
    Write(con, "  no problems found");
  }
  const int wholeHeight = WholeEntryHeight(list);
  const int listRows = wholeHeight > 0 ? kEntryRows - 1 - wholeHeight : kEntryRows;
  for (bool open = true; open;) {
    if (!list.empty()) {
      first = std::clamp(first, current - listRows + 1, current);
      DrawEntries(con, list, first, current, listRows, textAttr);
      if (wholeHeight > 0) DrawWholeEntry(con, list[current], wholeHeight, textAttr);
    }
    con.attr = textAttr;
    const Key key = ReadKeyPress(con);
    const int count = static_cast<int>(list.size());
    if (key.extended && key.code == scan::kUp && current > 0) --current;
    if (key.extended && key.code == scan::kDown && current + 1 < count) ++current;
    if (!key.extended && key.code == ascii::kEsc) open = false;
    if (!key.extended && key.code == ascii::kEnter) {
      if (!list.empty()) jumpTo = list[current].line;
      open = false;
    }
  }

  RestoreScreen(con, left, top, right, bottom);
  con.attr = attr;
  HideCursor(con, hidden);
  if (jumpTo > 0) GoToLine(editor, jumpTo);
}
