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
// row and the key hint.
constexpr int kBoxLeft = 8, kBoxTop = 3, kBoxRight = 72, kBoxBottom = 22;
constexpr int kInnerColumns = kBoxRight - kBoxLeft - 1;
constexpr int kShownRows = kBoxBottom - kBoxTop - 1 - 2;
constexpr int kHintRow = kShownRows + 2;

std::u32string EntryText(const Diagnostic& d) {
  std::string text = d.line > 0 ? std::to_string(d.line) : "file";
  text.insert(0, std::max<std::size_t>(0, 6 - std::min<std::size_t>(6, text.size())), ' ');
  text += "  " + std::string(SeverityWord(d.severity)) + ": " + d.message;
  return DecodeText(text, TextEncoding::Utf8);
}

void DrawEntry(Console& con, const Diagnostic& d, int row, bool current, std::uint8_t textAttr) {
  GotoXY(con, 1, row);
  con.attr = textAttr;
  if (current) ReverseVideo(con);
  const std::u32string text = U" " + EntryText(d);
  // A message too long for the box ends in », like a long line in the list;
  // the row is measured in cells, not characters (wide ones take two).
  const bool cut = TextWidth(text) > kInnerColumns - 1;
  const int room = kInnerColumns - (cut ? 2 : 1);
  const std::u32string_view shown = FittedText(text, room);
  WriteCells(con, shown);
  for (int used = TextWidth(shown); used < room; ++used) WriteChar(con, ' ');
  if (cut) WriteCharacter(con, U'\u00BB');
  con.attr = textAttr;
}

void DrawEntries(Console& con, const std::vector<Diagnostic>& list, int top, int current,
                 std::uint8_t textAttr) {
  for (int row = 1; row <= kShownRows; ++row) {
    const int index = top + row - 1;
    GotoXY(con, 1, row);
    con.attr = textAttr;
    ClrEol(con);
    if (index < static_cast<int>(list.size())) {
      DrawEntry(con, list[index], row, index == current, textAttr);
    }
  }
}

void GoToLine(Editor& editor, int number) {
  LineNode* node = editor.list.first;
  for (int n = 1; n < number && node && node->next; ++n) node = node->next;
  if (!node) return;
  UnmarkCurrent(editor);
  editor.list.current = node;
  DrawPage(editor, node);
  GotoXY(editor.con, 1, 1);
  MarkCurrent(editor);
}

}  // namespace

std::vector<Diagnostic> CheckEditedLines(const Editor& editor) {
  std::vector<std::string> lines;
  for (const LineNode* node = FirstSavedLine(editor); node; node = node->next) {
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
  for (bool open = true; open;) {
    if (!list.empty()) {
      first = std::clamp(first, current - kShownRows + 1, current);
      DrawEntries(con, list, first, current, textAttr);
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
