// The editor's two modes: moving through the list, and editing the current
// line's text in place in a reverse-video field over its text columns.
#include "editor/key_loop.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "console/boxes.h"
#include "console/keys.h"
#include "console/video.h"
#include "editor/check_list.h"
#include "editor/edit_field.h"
#include "editor/exit_dialog.h"
#include "editor/line_list.h"
#include "editor/line_text.h"
#include "format/line_kind.h"

namespace {

// The field: columns 18-79 of the current line's screen row.
constexpr int kFieldLeft = 18, kFieldRight = 79;

void Beep(Console& con) {
  WriteChar(con, 7);
}

// The line being edited and the field that shows it.
struct FieldEdit {
  Editor& editor;
  LineNode& line;
  FieldText field;
};

// Re-encodes the field into the line's file bytes after every change: only
// edited lines are re-encoded; the others keep the bytes they were read
// with.
void FieldChanged(FieldEdit& edit) {
  edit.line.text = LineBytes(edit.field.chars, edit.editor.encoding);
  edit.editor.changed = true;
  ShowField(edit.editor.con, edit.field);
}

// An extended key in the field; true when it ends editing.
bool FieldExtendedKey(FieldEdit& edit, char32_t code) {
  Console& con = edit.editor.con;
  FieldText& field = edit.field;
  switch (code) {
    case scan::kDel:
      if (FieldDelete(field)) FieldChanged(edit);
      return false;
    case scan::kIns:
      if (FieldInsertSpace(field)) {
        FieldChanged(edit);
      } else {
        Beep(con);
      }
      return false;
    case scan::kLeft:
      if (!FieldLeft(field)) return true;  // at the field's start
      ShowFieldMove(con, field);
      return false;
    case scan::kRight:
      if (FieldRight(field)) {
        ShowFieldMove(con, field);
      } else {
        Beep(con);
      }
      return false;
    case scan::kUp:
    case scan::kDown:
    case scan::kHome:
    case scan::kEnd:
    case scan::kPgUp:
    case scan::kPgDn:
      return true;
    case scan::kF1:
      ShowEditorHelp(edit.editor);
      return false;
    case scan::kF10:
      return true;  // to the exit dialog, as Esc
    default:
      return false;
  }
}

// An ordinary key in the field; true when it ends editing. Every character
// but Backspace, Enter and Esc is inserted, control characters included.
bool FieldCharacterKey(FieldEdit& edit, char32_t code) {
  switch (code) {
    case ascii::kBackspace:
      if (FieldBackspace(edit.field)) FieldChanged(edit);
      return false;
    case ascii::kEnter:
    case ascii::kEsc:
      return true;
    default:
      if (const auto ch = TypedChar(code, edit.editor.encoding); ch && FieldType(edit.field, *ch)) {
        FieldChanged(edit);
      } else {
        Beep(edit.editor.con);
      }
      return false;
  }
}

// Reads field keys until one ends editing; returns that key.
Key EditField(Editor& editor, LineNode& line) {
  FieldEdit edit{editor, line, OpenFieldText(LineChars(line.text, editor.encoding))};
  ShowField(editor.con, edit.field);
  for (;;) {
    const Key key = ReadKeyPress(editor.con);
    if (key.extended ? FieldExtendedKey(edit, key.code) : FieldCharacterKey(edit, key.code)) {
      return key;
    }
  }
}

void ChangeKind(Editor& editor, char32_t prefix) {
  LineNode& line = *editor.list.current;
  if (line.prefix != prefix || line.noPrefix) editor.changed = true;
  line.label = LabelForPrefix(prefix);
  line.prefix = prefix;
  line.noPrefix = false;
  DrawLine(editor, line);
  EditLine(editor);
  DrawLine(editor, *editor.list.current);
  MarkCurrent(editor);
}

// List movement keys, the same in the list and after editing; false for a
// key that does not move.
bool MoveByKey(Editor& editor, char32_t code) {
  const LineNode& current = *editor.list.current;
  switch (code) {
    case scan::kUp:
      if (current.prev) LineUp(editor);
      return true;
    case scan::kDown:
      if (current.next) LineDown(editor);
      return true;
    case scan::kHome:
      GoFirst(editor);
      return true;
    case scan::kEnd:
      GoLast(editor);
      return true;
    case scan::kPgUp:
      PageUp(editor);
      return true;
    case scan::kPgDn:
      PageDown(editor);
      return true;
    default:
      return false;
  }
}

void ListExtendedKey(Editor& editor, char32_t code) {
  if (MoveByKey(editor, code)) return;
  const LineNode& current = *editor.list.current;
  switch (code) {
    case scan::kRight:
      EditLine(editor);
      break;
    case scan::kIns:
      InsertLine(editor);
      break;
    case scan::kDel:
      if (current.prev || current.next) DeleteLine(editor);
      break;
    case scan::kF1:
      ShowEditorHelp(editor);
      break;
    case scan::kF9:
      ShowCheckList(editor);
      break;
    case scan::kF10:
      // The way out of both programs, as Esc is.
      ExitDialog(editor);
      break;
    default:
      break;  // Left, F2 and the rest: ignored, without a beep
  }
}

bool IsKindCharacter(char32_t code) {
  // Compare code points: a non-ASCII character truncated to a byte could
  // match a kind character.
  return code < 0x80 && kKindCharacters.find(static_cast<char>(code)) != std::string_view::npos;
}

void ListKey(Editor& editor, char32_t code) {
  if (code == ascii::kEnter) {
    EditLine(editor);
  } else if (code == ascii::kEsc) {
    ExitDialog(editor);
  } else if (IsKindCharacter(code)) {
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
    "    F9                  check: what the menu would drop or cut",
    "  In the text of a line",
    "    Left, Right         move; Left at the start ends editing",
    "    Backspace, Del      delete a character",
    "    Ins                 insert a space",
    "    a long text         scrolls; \xAF in the list: it goes on",
    "    Enter, Up, Down, Home, End, PgUp, PgDn   end editing",
    "  Esc, F10              save or not; quit or edit another file",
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
    const Key key = ReadKeyPress(editor.con);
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
  // Two rows tall, as the field has always been; only the first is used.
  Window(con, kFieldLeft, screenRow, kFieldRight, screenRow + 1);
  HideCursor(con, false);
  ReverseVideo(con);
  const Key ending = EditField(editor, *editor.list.current);
  EndLineEdit(editor, row);

  if (ending.extended && ending.code == scan::kF10) {
    ExitDialog(editor);
  } else if (ending.extended) {
    // Down only ends editing: the edited line stays current. Left (at the
    // field's start) does not move either.
    if (ending.code != scan::kDown) MoveByKey(editor, ending.code);
  } else if (ending.code == ascii::kEsc) {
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
  // Position each row explicitly, never by newline, so the window does not
  // scroll.
  for (std::size_t i = 0; i < kHelpLines.size(); ++i) {
    GotoXY(con, 1, static_cast<int>(i) + 1);
    Write(con, kHelpLines[i]);
  }
  ReadKeyPress(con);

  RestoreScreen(con, left, top, right, bottom);
  con.attr = attr;
  HideCursor(con, hidden);
}
