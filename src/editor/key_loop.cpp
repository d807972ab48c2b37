// The editor's two states: moving through the list, and editing the current
// line's text in place in a reverse-video field over its text columns.
#include "editor/key_loop.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "console/boxes.h"
#include "console/video.h"
#include "editor/exit_dialog.h"
#include "editor/line_list.h"
#include "format/line_kind.h"

namespace {

// PC scan codes of the extended keys the editor knows.
constexpr std::uint8_t kF1 = 59, kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77,
                       kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
constexpr std::uint8_t kBackspace = 8, kLineFeed = 10, kEnter = 13, kEndOfFile = 0x1A, kEsc = 27;

// The field: columns 18-79 of the current line's screen row. Typing is taken
// up to text position 61, so a typed text can hold one character more than
// the list shows; a longer text read from the file scrolls through the field.
constexpr int kFieldLeft = 18, kFieldRight = 79;
constexpr std::size_t kFieldWidth = kFieldRight - kFieldLeft + 1;
constexpr std::size_t kLastTypingPosition = 61;
constexpr std::size_t kLongestTextForIns = 60;

struct Key {
  char32_t code;  // a character, or an extended key's scan code
  bool extended;
};

Key ReadEditorKey(Console& con) {
  const char32_t code = ReadKey(con);
  if (code != 0) return {code, false};
  return {ReadKey(con), true};
}

void Beep(Console& con) {
  WriteChar(con, 7);
}

// Where the field stands on its text: the cursor's text position (1-based)
// and how many characters are scrolled off to the left.
struct FieldView {
  std::size_t x = 1;
  std::size_t offset = 0;
};

// Keeps the cursor inside the field, scrolling no further than needed; a
// text that fits is never scrolled, so a short text looks as it always did.
// True when the view moved.
bool FollowCursor(FieldView& view, std::size_t length) {
  std::size_t offset = view.offset;
  if (length < kFieldWidth) {
    offset = 0;
  } else if (view.x <= offset) {
    offset = view.x - 1;
  } else if (view.x > offset + kFieldWidth) {
    offset = view.x - kFieldWidth;
  }
  const bool moved = offset != view.offset;
  view.offset = offset;
  return moved;
}

void PlaceCursor(Console& con, const FieldView& view) {
  GotoXY(con, static_cast<int>(view.x - view.offset), 1);
}

void ShowField(Console& con, const std::string& text, const FieldView& view) {
  GotoXY(con, 1, 1);
  ClrEol(con);
  // The cells stop at the field's edge; a longer slice would pile up there.
  WriteCells(con, std::string_view(text).substr(std::min(view.offset, text.size()), kFieldWidth));
  PlaceCursor(con, view);
}

// After a move: the cursor alone, or the whole field when it scrolled.
void ShowMove(Console& con, const std::string& text, FieldView& view) {
  if (FollowCursor(view, text.size())) {
    ShowField(con, text, view);
  } else {
    PlaceCursor(con, view);
  }
}

// After a change of the text: the whole field.
void ShowChange(Console& con, const std::string& text, FieldView& view) {
  FollowCursor(view, text.size());
  ShowField(con, text, view);
}

// Reads field keys until one ends editing; gives that key.
Key EditField(Editor& editor, std::string& text) {
  Console& con = editor.con;
  FieldView view;
  ShowField(con, text, view);
  for (;;) {
    const Key key = ReadEditorKey(con);
    const std::size_t n = text.size();
    const std::size_t at = view.x - 1;
    if (key.extended) {
      switch (key.code) {
        case kDel:
          if (at < n) {
            text.erase(at, 1);
            ShowChange(con, text, view);
          }
          break;
        case kIns:
          if (n > kLongestTextForIns) {
            Beep(con);
          } else {
            text.insert(at, 1, ' ');
            ++view.x;
            ShowChange(con, text, view);
          }
          break;
        case kLeft:
          if (view.x == 1) return key;
          --view.x;
          ShowMove(con, text, view);
          break;
        case kRight:
          if (at >= n) {
            Beep(con);
          } else {
            ++view.x;
            ShowMove(con, text, view);
          }
          break;
        case kUp:
        case kDown:
        case kHome:
        case kEnd:
        case kPgUp:
        case kPgDn:
          return key;
        case kF1:
          ShowEditorHelp(editor);
          break;
        default:
          break;
      }
      continue;
    }
    switch (key.code) {
      case kBackspace:
        if (view.x > 1) {
          text.erase(at - 1, 1);
          --view.x;
          ShowChange(con, text, view);
        }
        break;
      case kEnter:
      case kEsc:
        return key;
      default:
        // Read back, an LF would split the saved line in two and 1Ah would
        // cut off every line after it.
        if (view.x > kLastTypingPosition || key.code == kLineFeed || key.code == kEndOfFile) {
          Beep(con);
          break;
        }
        if (at >= n) {
          text.push_back(static_cast<char>(key.code));
        } else {
          text[at] = static_cast<char>(key.code);
        }
        // Straight into the cell, so that a control code shows as its glyph.
        WriteCells(con, std::string_view(&text[at], 1));
        ++view.x;
        ShowMove(con, text, view);
        break;
    }
  }
}

void ChangeKind(Editor& editor, std::uint8_t prefix) {
  LineNode& line = *editor.list.current;
  line.label = LabelForPrefix(prefix);
  line.prefix = prefix;
  line.noPrefix = false;
  DrawLine(editor, line);
  EditLine(editor);
  DrawLine(editor, *editor.list.current);
  MarkCurrent(editor);
}

// The moves through the list, the same in the list and after editing; false
// for a key that is no move.
bool MoveByKey(Editor& editor, std::uint8_t scan) {
  const LineNode& current = *editor.list.current;
  switch (scan) {
    case kUp:
      if (current.prev) LineUp(editor);
      return true;
    case kDown:
      if (current.next) LineDown(editor);
      return true;
    case kHome:
      GoFirst(editor);
      return true;
    case kEnd:
      GoLast(editor);
      return true;
    case kPgUp:
      PageUp(editor);
      return true;
    case kPgDn:
      PageDown(editor);
      return true;
    default:
      return false;
  }
}

void ListExtendedKey(Editor& editor, std::uint8_t scan) {
  if (MoveByKey(editor, scan)) return;
  const LineNode& current = *editor.list.current;
  switch (scan) {
    case kRight:
      EditLine(editor);
      break;
    case kIns:
      InsertLine(editor);
      break;
    case kDel:
      if (current.prev || current.next) DeleteLine(editor);
      break;
    case kF1:
      ShowEditorHelp(editor);
      break;
    default:
      break;  // Left, F2 and the rest: nothing, not even a beep
  }
}

void ListKey(Editor& editor, std::uint8_t code) {
  if (code == kEnter) {
    EditLine(editor);
  } else if (code == kEsc) {
    ExitDialog(editor);
  } else if (kKindCharacters.find(static_cast<char>(code)) != std::string_view::npos) {
    ChangeKind(editor, code);
  } else {
    Beep(editor.con);
  }
}

constexpr std::array<std::string_view, 18> kHelpLines = {
    "",
    "  In the list",
    "    Up, Down            one line up or down",
    "    PgUp, PgDn          one page up or down",
    "    Home, End           the first or the last line",
    "    Ins                 insert a comment line here",
    "    Del                 delete the line",
    "    . % * ? ^ @ + ! - = > < #   give the line that kind",
    "    Enter, Right        edit the line's text",
    "  In the text of a line",
    "    Left, Right         move; Left at the start ends editing",
    "    Backspace, Del      delete a character",
    "    Ins                 insert a space",
    "    a long text         scrolls; \xAF in the list: the line goes on",
    "    Enter, Up, Down, Home, End, PgUp, PgDn   end editing",
    "  Esc                   save or not; quit or edit another file",
    "",
    "                  Press any key to go back",
};

void EndLineEdit(Editor& editor, int row) {
  HideCursor(editor.con, true);
  NormalVideo(editor.con);
  SelectListWindow(editor);
  GotoXY(editor.con, 1, row);
  DrawLine(editor, *editor.list.current);
  MarkCurrent(editor);
}

}  // namespace

void EditorKeyLoop(Editor& editor) {
  for (;;) {
    const Key key = ReadEditorKey(editor.con);
    if (key.extended) {
      ListExtendedKey(editor, key.code);
    } else {
      ListKey(editor, key.code);
    }
  }
}

void EditLine(Editor& editor) {
  Console& con = editor.con;
  UnmarkCurrent(editor);
  const int row = WhereY(con);
  const int screenRow = kListTop + row - 1;
  // Two rows tall, as the field always was; only the first is used.
  Window(con, kFieldLeft, screenRow, kFieldRight, screenRow + 1);
  HideCursor(con, false);
  ReverseVideo(con);
  const Key ending = EditField(editor, editor.list.current->text);
  EndLineEdit(editor, row);

  if (ending.extended) {
    // Down only ends editing: the edited line stays current. Left (at the
    // field's start) is no move either.
    if (ending.code != kDown) MoveByKey(editor, ending.code);
  } else if (ending.code == kEsc) {
    ExitDialog(editor);
  }
}

void ShowEditorHelp(Editor& editor) {
  Console& con = editor.con;
  const int left = con.left, top = con.top, right = con.right, bottom = con.bottom;
  const std::uint8_t attr = con.attr;
  const bool hidden = con.cursorHidden;
  SaveScreen(con);

  const EditorColors& colors = editor.colors;
  DrawFramedWindow(con, 8, 3, 72, 22, "Keys", colors.PromptFrameFg, colors.PromptFrameBg,
                   colors.PromptTextFg, colors.PromptTextBg);
  HideCursor(con, true);
  // Row by row, never by line ends, so the window does not scroll.
  for (std::size_t i = 0; i < kHelpLines.size(); ++i) {
    GotoXY(con, 1, static_cast<int>(i) + 1);
    Write(con, kHelpLines[i]);
  }
  ReadEditorKey(con);

  RestoreScreen(con, left, top, right, bottom);
  con.attr = attr;
  HideCursor(con, hidden);
}
