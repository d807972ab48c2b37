// Editor start-up: colours, the frame, the file to edit (prompted for when
// not given or missing) and a new file's template.
#include "editor/editor_startup.h"

#include "console/boxes.h"
#include "console/runtime_error.h"
#include "console/video.h"
#include "editor/editor_frame.h"
#include "editor/exit_dialog.h"
#include "editor/file_exists.h"
#include "editor/file_refusal.h"
#include "editor/kept_copy_offer.h"
#include "editor/line_list.h"
#include "editor/name_prompt.h"
#include "editor/save_file.h"
#include "editor/unsaved_edits.h"
#include "format/mdf_name.h"
#include "format/replace_file.h"

namespace {

constexpr std::size_t kMaxFileName = 255;

const char* const kTemplate[] = {
    ".............................................................",
    ".QikPik MENU DEFINITION FILE",
    ".WRITTEN BY:",
    ".DATE WRITTEN:",
    ".NOTES:         CUSTOMIZE THIS FILE TO YOUR NEEDS",
    ".............................................................",
    "%Title of the First Menu Screen",
    ".............................................................",
    "*One Option",
    "?Description of One Option",
    "+ECHO COMMANDS EXECUTED FOR THE FIRST",
    "+ECHO MENU OPTION.",
    ".............................................................",
    "%Title of the Second Menu Screen",
    ".............................................................",
    "*Another Option",
    "?Description of Another Option",
    "+ECHO COMMANDS EXECUTED FOR",
    "+ECHO ANOTHER OPTION.",
};

[[noreturn]] void FileError(Editor& editor, FileOp op, int err, std::string_view verb,
                            const std::string& name) {
  std::string place(verb);
  place += ' ';
  place += name;
  RuntimeError(editor.con, RuntimeErrorCode(op, err), place);
}

}  // namespace

void SetEditorColors(Editor& editor) {
  editor.colors = IsColorDisplay(editor.con) ? kEditorColorSet : kEditorMonochromeSet;
  // A terminal has no video mode to set; of the mode switch only its screen
  // clear is kept.
  Console& con = editor.con;
  Window(con, 1, 1, kScreenColumns, kScreenRows);
  TextColor(con, 7);
  TextBackground(con, 0);
  ClrScr(con);
}

int WriteTemplate(const std::string& name) {
  // Only a missing file is created, and it is renamed into place only when
  // complete: the name may have been created since the user was told it
  // does not exist, and must then never be overwritten; and a full disk
  // leaves no empty or truncated file behind.
  FileReplacement file;
  ReplaceResult r = BeginReplacement(file, name, ReplaceOptions{.kind = ReplaceKind::Create});
  if (r.error == 0) {
    for (const char* line : kTemplate) WriteTextLine(file.writer, line);
    WriteTextLine(file.writer, "#END OF " + name);
    r = FinishReplacement(file);
  }
  return r.error;
}

namespace {

// `refusal`: why the previous name was refused, shown at once. `offered`:
// the name given is to be created; it is shown in the bar and offered at
// once.
void AskFileName(Editor& editor, std::string& name, const Refusal& refusal, bool offered) {
  DrawNamePrompt(editor, " Enter the name of a definition file to create or edit:");
  ShowPromptHint(editor, " F10, or Esc on an empty name, ends PikSmith.");
  if (!refusal.subject.empty()) ShowPromptRefusal(editor, refusal);
  if (offered) ShowNameInBar(editor, name);
  // A name the user would not have created stays in the bar, to be put right.
  std::string start;
  for (bool found = false, read = !offered; !found; read = true) {
    if (read) {
      const TypedName typed = ReadNameInBar(editor, start);
      if (typed.gaveUp) EndEditor(editor);
      name = AddMdfExtension(typed.name.empty() ? std::string(kDefaultMdfName) : typed.name);
    }
    start.clear();
    if (FileExists(name)) {
      found = true;
    } else if (const Refusal why = FileRefusal(name); !why.subject.empty()) {
      ShowPromptRefusal(editor, why);
    } else if (AskInPromptNaming(editor, {"", name, " does not exist--create it? [Y/N] "})) {
      // Report the reason and ask again; no partial file is left.
      const int err = WriteTemplate(name);
      found = err == 0;
      if (!found) ShowPromptRefusal(editor, CreateRefusal(name, err));
    } else {
      start = name;
    }
  }
  EndNamePrompt(editor);
}

}  // namespace

void SelectDefinitionFile(Editor& editor, std::string& name) {
  name = AddMdfExtension(name);
  // A name too long to keep is prompted for again rather than truncated
  // into another file's name.
  if (name == ".MDF" || name.size() > kMaxFileName) {
    AskFileName(editor, name, {}, false);
  } else if (!FileExists(name)) {
    // A missing file is offered for creation by its name at once; any
    // other problem is reported.
    const Refusal why = FileRefusal(name);
    AskFileName(editor, name, why, why.subject.empty());
  }
  if (const int err = OpenTextReader(editor.reader, name); err != 0) {
    FileError(editor, FileOp::Open, err, "opening", name);
  }
  editor.stamp = StampOf(editor.reader.fd);
  int error = 0;
  editor.savesInPlace = !DirectoryTakesNewFiles(SaveTargetOf(name, error));
  OfferKeptCopies(editor, name);
  HideCursor(editor.con, true);
}

void EditorStartup(Editor& editor, const std::string* fileArgument) {
  Console& con = editor.con;
  HideCursor(con, true);
  if (con.backend) {
    con.backend->SetMouseReporting(false);
    // Esc and F10 open a dialogue (or leave the name prompt): typed on a
    // terminal too small to show it, they wait until it can.
    con.backend->HoldWaysOutWhileTooSmall();
  }
  // When a signal or a hang-up ends the program, unsaved edits are written
  // to a copy; the callback runs outside the signal handler.
  con.onTerminate = [&editor] { KeepUnsavedEdits(editor); };
  SetEditorColors(editor);
  DrawEditorFrame(editor);
  SaveScreen(con);
  editor.CurrentFileName = fileArgument ? *fileArgument : std::string();
  SelectDefinitionFile(editor, editor.CurrentFileName);
  RestoreScreen(con, kListLeft, kListTop, kListRight, kListBottom);
  DrawStatusLine(editor);
  LoadAndShowFirstPage(editor);
}
