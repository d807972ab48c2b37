// The exit dialog: the save question, the save (and its obstacles: changes
// by another program, a failed save), then another file, more editing, or
// exit. Rows are relative to the dialog's inner window, columns 11-69 and
// screen rows 6-12.
#include "editor/exit_dialog.h"

#include "console/boxes.h"
#include "console/video.h"
#include "editor/editor_frame.h"
#include "editor/editor_startup.h"
#include "editor/file_refusal.h"
#include "editor/line_list.h"
#include "editor/save_as.h"

namespace {

constexpr int kWidth = 59;
constexpr int kSaveQuestionRow = 2;  // screen row 7
constexpr int kSavingRow = 4;        // screen row 9: "Saving . . ." and its end
constexpr int kReasonRow = 5;        // why the save failed
constexpr int kNoteRow = 6;          // where a kept copy is
constexpr int kChoiceRow = 7;        // the choices offered
// The second question's row: after a save (or an abandoned one), and without.
constexpr int kAnotherAfterSaveRow = 6, kAnotherRow = 4;

const std::string_view kSaving = "     Saving . . .";

void DrawDialog(Editor& editor) {
  const EditorColors& colors = editor.colors;
  DrawFramedWindow(editor.con, 10, 5, 70, 13, "Exiting PikSmith", colors.ExitFrameFg,
                   colors.ExitFrameBg, colors.ExitTextFg, colors.ExitTextBg);
  ClrScr(editor.con);
  GotoXY(editor.con, 1, kSaveQuestionRow);
  Write(editor.con, "   SAVE your changes? [Y/N] ");
}

void ClearRows(Console& con, int from, int to) {
  for (int row = from; row <= to; ++row) {
    GotoXY(con, 1, row);
    ClrEol(con);
  }
}

// Writes a text naming a file, truncated to the dialog's width like the name
// prompt's refusals, with control codes neutralised.
void WriteFitted(Console& con, int row, const Refusal& text) {
  WriteRefusalRow(con, row, text, kWidth);
}

// The three rows shown between the save question and the choices.
struct Notice {
  Refusal headline, reason, note;
};

void ShowNotice(Console& con, const Notice& notice) {
  WriteFitted(con, kSavingRow, notice.headline);
  WriteFitted(con, kReasonRow, notice.reason);
  WriteFitted(con, kNoteRow, notice.note);
  GotoXY(con, 1, kChoiceRow);
  ClrEol(con);
}

bool AskOnChoiceRow(Editor& editor, std::string_view question) {
  Console& con = editor.con;
  GotoXY(con, 1, kChoiceRow);
  ClrEol(con);
  Write(con, question);
  HideCursor(con, false);
  const bool yes = AskYesNo(con);
  HideCursor(con, true);
  return yes;
}

// Y or N, either case; of type-ahead only the last key counts, and any other
// key is ignored silently.
bool AskSave(Console& con) {
  for (;;) {
    const Key key = ReadLastKey(con);
    if (key.extended) continue;
    if (key.code == 'Y' || key.code == 'y') return true;
    if (key.code == 'N' || key.code == 'n') return false;
  }
}

enum class SaveEnd { Saved, NotSaved, Editing };
enum class OtherWay { OtherName, Leave, Editing };

// When the file cannot be saved as it is: save under another name, don't
// save (confirmed once more), or go back to editing.
OtherWay ChooseOtherWay(Editor& editor, const Notice& notice, std::string& name) {
  for (;;) {
    if (AskOnChoiceRow(editor, "   SAVE under ANOTHER name? [Y/N] ")) {
      std::string other;
      const bool named = AskSaveName(editor, other);
      // The prompt overwrote the dialog: redraw it.
      DrawDialog(editor);
      Write(editor.con, "Yes");
      if (named) {
        name = other;
        return OtherWay::OtherName;
      }
      ShowNotice(editor.con, notice);
      continue;
    }
    if (AskOnChoiceRow(editor, "   LEAVE WITHOUT saving? [Y/N] ")) return OtherWay::Leave;
    return OtherWay::Editing;
  }
}

// After saving under another name, that file becomes the one being edited.
void TakeName(Editor& editor, const std::string& name) {
  Console& con = editor.con;
  editor.CurrentFileName = name;
  int error = 0;
  editor.savesInPlace = !DirectoryTakesNewFiles(SaveTargetOf(name, error));
  const int x = WhereX(con), y = WhereY(con);
  DrawStatusLine(editor);
  Window(con, 11, 6, 69, 12);
  TextColor(con, editor.colors.ExitTextFg);
  TextBackground(con, editor.colors.ExitTextBg);
  GotoXY(con, x, y);
}

SaveEnd SaveWithChoices(Editor& editor) {
  Console& con = editor.con;
  std::string name = editor.CurrentFileName;
  bool overwrite = false;  // the user agreed to overwrite another program's changes
  for (;;) {
    const bool ownFile = name == editor.CurrentFileName;
    if (ownFile && !overwrite && ChangedOnDisk(editor)) {
      const Notice notice{{" Another program changed ", name, " since it was read."}, {}, {}};
      ShowNotice(con, notice);
      if (AskOnChoiceRow(editor, "   OVERWRITE its changes? [Y/N] ")) {
        overwrite = true;
      } else {
        switch (ChooseOtherWay(editor, notice, name)) {
          case OtherWay::OtherName:
            continue;
          case OtherWay::Leave:
            return SaveEnd::NotSaved;
          case OtherWay::Editing:
            return SaveEnd::Editing;
        }
      }
    }
    ClearRows(con, kSavingRow, kChoiceRow);
    GotoXY(con, 1, kSavingRow);
    Write(con, kSaving);
    Flush(con);
    const SaveOutcome outcome = SaveLinesTo(editor, name);
    if (outcome.error == 0) {
      Write(con, " DONE.");
      if (!ownFile) TakeName(editor, name);
      return SaveEnd::Saved;
    }
    Notice notice{{std::string(kSaving) + " FAILED.", "", ""},
                  {" Cannot save ", name, ": " + outcome.reason},
                  {}};
    if (!outcome.keptCopy.empty())
      notice.note = {" Its new text is kept in ", outcome.keptCopy, ""};
    ShowNotice(con, notice);
    if (AskOnChoiceRow(editor, "   TRY AGAIN? [Y/N] ")) continue;
    switch (ChooseOtherWay(editor, notice, name)) {
      case OtherWay::OtherName:
        continue;
      case OtherWay::Leave:
        return SaveEnd::NotSaved;
      case OtherWay::Editing:
        return SaveEnd::Editing;
    }
  }
}

}  // namespace

bool SaveDefinitionFile(Editor& editor) {
  Console& con = editor.con;
  WriteLn(con);
  Write(con, kSaving);
  Flush(con);
  const bool saved = SaveLinesTo(editor, editor.CurrentFileName).error == 0;
  Write(con, saved ? " DONE." : " FAILED.");
  WriteLn(con);
  return saved;
}

void ExitDialog(Editor& editor) {
  Console& con = editor.con;
  // Save the list screen, to restore on returning to editing.
  SaveScreen(con);
  DrawDialog(editor);

  HideCursor(con, false);
  const bool save = AskSave(con);
  Write(con, save ? "Yes" : "No");
  HideCursor(con, true);

  int anotherRow = kAnotherRow;
  if (save) {
    anotherRow = kAnotherAfterSaveRow;
    switch (SaveWithChoices(editor)) {
      case SaveEnd::Saved:
        break;
      case SaveEnd::NotSaved:
        ClearRows(con, kSavingRow, kChoiceRow);
        GotoXY(con, 1, kSavingRow);
        Write(con, "     Not saved.");
        break;
      case SaveEnd::Editing:
        RestoreScreen(con, kListLeft, kListTop, kListRight, kListBottom);
        NormalVideo(con);
        HideCursor(con, true);
        return;
    }
  }
  ReleaseNodePool(editor);
  editor.list = LineList{};
  editor.changed = false;

  GotoXY(con, 1, anotherRow);
  ClrEol(con);
  Write(con, "   EDIT ANOTHER file? [Y/N] ");
  HideCursor(con, false);
  const bool another = AskYesNo(con);
  HideCursor(con, true);

  if (another) {
    NormalVideo(con);
    editor.CurrentFileName.clear();
    SelectDefinitionFile(editor, editor.CurrentFileName);
    Window(con, 1, 1, kScreenColumns, kScreenRows);
    DrawEditorFrame(editor);
    DrawStatusLine(editor);
    LoadAndShowFirstPage(editor);
    return;
  }

  EndEditor(editor);
}

void EndEditor(Editor& editor) {
  Console& con = editor.con;
  Window(con, 1, 1, kScreenColumns, kScreenRows);
  TextBackground(con, 0);
  ClrScr(con);
  HideCursor(con, false);
  EndProgram(con, 0);
}
