// The editor's frame: a box round the whole screen with a heading strip, the
// rules that frame the prefix column, and the status line below it.
#include "editor/editor_frame.h"

#include <algorithm>

#include "console/boxes.h"
#include "console/video.h"
#include "editor/line_list.h"
#include "editor/shown_name.h"

namespace {

constexpr char kTeeDown = '\xD1';   // ╤
constexpr char kTeeUp = '\xCF';     // ╧
constexpr char kCross = '\xD8';     // ╪
constexpr char kTeeRight = '\xC6';  // ╞
constexpr char kTeeLeft = '\xB5';   // ╡

constexpr int kStatusRow = 25;
constexpr int kNameColumn = 4;
// The name's reverse-video field ("  " name "  ") ends at column 79 at most:
// writing the last cell of the last row would scroll the screen.
constexpr int kLastStatusColumn = kScreenColumns - 1;
constexpr int kMaxShownName = kLastStatusColumn - kNameColumn + 1 - 4;
// When saves overwrite the file in place, this note follows the name, and
// the name is truncated from its start so the note ends before the first
// key hint: one blank, the note, one blank before column 35.
constexpr std::string_view kInPlaceNote = "in place";
constexpr int kFirstHintColumn = 35;
constexpr int kMaxNameBesideNote =
    kFirstHintColumn - 1 - kNameColumn - 4 - 1 - static_cast<int>(kInPlaceNote.size());

void PutChar(Console& con, int column, int row, char c) {
  GotoXY(con, column, row);
  WriteChar(con, static_cast<std::uint8_t>(c));
}

// A vertical rule from `top` to `bottom` with its junction characters.
void DrawRule(Console& con, int column, int top, int bottom) {
  for (int row = top; row <= bottom; ++row) {
    char c = kBoxVertical;
    if (row == 1) c = kTeeDown;
    if (row == 4) c = top == 4 ? kTeeDown : kCross;
    if (row == bottom) c = kTeeUp;
    PutChar(con, column, row, c);
  }
}

}  // namespace

std::string RepeatChar(char c, int count) {
  return std::string(static_cast<std::size_t>(std::clamp(count, 0, 255)), c);
}

void DrawEditorFrame(Editor& editor) {
  Console& con = editor.con;
  Window(con, 1, 1, kScreenColumns, kScreenRows);
  TextColor(con, editor.colors.FrameColor);
  TextBackground(con, 0);
  ClrScr(con);
  DrawBox(con, 1, 1, kScreenColumns - 1, 24);

  PutChar(con, 1, 4, kTeeRight);
  Write(con, RepeatChar(kBoxHorizontal, kScreenColumns - 2));
  WriteChar(con, static_cast<std::uint8_t>(kTeeLeft));

  DrawRule(con, 17, 1, 24);
  DrawRule(con, 15, 4, 24);

  TextColor(con, editor.colors.HeaderColor);
  GotoXY(con, 1, 2);
  WriteCentered(con, "MDF", 17);
  GotoXY(con, 1, 3);
  WriteCentered(con, "FUNCTIONS", 17);

  Window(con, 18, 2, 76, 4);
  WriteLnCentered(con, "Menu Definition File", 58);
  WriteCentered(con, "INFORMATION", 58);

  NormalVideo(con);
  Window(con, kListLeft, kListTop, kListRight, kListBottom);
}

void DrawStatusLine(Editor& editor) {
  Console& con = editor.con;
  Window(con, 1, 1, kScreenColumns, kScreenRows);
  GotoXY(con, kNameColumn, kStatusRow);
  ReverseVideo(con);
  // A longer name is truncated at its end, by cells; the full name is still
  // the one saved to. A name may hold any byte: written as cells, a line
  // feed in it cannot scroll the screen nor a BEL ring.
  const std::u32string name = ShownName(editor.CurrentFileName);
  Write(con, "  ");
  if (!editor.savesInPlace) {
    WriteCells(con, FittedText(name, kMaxShownName));
  } else if (TextWidth(name) <= kMaxNameBesideNote) {
    WriteCells(con, name);
  } else {
    WriteCells(con, U"..." + std::u32string(FittedEnd(name, kMaxNameBesideNote - 3)));
  }
  Write(con, "  ");
  if (editor.savesInPlace) {
    TextBackground(con, 0);
    TextColor(con, editor.colors.StatusColor);
    Write(con, " ");
    Write(con, kInPlaceNote);
  }

  TextBackground(con, 0);
  TextColor(con, editor.colors.StatusColor);
  GotoXY(con, kFirstHintColumn, kStatusRow);
  Write(con, "ESC = Quit");
  GotoXY(con, 52, kStatusRow);
  Write(con, "F9 = Check");
  GotoXY(con, 68, kStatusRow);
  Write(con, "F1 = HELP!");

  NormalVideo(con);
  Window(con, kListLeft, kListTop, kListRight, kListBottom);
}
