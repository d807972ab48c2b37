// An editor on the headless console with a line list built in memory and its
// page shown in the list window, as the start-up leaves it.
#pragma once

#include <string>
#include <vector>

#include "console/video.h"
#include "editor/editor.h"
#include "editor/line_list.h"
#include "editor/line_text.h"
#include "support/console_fixture.h"

struct ListScreen {
  explicit ListScreen(bool color = true) : h(color) {
    editor.colors = color ? kEditorColorSet : kEditorMonochromeSet;
    HideCursor(h.con, true);
    NormalVideo(h.con);
    SelectListWindow(editor);
  }

  // Whole file lines in the editor's encoding: the first character is the
  // prefix; "" is an empty line.
  void Build(const std::vector<std::string>& lines) {
    MarkNodePool(editor);
    editor.list = LineList{};
    for (const std::string& text : lines) {
      LineNode* node = NewLineNode(editor);
      const DecodedChar first = NextLineChar(text, editor.encoding);
      node->prefix = first.ch;
      node->noPrefix = text.empty();
      node->text = text.substr(first.length);
      node->label = LabelForPrefix(node->prefix);
      node->prev = editor.list.last;
      if (editor.list.last) {
        editor.list.last->next = node;
      } else {
        editor.list.first = node;
      }
      editor.list.last = node;
    }
  }
  // Lines ".line 1" to ".line n".
  void BuildNumbered(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) lines.push_back(".line " + std::to_string(i));
    Build(lines);
  }

  // The page from line `top` (1-based) with the cursor on `row`: the state the
  // moving operations leave behind.
  void ShowAt(int top, int row) {
    LineNode* line = Line(top);
    DrawPage(editor, line);
    for (int i = 1; i < row; ++i) line = line->next;
    editor.list.current = line;
    GotoXY(h.con, 1, row);
    MarkCurrent(editor);
  }
  void Show() { ShowAt(1, 1); }

  LineNode* Line(int number) {
    LineNode* line = editor.list.first;
    for (int i = 1; i < number && line; ++i) line = line->next;
    return line;
  }
  // The list window row of the cursor.
  int Row() { return WhereY(h.con); }
  // The line on row 1, found from the current line and the cursor row.
  const LineNode* PageTop() {
    const LineNode* top = editor.list.current;
    for (int i = 1; i < Row() && top && top->prev; ++i) top = top->prev;
    return top;
  }

  HeadlessConsole h;
  // Every member named: -Wextra warns about any left out.
  Editor editor{h.con, {}, {}, {}, kEditorColorSet, {}, LineEnd::CrLf, TextEncoding::Cp437, false};
};

// The window as a fresh DrawPage from `top` with the current line marked on
// `row` would show it: scrolling by one row must leave exactly that.
inline void ExpectWindowAsRedrawn(ListScreen& s, const LineNode* top, int row) {
  ListScreen ref(IsColorDisplay(s.h.con));
  ref.editor.list = s.editor.list;  // the same nodes, drawn from scratch
  DrawPage(ref.editor, top);
  GotoXY(ref.h.con, 1, row);
  MarkCurrent(ref.editor);
  const ScreenBuffer& got = s.h.Screen();
  const ScreenBuffer& want = ref.h.Screen();
  bool same = true;
  for (int r = 5; r <= 23; ++r) {
    for (int c = 3; c <= 79; ++c) same = same && got.at(c, r) == want.at(c, r);
  }
  EXPECT_TRUE(same) << "got:\n" << DumpScreen(got, 5, 23) << "want:\n" << DumpScreen(want, 5, 23);
}
