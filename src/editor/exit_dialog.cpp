// Leaving a file: the save question, the save (with what may stand in its
// way: another program's changes, a save that fails), and either another
// file, more editing, or the end of the program. Rows are those of the
// dialog's inner window, columns 11-69 and screen rows 6-12.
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
constexpr int kReasonRow = 5;        // why it did not save
constexpr int kNoteRow = 6;          // where a kept copy is
constexpr int kChoiceRow = 7;        // what to do about it
// The second question: after a save (or a save given up), and without one.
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

// A text that names a file, cut to the dialog's width as the name prompt's
// refusals are; nothing in it acts as a control code.
void WriteFitted(Console& con, int row, const Refusal& text) {
  WriteRefusalRow(con, row, text, kWidth);
}

// What stands above the choices: the three rows under the save question.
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

// Y or N, in either case; of keys typed ahead only the last counts, and
// anything else is passed over without a sound.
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

// When the file is not to be saved as it stands: under another name, not
// at all (asked once more), or not now, back to the lines.
OtherWay ChooseOtherWay(Editor& editor, const Notice& notice, std::string& name) {
  for (;;) {
    if (AskOnChoiceRow(editor, "   SAVE under ANOTHER name? [Y/N] ")) {
      std::string other;
      const bool named = AskSaveName(editor, other);
      // The prompt was drawn over the dialog.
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

// The file now saved under another name is the one edited from here on.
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
  // What the list looked like, for going back to it.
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

  Window(con, 1, 1, kScreenColumns, kScreenRows);
  TextBackground(con, 0);
  ClrScr(con);
  HideCursor(con, false);
  EndProgram(con, 0);
}
